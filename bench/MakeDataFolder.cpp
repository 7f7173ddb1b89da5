// Writes a data folder of the given size for the start-up comparison:
//   make_data_folder FOLDER CHARTS WORDS
// FOLDER/Numeroskope.kvsk with CHARTS distinct charts of three titles each (about 97 bytes a
// chart, as a real store has them) and FOLDER/WB.KVWB with WORDS distinct words.

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ChartFile.h"
#include "LargeWordStore.h"

namespace {

bool Write(const std::string &file, const std::string &bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "make_data_folder FOLDER CHARTS WORDS\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string charts = ChartFileBytes(std::atoi(argv[2]));
    const std::string words = LargeStore(SIZE_MAX, static_cast<size_t>(std::atol(argv[3])));
    if (!Write(folder + "Numeroskope.kvsk", charts) || !Write(folder + "WB.KVWB", words)) {
        std::fprintf(stderr, "make_data_folder: cannot write into %s\n", folder.c_str());
        return 1;
    }
    std::printf("Numeroskope.kvsk %zu bytes, WB.KVWB %zu bytes\n", charts.size(), words.size());
    return 0;
}
