// The word store file: any bytes load; the saved text loads undamaged to the same words and
// saves to the same bytes; a word added afterwards can be found, survives a reload and goes.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "dictionary/Woerterbuch.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    TWoerterbuch first(std::filesystem::path(), FString("WB.KVWB"));
    first.LoadFromBytes(bytes);
    const FString saved = first.SaveToText();

    TWoerterbuch second(std::filesystem::path(), FString("WB.KVWB"));
    second.LoadFromBytes(saved.View());
    FUZZ_CHECK(!second.HoldsDamagedFile());
    FUZZ_CHECK(second.Count() == first.Count());
    FUZZ_CHECK(second.SaveToText() == saved);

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
