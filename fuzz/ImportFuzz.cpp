// Telling the encoding, decoding and cutting an imported text: any bytes give only words of word
// characters, at least two long, each key once; and neither the encoding nor the words depend
// on how the file is cut into pieces.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string_view>

#include "dictionary/Woerterbuch.h"
#include "dictionary/WordImport.h"
#include "engine/FormatedText.h"
#include "fuzz/FuzzCheck.h"

namespace {

TTextEncoding Sniff(std::string_view bytes, size_t piece) {
    TEncodingSniffer sniffer;
    for (size_t at = 0; at < bytes.size(); at += piece)
        sniffer.Feed(bytes.substr(at, piece));
    return sniffer.Result();
}

std::vector<FString> Cut(std::string_view bytes, size_t piece, const TWoerterbuch &dictionary) {
    TWordCutter cutter(dictionary, false);
    TWordReader reader(cutter, Sniff(bytes, bytes.size() + 1));
    for (size_t at = 0; at < bytes.size(); at += piece)
        reader.Feed(bytes.substr(at, piece));
    reader.Finish();
    return cutter.Words();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    static TWoerterbuch *dictionary = [] {
        auto *d = new TWoerterbuch(std::filesystem::path(), FString("WB.KVWB"));
        d->Add(FString("Haus"));
        return d;
    }();
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    FUZZ_CHECK(Sniff(bytes, bytes.size() + 1) == Sniff(bytes, 1 + data[0] % 7));
    const std::vector<FString> whole = Cut(bytes, bytes.size() + 1, *dictionary);
    const std::vector<FString> pieces = Cut(bytes, 1 + data[0] % 7, *dictionary);
    FUZZ_CHECK(whole.size() == pieces.size());
    std::set<std::string> keys;
    for (size_t i = 0; i < whole.size(); ++i) {
        FUZZ_CHECK(whole[i] == pieces[i]);
        FUZZ_CHECK(whole[i].Length() >= 2);
        for (const char c : whole[i].View())
            FUZZ_CHECK(c == ' ' || TWordCutter::IsWordCharacter(static_cast<unsigned char>(c)));
        FUZZ_CHECK(keys.insert(std::string(NormalizeText(whole[i]).View())).second);
        FUZZ_CHECK(!dictionary->Contains(whole[i]));
    }
    return 0;
}
