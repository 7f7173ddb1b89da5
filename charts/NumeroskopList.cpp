#include "charts/NumeroskopList.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "util/FileIO.h"

namespace {

// Reads the file's values without ever going past the end of the bytes in hand.
class TReader {
public:
    explicit TReader(std::string_view bytes) : m_bytes(bytes) {}

    bool Int32(int32_t &value) {
        if (m_bytes.size() - m_pos < 4)
            return false;
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(m_bytes[m_pos + static_cast<size_t>(i)]);
        value = static_cast<int32_t>(v);
        m_pos += 4;
        return true;
    }

    bool Text(FString &text) {
        std::string_view view;
        if (!Text(view))
            return false;
        text = FString(view.data(), static_cast<uint32_t>(view.size()));
        return true;
    }

    bool Text(std::string_view &text) {
        const size_t zero = m_bytes.find('\0', m_pos);
        if (zero == std::string_view::npos)
            return false;
        text = m_bytes.substr(m_pos, zero - m_pos);
        m_pos = zero + 1;
        return true;
    }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

void PutInt32(std::string &out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutText(std::string &out, const FString &text) {
    out.append(text.Data(), text.Length());
    out += '\0';
}

// "name=value=type"; a value may itself hold "=", the type is the last part. Two parts are
// name and value (type 0); a text without "=" is no title.
bool ParseTitle(std::string_view text, TNumeroskop::TPT &title) {
    const size_t first = text.find('=');
    if (first == std::string_view::npos)
        return false;
    const size_t last = text.rfind('=');
    const auto piece = [&](size_t from, size_t to) {
        return FString(text.data() + from, static_cast<uint32_t>(to - from));
    };
    title.Name = piece(0, first);
    if (first == last) {
        title.Value = piece(first + 1, text.size());
        title.Type = TTitleType::Text;
        return true;
    }
    title.Value = piece(first + 1, last);
    const long type = piece(last + 1, text.size()).ToLong();
    title.Type = type >= 0 && type <= 3 ? static_cast<TTitleType>(type) : TTitleType::Text;
    return true;
}

} // namespace

TNumeroskopList::TNumeroskopList() : m_byKey(256, false) {}

TNumeroskopList::~TNumeroskopList() {
    Clear();
}

void TNumeroskopList::TIndex::Clear() {
    m_slots.clear();
    m_mask = 0;
    m_count = 0;
}

void TNumeroskopList::TIndex::Reserve(size_t count) {
    size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    if (size <= m_slots.size())
        return;
    std::vector<TSlot> old(size);
    old.swap(m_slots);
    m_mask = size - 1;
    for (const TSlot &slot : old)
        if (slot.chart) {
            size_t i = slot.hash & m_mask;
            while (m_slots[i].chart)
                i = (i + 1) & m_mask;
            m_slots[i] = slot;
        }
}

void TNumeroskopList::TIndex::Insert(size_t hash, TNumeroskop *chart) {
    Reserve(m_count + 1);
    size_t i = hash & m_mask;
    while (m_slots[i].chart)
        i = (i + 1) & m_mask;
    m_slots[i] = {hash, chart};
    ++m_count;
}

void TNumeroskopList::TIndex::Erase(TNumeroskop *chart, size_t hash) {
    if (m_slots.empty())
        return;
    size_t i = hash & m_mask;
    while (m_slots[i].chart && m_slots[i].chart != chart)
        i = (i + 1) & m_mask;
    if (!m_slots[i].chart)
        return;
    m_slots[i] = {};
    --m_count;
    // Move later entries of the run back so that no search stops early at the gap.
    for (size_t j = (i + 1) & m_mask; m_slots[j].chart; j = (j + 1) & m_mask) {
        const size_t home = m_slots[j].hash & m_mask;
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (!between) {
            m_slots[i] = m_slots[j];
            m_slots[j] = {};
            i = j;
        }
    }
}

TNumeroskop *TNumeroskopList::Lookup(std::string_view key, size_t hash) const {
    return m_index.Find(hash, [&](const TNumeroskop *chart) { return chart->KeyInto(m_compareBuffer) == key; });
}

const TNumeroskop *TNumeroskopList::Find(const TNumeroskop &chart) const {
    const std::string_view key = chart.KeyInto(m_keyBuffer);
    return Lookup(key, std::hash<std::string_view>{}(key));
}

void TNumeroskopList::Remove(const TNumeroskop &chart) {
    const std::string_view key = chart.KeyInto(m_keyBuffer);
    if (key.size() > kMaxKeyLength)
        return;
    const size_t hash = std::hash<std::string_view>{}(key);
    TNumeroskop *stored = Lookup(key, hash);
    if (!stored)
        return;
    m_index.Erase(stored, hash);
    m_byKey.Remove(THashKey(key.data(), key.size()));
    std::erase_if(m_order, [stored](const auto &c) { return c.get() == stored; });
}

void TNumeroskopList::Clear() {
    m_byKey.Clear();
    m_index.Clear();
    m_order.clear();
}

void TNumeroskopList::Sort(int sortKey, bool descending) {
    static const int kTextOfKey[] = {0, 1, 2, 3, 4, 5, 7, 8, 9}; // no birth time
    if (sortKey < 0 || sortKey > 8)
        return;
    const int text = kTextOfKey[sortKey];
    std::sort(m_order.begin(), m_order.end(), [&](const auto &a, const auto &b) {
        const std::string_view x = a->Text(text).View();
        const std::string_view y = b->Text(text).View();
        return descending ? y < x : x < y;
    });
}

TNumeroskopList::TLoadResult TNumeroskopList::LoadFromBytes(std::string_view bytes) {
    Clear();
    // Whatever goes wrong in a record (a cut file, a text too long for a key, no memory) is
    // damage: the charts read before it stay, nothing is thrown to the caller.
    try {
        return ReadRecords(bytes);
    } catch (const std::exception &) {
        return TLoadResult::Damaged;
    }
}

TNumeroskopList::TLoadResult TNumeroskopList::ReadRecords(std::string_view bytes) {
    TReader reader(bytes);
    int32_t count = 0;
    if (!reader.Int32(count) || count < 0)
        return TLoadResult::Damaged;
    // A chart takes at least 14 bytes of the file: the count is not trusted further than that.
    const size_t expected = std::min(static_cast<size_t>(count), bytes.size() / 14);
    m_order.reserve(expected);
    m_index.Reserve(expected);
    for (int32_t c = 0; c < count; ++c) {
        auto chart = std::make_unique<TNumeroskop>();
        for (int i = 0; i < TNumeroskop::kTextCount; ++i)
            if (!reader.Text(chart->Text(i)))
                return TLoadResult::Damaged;
        int32_t titles = 0;
        const std::string_view key = chart->KeyInto(m_keyBuffer);
        if (!reader.Int32(titles) || titles < 0 || key.size() > kMaxKeyLength)
            return TLoadResult::Damaged;
        chart->ReserveTitles(std::min<size_t>(static_cast<size_t>(titles), 16));
        for (int32_t t = 0; t < titles; ++t) {
            std::string_view text;
            TNumeroskop::TPT title;
            if (!reader.Text(text) || !ParseTitle(text, title) || title.Name.Length() > kMaxKeyLength)
                return TLoadResult::Damaged;
            chart->AddOrUpdateTitle(std::move(title));
        }
        // A key twice in the file is one chart: the later record wins.
        const size_t hash = std::hash<std::string_view>{}(key);
        if (TNumeroskop *stored = Lookup(key, hash)) {
            stored->Assign(*chart);
            continue;
        }
        m_index.Insert(hash, chart.get());
        m_byKey.AddNew(THashKey(key.data(), key.size()), chart.get());
        m_order.push_back(std::move(chart));
    }
    return TLoadResult::Ok;
}

TNumeroskopList::TLoadResult TNumeroskopList::Load() {
    std::string bytes;
    std::error_code error;
    if (!std::filesystem::exists(FileName, error) && !std::filesystem::is_symlink(FileName, error)) {
        Clear();
        m_damaged = false;
        return TLoadResult::Missing;
    }
    const TLoadResult result =
        FileIO::ReadAll(FileName, bytes) ? LoadFromBytes(bytes) : (Clear(), TLoadResult::Damaged);
    m_damaged = result == TLoadResult::Damaged;
    return result;
}

std::string TNumeroskopList::SaveToBytes() {
    std::string out;
    out.reserve(static_cast<size_t>(m_byKey.Count()) * 160 + 4);
    PutInt32(out, m_byKey.Count());
    for (TNumeroskop *chart = m_byKey.Iterate(true); chart; chart = m_byKey.Iterate(false)) {
        for (int i = 0; i < TNumeroskop::kTextCount; ++i)
            PutText(out, chart->Text(i));
        PutInt32(out, chart->TitleCount());
        for (int t = 0; t < chart->TitleCount(); ++t) {
            const TNumeroskop::TPT &title = chart->TitleAt(t);
            out.append(title.Name.View());
            out += '=';
            out.append(title.Value.View());
            out += '=';
            out += std::to_string(static_cast<int32_t>(title.Type));
            out += '\0';
        }
    }
    return out;
}

std::filesystem::path TNumeroskopList::DamagedCopyPath() const {
    return FileIO::DamagedCopyPath(FileName);
}

bool TNumeroskopList::Store(const TNumeroskop &chart) {
    if (!chart.FileCanHold())
        return false;
    const std::string_view key = chart.KeyInto(m_keyBuffer);
    if (key.size() > kMaxKeyLength)
        throw std::length_error("Die Namen und das Geburtsdatum sind zusammen zu lang, um gespeichert zu werden.");
    const size_t hash = std::hash<std::string_view>{}(key);
    if (TNumeroskop *stored = Lookup(key, hash)) {
        stored->Assign(chart);
        return true;
    }
    m_order.push_back(std::make_unique<TNumeroskop>(chart));
    m_index.Insert(hash, m_order.back().get());
    m_byKey.AddNew(THashKey(key.data(), key.size()), m_order.back().get());
    return true;
}

void TNumeroskopList::Save() {
    if (m_damaged) {
        FileIO::KeepDamagedCopy(FileName);
        m_damaged = false;
    }
    FileIO::WriteAtomically(FileName, SaveToBytes());
}
