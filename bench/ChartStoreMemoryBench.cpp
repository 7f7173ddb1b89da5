// The chart store at its bound: writes 1,000,000 charts (three titles each, some 140 MB), then
// loads the file in a fresh process of its own that does nothing else, and prints the file's
// size, the load's time and the peak memory that the load added (VmHWM after less before),
// with peak/file. Usage: chart_store_memory_bench [charts [titles]]; run by hand.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchCharts.h"
#include "charts/NumeroskopList.h"

namespace {

// The peak resident memory of this process so far, in bytes.
long PeakBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::atol(line.c_str() + 6) * 1024;
    return 0;
}

int Load(const char *file) {
    const long before = PeakBytes();
    TNumeroskopList list;
    list.FileName = file;
    const auto start = std::chrono::steady_clock::now();
    const TNumeroskopList::TLoadResult result = list.Load();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long peak = PeakBytes() - before;
    const double fileBytes = static_cast<double>(std::filesystem::file_size(file));
    std::printf("charts %d (%s), file %.1f MB, load %.0f ms, peak added %.1f MB, peak/file %.2f\n", list.Count(),
                result == TNumeroskopList::TLoadResult::Ok ? "sound" : "NOT sound", fileBytes / 1e6, ms,
                static_cast<double>(peak) / 1e6, static_cast<double>(peak) / fileBytes);
    return result == TNumeroskopList::TLoadResult::Ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--load")
        return Load(argv[2]);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int titles = argc > 2 ? std::atoi(argv[2]) : 3;
    const auto file = std::filesystem::temp_directory_path() / "kalvora-bench-peak.kvsk";
    {
        TNumeroskopList list;
        list.FileName = file;
        for (int i = 0; i < count; ++i) {
            TNumeroskop chart = Chart(i, titles);
            chart.Vorname += FString(std::to_string(i).c_str()); // distinct keys
            list.Store(chart);
        }
        const auto start = std::chrono::steady_clock::now();
        list.Save();
        std::printf("saved %d charts in %.0f ms\n", list.Count(),
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::fflush(stdout);
    int status = 1;
    for (int run = 0; run < 3; ++run) {
        const pid_t child = fork();
        if (child == 0) {
            execl("/proc/self/exe", argv[0], "--load", file.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        waitpid(child, &status, 0);
    }
    std::filesystem::remove(file);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
