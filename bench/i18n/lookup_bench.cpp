// Cost of a text lookup: every lookup reads and parses the active pack, so
// translating a window costs one pack read per control. Uses the packs of the
// build tree (the program's lang/ folder).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "i18n/lang_string.h"
#include "i18n/language_state.h"
#include "res/string_table.h"

using Clock = std::chrono::steady_clock;

template <typename F>
double MicrosecondsPerCall(int calls, F&& f) {
    auto start = Clock::now();
    for (int i = 0; i < calls; ++i) {
        f();
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls;
}

int main(int argc, char** argv) {
    const int calls = argc > 1 ? std::atoi(argv[1]) : 2000;
    std::size_t sink = 0;
    marlin::SetLanguageModuleFolder(MARLIN_MODULE_DIR);
    marlin::SetLanguageChoice({false, "lang_ger.ini"});
    if (marlin::LoadLangString(32835) == marlin::BuiltinString(32835) &&
        marlin::LoadLangString(32837) == marlin::BuiltinString(32837)) {
        std::fprintf(stderr, "lang/lang_ger.ini not found next to the program\n");
        return 1;
    }
    double pack = MicrosecondsPerCall(calls, [&] { sink += marlin::LoadLangString(32841).size(); });
    marlin::SetLanguageChoice({true, ""});
    double builtin =
        MicrosecondsPerCall(calls, [&] { sink += marlin::LoadLangString(32841).size(); });
    std::printf("lookup_from_pack: %.1f us\n", pack);
    std::printf("lookup_without_pack: %.1f us\n", builtin);
    // A panel of about twenty translated controls.
    std::printf("panel_of_20_controls: %.2f ms\n", pack * 20 / 1000);
    return sink == 0;
}
