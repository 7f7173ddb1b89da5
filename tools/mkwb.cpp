// Builds the factory dictionary from the word list: an empty store, Add of every line in list
// order, and the bytes its Save would write. Also emits them as a C++ array for programs
// without the Qt resource system, and the first names as a C++ array of their own.
//
//   mkwb WORDLIST.txt OUT.KVWB [OUT.cpp NAMES.cpp]

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "dictionary/DataFolder.h"
#include "dictionary/Woerterbuch.h"
#include "util/Cp1252.h"
#include "util/FileIO.h"

int main(int argc, char **argv) {
    if (argc != 3 && argc != 5) {
        std::cerr << "Aufruf: mkwb WORTLISTE.txt AUSGABE.KVWB [AUSGABE.cpp NAMEN.cpp]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "mkwb: " << argv[1] << " kann nicht gelesen werden\n";
        return 1;
    }
    TWoerterbuch store(".", FString(DataFolder::FileName(DataFolder::TStore::Woerterbuch)));
    int lines = 0, refused = 0;
    // The word list begins with its first names; the spelling variants take short forms from them.
    constexpr int kFirstNames = 1156;
    std::vector<FString> firstNames;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        ++lines;
        if (lines <= kFirstNames)
            firstNames.push_back(Cp1252::FromUtf8(line));
        if (!store.Add(Cp1252::FromUtf8(line))) {
            std::cerr << "mkwb: abgelehnt: " << line << '\n';
            ++refused;
        }
    }
    const FString bytes = store.SaveToText();
    FileIO::WriteAtomically(argv[2], bytes.View());
    if (argc > 3) {
        std::string cpp = "#include <cstddef>\nextern const unsigned char kFactoryWB[] = {";
        for (uint32_t i = 0; i < bytes.Length(); ++i) {
            if (i % 24 == 0)
                cpp += "\n";
            cpp += std::to_string(static_cast<unsigned char>(bytes[i]));
            cpp += ',';
        }
        cpp += "0};\nextern const std::size_t kFactoryWBSize = " + std::to_string(bytes.Length()) + ";\n";
        FileIO::WriteAtomically(argv[3], cpp);
        cpp = "#include <cstddef>\nextern const char *const kFactoryFirstNames[] = {";
        for (const FString &name : firstNames) {
            cpp += "\n\"";
            for (const char c : name.View()) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\%03o", static_cast<unsigned char>(c));
                cpp += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string(escaped);
            }
            cpp += "\",";
        }
        cpp += "};\nextern const std::size_t kFactoryFirstNameCount = " + std::to_string(firstNames.size()) + ";\n";
        FileIO::WriteAtomically(argv[4], cpp);
    }
    std::cerr << "mkwb: " << store.Count() << " von " << lines << " Wörtern, " << bytes.Length() << " Bytes\n";
    return refused ? 1 : 0;
}
