// Lists a folder of 2,000 generated SWF files (half of them zlib-compressed)
// the way the file browser fills its list, and reports how fast that is and
// what it costs in file reads. The first pass warms the page cache and is
// not counted.
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "browse/swf_folder.h"
#include "tests/browse/swf_test_files.h"

namespace {

struct IoCounters {
    long long bytes = 0;  // rchar: bytes the process read through read(2) and friends
    long long calls = 0;  // syscr
};

IoCounters ReadIoCounters() {
    IoCounters counters;
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") counters.bytes = value;
        if (key == "syscr:") counters.calls = value;
    }
    return counters;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr int kFiles = 2000;
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    marlin::test::TempFolder folder;
    for (int i = 0; i < kFiles; ++i) {
        marlin::test::SwfFields fields;
        fields.xMax = 20 * (320 + i % 640);
        fields.frameCount = static_cast<std::uint16_t>(i);
        const std::size_t padding = 1500 + static_cast<std::size_t>(i % 7) * 900;
        const auto bytes = i % 2 == 0 ? marlin::test::MakePlainSwf(fields, padding)
                                      : marlin::test::MakeZlibSwf(fields, padding);
        marlin::test::WriteFile(folder / ("movie" + std::to_string(i) + ".swf"), bytes);
    }
    const std::string listed = folder.path() + "/";
    if (marlin::ReadSwfRows(listed).size() != kFiles) {
        std::fprintf(stderr, "the folder did not list %d files\n", kFiles);
        return 1;
    }

    // The counters are read before and after the timed passes; reading
    // /proc/self/io itself costs a few calls, measured alone and taken off.
    const IoCounters a = ReadIoCounters();
    const IoCounters b = ReadIoCounters();
    const IoCounters before = ReadIoCounters();
    const auto start = std::chrono::steady_clock::now();
    std::size_t rows = 0;
    for (int pass = 0; pass < passes; ++pass) rows += marlin::ReadSwfRows(listed).size();
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const IoCounters after = ReadIoCounters();

    const double files = static_cast<double>(rows);
    const double bytes = static_cast<double>(after.bytes - before.bytes - (b.bytes - a.bytes));
    const double calls = static_cast<double>(after.calls - before.calls - (b.calls - a.calls));
    std::printf("files_listed: %.0f files\n", files);
    std::printf("files_per_second: %.0f files/s\n", files / seconds);
    std::printf("bytes_read_per_file: %.1f bytes\n", bytes / files);
    std::printf("read_calls_per_file: %.2f calls\n", calls / files);
    return 0;
}
