// The chart file: any bytes load without an exception; whatever loaded saves, and that file
// loads soundly again and saves to the same bytes, with Count and the listing agreeing.

#include <cstdint>
#include <string_view>

#include "charts/NumeroskopList.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    TNumeroskopList first;
    first.LoadFromBytes(bytes);
    const std::string saved = first.SaveToBytes();

    TNumeroskopList second;
    FUZZ_CHECK(second.LoadFromBytes(saved) == TNumeroskopList::TLoadResult::Ok);
    FUZZ_CHECK(second.Count() == first.Count());
    FUZZ_CHECK(second.SaveToBytes() == saved);
    for (int i = 0; i < second.Count(); ++i)
        FUZZ_CHECK(second.Find(second.Item(i)) == &second.Item(i));
    return 0;
}
