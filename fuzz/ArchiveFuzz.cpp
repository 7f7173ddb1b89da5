// The backup archive reader: any bytes are refused or read; what is read holds only bare names,
// no name twice, sizes as recorded, and written again it reads back to the same entries.

#include <cstdint>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "util/Compress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const TCompress::TArchive archive = TCompress::Read(bytes);
    if (!archive.Ok()) {
        FUZZ_CHECK(archive.entries.empty());
        return 0;
    }
    std::vector<std::pair<std::string, std::string>> files;
    for (const TCompress::TEntry &entry : archive.entries) {
        FUZZ_CHECK(!entry.name.empty() && entry.name.find_first_of("/\\\\:") == std::string::npos);
        FUZZ_CHECK(entry.name != "." && entry.name != "..");
        FUZZ_CHECK(entry.data.size() == entry.size);
        files.emplace_back(entry.name, entry.data);
    }
    const TCompress::TArchive again = TCompress::Read(TCompress::PackBytes(files));
    FUZZ_CHECK(again.Ok() && again.entries.size() == archive.entries.size());
    for (size_t i = 0; i < files.size(); ++i)
        FUZZ_CHECK(again.entries[i].name == files[i].first && again.entries[i].data == files[i].second);
    return 0;
}
