/*
 * Keeps the language choice and the folder that holds lang/ in one function-local static guarded
 * by a single mutex. Each getter returns a copy taken under the lock.
 */
#include "i18n/language_state.h"

#include <mutex>
#include <optional>

#include "i18n/executable_folder.h"

namespace marlin {
namespace {

struct State {
    std::mutex mutex;
    LanguageChoice choice;
    std::optional<std::filesystem::path> moduleFolder;
};

State& TheState() {
    static State state;
    return state;
}

}  // namespace

LanguageChoice GetLanguageChoice() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    return s.choice;
}

void SetLanguageChoice(const LanguageChoice& choice) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.choice = choice;
}

std::filesystem::path GetLanguageModuleFolder() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    // The first get fills the folder from ExecutableFolder and keeps it, even when that result is
    // empty. A later set replaces it.
    if (!s.moduleFolder) {
        s.moduleFolder = ExecutableFolder();
    }
    return *s.moduleFolder;
}

void SetLanguageModuleFolder(const std::filesystem::path& folder) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.moduleFolder = folder;
}

}  // namespace marlin
