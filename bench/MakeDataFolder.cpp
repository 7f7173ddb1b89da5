// Writes a data folder of the given size for the start-up comparison:
//   make_data_folder FOLDER CHARTS WORDS
// FOLDER/Numeroskope.kvsk with CHARTS distinct charts of three titles each (about 97 bytes a
// chart, as a real store has them) and FOLDER/WB.KVWB with WORDS distinct words.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "LargeWordStore.h"

namespace {

// Code page 1252, as the files hold their texts.
const char *kFirst[] = {"Anna",   "Max",  "Lena",   "Paul", "Marie", "Felix", "Emma",   "Jonas", "Sophie", "Lukas",
                        "Hannah", "Leon", "Mia",    "Noah", "Lea",   "Elias", "Clara",  "Ben",   "Ida",    "Tom",
                        "Greta",  "Karl", "Frieda", "Otto", "Luise", "Emil",  "Martha", "Jakob", "Rosa",   "Anton"};
const char *kLast[] = {"M\xFCller",
                       "Schmidt",
                       "Schneider",
                       "Fischer",
                       "Weber",
                       "Meyer",
                       "Wagner",
                       "Becker",
                       "Schulz",
                       "Hoffmann",
                       "Koch",
                       "Richter",
                       "Klein",
                       "Wolf",
                       "Schr\xF6"
                       "der",
                       "Neumann"};

void Int32(std::string &out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void Text(std::string &out, const std::string &text) {
    out += text;
    out += '\0';
}

std::string Charts(int count) {
    std::string out;
    Int32(out, static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string surname = kLast[i % 16];
        // A letter code of i / 16 makes every key distinct.
        for (int n = i / 16; n > 0; n /= 26)
            surname += static_cast<char>('a' + n % 26);
        char date[16];
        std::snprintf(date, sizeof date, "%02d.%02d.%04d", 1 + i % 28, 1 + (i / 28) % 12, 1930 + (i / 336) % 80);
        Text(out, std::string(kFirst[i % 30]) + " " + kFirst[(i / 30) % 30]);
        Text(out, surname);
        Text(out, "Schulz");
        Text(out, "Maxi");
        Text(out, "M\xE4xchen");
        Text(out, date);
        Text(out, "23:50");
        Text(out, "Hamburg");
        Text(out, "L\xFC"
                  "beck");
        Text(out, "M\xFCnchen");
        Int32(out, 3);
        Text(out, "Beruf=B\xE4"
                  "cker=0");
        Text(out, "Hochzeit=12.06.1985=1");
        Text(out, "Termin=07:30=2");
    }
    return out;
}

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
    const std::string charts = Charts(std::atoi(argv[2]));
    const std::string words = LargeStore(SIZE_MAX, static_cast<size_t>(std::atol(argv[3])));
    if (!Write(folder + "Numeroskope.kvsk", charts) || !Write(folder + "WB.KVWB", words))
        return 1;
    std::printf("Numeroskope.kvsk %zu bytes, WB.KVWB %zu bytes\n", charts.size(), words.size());
    return 0;
}
