// The chart file: any bytes load without an exception; whatever loaded saves, and that file
// loads soundly again and saves to the same bytes, with Count and the listing agreeing.
// Read as sound means the save keeps every entry of the input: the input's records, read
// one after the other to its very end without trusting any count, are the saved file's
// records (a title "name=value" is the same entry as "name=value=0").

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "charts/NumeroskopList.h"
#include "fuzz/FuzzCheck.h"

namespace {

// Every record of the file up to its end, each as one text; none when the bytes are no
// sequence of whole records.
std::optional<std::multiset<std::string>> Records(std::string_view bytes, uint32_t &count) {
    if (bytes.size() < 4)
        return std::nullopt;
    count = 0;
    for (int i = 3; i >= 0; --i)
        count = (count << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
    size_t pos = 4;
    const auto text = [&](std::string &out) {
        const size_t zero = bytes.find('\0', pos);
        if (zero == std::string_view::npos)
            return false;
        out.assign(bytes.substr(pos, zero - pos));
        pos = zero + 1;
        return true;
    };
    std::multiset<std::string> records;
    while (pos < bytes.size()) {
        std::string record, t;
        for (int i = 0; i < 10; ++i) {
            if (!text(t))
                return std::nullopt;
            record += t + '\x01';
        }
        if (bytes.size() - pos < 4)
            return std::nullopt;
        uint32_t titles = 0;
        for (int i = 3; i >= 0; --i)
            titles = (titles << 8) | static_cast<unsigned char>(bytes[pos + static_cast<size_t>(i)]);
        pos += 4;
        record += std::to_string(titles) + '\x01';
        for (uint32_t i = 0; i < titles; ++i) {
            if (!text(t))
                return std::nullopt;
            if (t.find('=') == t.rfind('=') && t.find('=') != std::string::npos)
                t += "=0";
            record += t + '\x01';
        }
        records.insert(record);
    }
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    TNumeroskopList first;
    const bool sound = first.LoadFromBytes(bytes) == TNumeroskopList::TLoadResult::Ok;
    const std::string saved = first.SaveToBytes();

    if (sound) {
        uint32_t inputCount = 0, savedCount = 0;
        const auto input = Records(bytes, inputCount);
        const auto output = Records(saved, savedCount);
        FUZZ_CHECK(input.has_value());
        FUZZ_CHECK(output.has_value());
        FUZZ_CHECK(inputCount == input->size());
        FUZZ_CHECK(*input == *output);
    }

    TNumeroskopList second;
    FUZZ_CHECK(second.LoadFromBytes(saved) == TNumeroskopList::TLoadResult::Ok);
    FUZZ_CHECK(second.Count() == first.Count());
    FUZZ_CHECK(second.SaveToBytes() == saved);
    for (int i = 0; i < second.Count(); ++i) {
        const TNumeroskop item = second.Item(i);
        const std::optional<TNumeroskop> found = second.Find(item);
        FUZZ_CHECK(found && found->Equals(item));
        for (int text = 0; text < TNumeroskop::kTextCount; ++text)
            FUZZ_CHECK(second.Text(i, text) == item.Text(text).View());
    }
    return 0;
}
