// The word store file: any bytes load; the saved text loads undamaged to the same words and
// saves to the same bytes; a word added afterwards can be found, survives a reload and goes.
// Read as sound means the save keeps every entry of the input: each "KEY=Text" between two
// ";" or "#" is a word of the store, filed in the section where the input has it, and the
// store holds no other word; the section is that of the word's own golden triangle.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "dictionary/Woerterbuch.h"
#include "engine/FormatedText.h"
#include "fuzz/FuzzCheck.h"

namespace {

// Checks every entry of the input against the store; returns how many there are.
size_t CheckEntries(std::string_view bytes, const TWoerterbuch &store) {
    const auto words = store.Words();
    size_t entries = 0;
    size_t section = 0;
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '#' && bytes[i] != ';')
            continue;
        const std::string_view piece = bytes.substr(start, i - start);
        start = i + 1;
        if (!piece.empty()) {
            const size_t eq = piece.find('=');
            FUZZ_CHECK(eq != std::string_view::npos);
            const FString key(piece.data(), static_cast<uint32_t>(eq));
            const auto it = words.find(key);
            FUZZ_CHECK(it != words.end());
            FUZZ_CHECK(it->second.Text.View() == piece.substr(eq + 1));
            // The section the input files it in: the section-th in file order.
            FUZZ_CHECK(section < 81);
            const char code[2] = {static_cast<char>('1' + section / 9), static_cast<char>('1' + section % 9)};
            FUZZ_CHECK(it->second.GoldenTriangle.View().substr(0, 2) == std::string_view(code, 2));
            // ... which is the section of the word's own golden triangle, where every listing
            // looks for it.
            const TFormatedText own(it->second.Text);
            FUZZ_CHECK(own.GoldenTriangle().View().substr(0, 2) == std::string_view(code, 2));
            ++entries;
        }
        if (i < bytes.size() && bytes[i] == '#')
            ++section;
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    TWoerterbuch first(std::filesystem::path(), FString("WB.KVWB"));
    first.LoadFromBytes(bytes);
    const FString saved = first.SaveToText();
    if (!first.HoldsDamagedFile())
        FUZZ_CHECK(CheckEntries(bytes, first) == static_cast<size_t>(first.Count()));

    TWoerterbuch second(std::filesystem::path(), FString("WB.KVWB"));
    second.LoadFromBytes(saved.View());
    FUZZ_CHECK(!second.HoldsDamagedFile());
    FUZZ_CHECK(second.Count() == first.Count());
    FUZZ_CHECK(second.SaveToText() == saved);
    FUZZ_CHECK(CheckEntries(saved.View(), second) == static_cast<size_t>(second.Count()));

    const FString word("Anna Maria");
    if (second.Add(word)) {
        FUZZ_CHECK(second.Contains(word));
        TWoerterbuch third(std::filesystem::path(), FString("WB.KVWB"));
        third.LoadFromBytes(second.SaveToText().View());
        FUZZ_CHECK(third.Contains(word));
        FUZZ_CHECK(third.Remove(word));
        FUZZ_CHECK(!third.Contains(word));
    } else {
        FUZZ_CHECK(second.Contains(word));
    }
    return 0;
}
