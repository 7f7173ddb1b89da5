// Cutting a 20 MB German text (code page 1252) into the import's words, against
//   LC_ALL=C tr -cs 'A-Za-z\304\326\334\344\366\374\337_-' '\n' < file | sort -u
// on the same file, timed in the same run; the ratio should be at least 0.5. The import runs in
// a child process so that its peak memory can be compared with the file's size (target < 3x).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "dictionary/FactoryWB.h"
#include "dictionary/Woerterbuch.h"
#include "dictionary/WordImport.h"

namespace fs = std::filesystem;

int main() {
    TWoerterbuch dictionary(fs::path(), FString("WB.KVWB"));
    dictionary.LoadFromText(FString(reinterpret_cast<const char *>(kFactoryWB), static_cast<uint32_t>(kFactoryWBSize)));
    std::vector<FString> words;
    dictionary.ExportWords(words);
    // A novel's mix: dictionary words, some invented ones, punctuation, numbers, line breaks.
    std::mt19937 random(42);
    std::string text;
    text.reserve(21 << 20);
    const char *punctuation[] = {" ",  " ",   " ",    ", ",     ". ",    "! ",   "? ",
                                 "; ", " - ", "\r\n", " 1987 ", " \x84", "\x93 "};
    while (text.size() < (20u << 20)) {
        const FString &w = words[random() % words.size()];
        text.append(w.View());
        if (random() % 50 == 0)
            text += "er" + std::to_string(random() % 100000 / 1000);
        if (random() % 80 == 0)
            text += "ungsweise";
        text += punctuation[random() % std::size(punctuation)];
    }
    const fs::path file = fs::temp_directory_path() / ("kalvora-import-bench-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file, std::ios::binary) << text;
    const double megabytes = static_cast<double>(fs::file_size(file)) / (1 << 20);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const auto listed = WordImport::ImportFiles({file.string()}, dictionary, false);
        std::printf("import lists %zu words\n", listed.size());
        std::fflush(stdout);
        std::_Exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const std::string command = "LC_ALL=C tr -cs 'A-Za-z\\304\\326\\334\\344\\366\\374\\337_-' '\\n' < " +
                                file.string() + " | LC_ALL=C sort -u > /dev/null";
    const auto toolStart = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        std::printf("the tr | sort command failed\n");
    const double tools = std::chrono::duration<double>(std::chrono::steady_clock::now() - toolStart).count();

    std::printf("file %.1f MB\n", megabytes);
    std::printf("import (decode and cut, child process) %8.3f s, peak memory %.0f MB (%.2f x the file; target < 3,\n"
                "  the child inherits the dictionary and the generated text of this process)\n",
                ours, usage.ru_maxrss / 1024.0, usage.ru_maxrss / 1024.0 / megabytes);
    std::printf("tr | sort -u                           %8.3f s\n", tools);
    std::printf("speed ratio (tr|sort time / import time) %.2f  (target at least 0.5)\n", tools / ours);
    fs::remove(file);
    return 0;
}
