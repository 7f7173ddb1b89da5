#include "charts/NumeroskopList.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <new>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "util/FileIO.h"
#include "util/GermanSort.h"

namespace {

// Reads the file's values without ever going past the end of the bytes in hand.
class TReader {
public:
    explicit TReader(std::string_view bytes, size_t pos = 0) : m_bytes(bytes), m_pos(pos) {}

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

    size_t Left() const { return m_bytes.size() - m_pos; }
    size_t Pos() const { return m_pos; }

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

// "name=value=type"; a value may itself hold "=", the type is the last part and one digit 0 to
// 3, as Save writes it. Two parts are name and value (type 0). Anything else would not be
// written back as read: damage.
struct TTitleParts {
    std::string_view name, value;
    TTitleType type = TTitleType::Text;
    bool twoParts = false;
};

bool SplitTitle(std::string_view text, TTitleParts &parts) {
    const size_t first = text.find('=');
    if (first == std::string_view::npos)
        return false;
    const size_t last = text.rfind('=');
    const std::string_view type = text.substr(last + 1);
    if (first != last && (type.size() != 1 || type[0] < '0' || type[0] > '3'))
        return false;
    const size_t end = first == last ? text.size() : last;
    if (first > TNumeroskopList::kMaxFieldLength || end - first - 1 > TNumeroskopList::kMaxFieldLength)
        return false;
    parts = {text.substr(0, first), text.substr(first + 1, end - first - 1),
             first == last ? TTitleType::Text : static_cast<TTitleType>(type[0] - '0'), first == last};
    return true;
}

bool ParseTitle(std::string_view text, TNumeroskop::TPT &title) {
    TTitleParts parts;
    if (!SplitTitle(text, parts))
        return false;
    title.Name = FString(parts.name.data(), static_cast<uint32_t>(parts.name.size()));
    title.Value = FString(parts.value.data(), static_cast<uint32_t>(parts.value.size()));
    title.Type = parts.type;
    return true;
}

// What Load needs of one record, as views into the file's bytes.
struct TScanned {
    std::string_view texts[TNumeroskop::kTextCount];
    int32_t titles = 0;
    // False when a title has two parts ("name=value"): the store keeps such a record as Save
    // writes it ("name=value=0").
    bool asSaved = true;
};

// Tells the second title of a record with a name that came before.
class TTitleNames {
public:
    void Start(int32_t titles) {
        m_few.clear();
        m_many.clear();
        m_useSet = titles > 8;
    }
    bool Repeated(std::string_view name) {
        if (m_useSet)
            return !m_many.insert(name).second;
        if (std::find(m_few.begin(), m_few.end(), name) != m_few.end())
            return true;
        m_few.push_back(name);
        return false;
    }

private:
    std::vector<std::string_view> m_few;
    std::unordered_set<std::string_view> m_many;
    bool m_useSet = false;
};

// The name of a title as ParseTitle reads it; false where ParseTitle fails.
bool TitleName(std::string_view text, std::string_view &name, bool &twoParts) {
    TTitleParts parts;
    if (!SplitTitle(text, parts))
        return false;
    name = parts.name;
    twoParts = parts.twoParts;
    return true;
}

bool ScanTitles(TReader &reader, TScanned &chart, TTitleNames &names, std::string &why) {
    names.Start(chart.titles);
    for (int32_t t = 0; t < chart.titles; ++t) {
        std::string_view text, name;
        bool twoParts = false;
        if (!reader.Text(text)) {
            why = "Die Datei endet mitten in einem Numeroskop.";
            return false;
        }
        if (!TitleName(text, name, twoParts)) {
            why = "Ein Titel hat nicht die Form Name=Wert=Typ, oder er ist zu lang.";
            return false;
        }
        if (names.Repeated(name)) {
            why = "Ein Numeroskop hat zwei Titel desselben Namens.";
            return false;
        }
        chart.asSaved = chart.asSaved && !twoParts;
    }
    return true;
}

// One chart record; false with the reason (German) when it is not as Save writes it.
bool ScanChart(TReader &reader, TScanned &chart, int &titlesLeft, TTitleNames &names, std::string &why) {
    for (std::string_view &text : chart.texts) {
        if (!reader.Text(text)) {
            why = "Die Datei endet mitten in einem Numeroskop.";
            return false;
        }
        if (text.size() > TNumeroskopList::kMaxFieldLength) {
            why = "Ein Text ist länger als " + std::to_string(TNumeroskopList::kMaxFieldLength) + " Zeichen.";
            return false;
        }
    }
    chart.titles = 0;
    chart.asSaved = true;
    if (!reader.Int32(chart.titles) || chart.titles < 0) {
        why = chart.titles < 0 ? "Eine Zahl der Titel ist negativ." : "Die Datei endet mitten in einem Numeroskop.";
        return false;
    }
    if (chart.titles > titlesLeft) {
        why = "Die Datei enthält mehr als " + std::to_string(TNumeroskopList::kMaxTitles) + " Titel.";
        return false;
    }
    titlesLeft -= chart.titles;
    return ScanTitles(reader, chart, names, why);
}

std::string_view KeyOfTexts(const std::string_view (&texts)[TNumeroskop::kTextCount], std::string &buffer) {
    buffer.clear();
    for (const int i : {0, 1, 2, 5})
        buffer.append(texts[i]);
    return buffer;
}

bool IsComplete(const TScanned &chart) {
    return !chart.texts[0].empty() && !chart.texts[1].empty() && !chart.texts[7].empty() && !chart.texts[9].empty() &&
           chart.texts[5].size() == 10;
}

// The keyed list of old put a key into bucket (byte sum modulo 256).
uint8_t BucketOf(std::string_view key) {
    uint8_t sum = 0;
    for (const char c : key)
        sum = static_cast<uint8_t>(sum + static_cast<unsigned char>(c));
    return sum;
}

void PutRecord(std::string &out, const TNumeroskop &chart) {
    for (int i = 0; i < TNumeroskop::kTextCount; ++i)
        PutText(out, chart.Text(i));
    PutInt32(out, chart.TitleCount());
    for (int t = 0; t < chart.TitleCount(); ++t) {
        const TNumeroskop::TPT &title = chart.TitleAt(t);
        out.append(title.Name.View());
        out += '=';
        out.append(title.Value.View());
        out += '=';
        out += std::to_string(static_cast<int32_t>(title.Type));
        out += '\0';
    }
}

// A record that Load has read (or Store written) as a chart.
TNumeroskop Decode(std::string_view record) {
    TNumeroskop chart;
    TReader reader(record);
    for (int i = 0; i < TNumeroskop::kTextCount; ++i)
        reader.Text(chart.Text(i));
    int32_t titles = 0;
    reader.Int32(titles);
    chart.ReserveTitles(static_cast<size_t>(std::max(titles, 0)));
    for (int32_t t = 0; t < titles; ++t) {
        std::string_view text;
        TNumeroskop::TPT title;
        if (reader.Text(text) && ParseTitle(text, title))
            chart.AddOrUpdateTitle(std::move(title));
    }
    return chart;
}

// A file's bytes in a string of the file's size: read in pieces, the size not trusted.
FileIO::TRead ReadFileAtMost(const std::filesystem::path &file, std::string &bytes, size_t maxBytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return FileIO::TRead::Unreadable;
    const auto size = std::filesystem::file_size(file, error);
    if (!error && size > maxBytes)
        return FileIO::TRead::TooLarge;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return FileIO::TRead::Unreadable;
    std::string data;
    try {
        data.reserve(error ? 0 : static_cast<size_t>(size));
        std::vector<char> piece(1 << 16);
        while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
            // The file may have grown since its size was asked.
            if (data.size() + static_cast<size_t>(in.gcount()) > maxBytes)
                return FileIO::TRead::TooLarge;
            data.append(piece.data(), static_cast<size_t>(in.gcount()));
        }
    } catch (const std::exception &) {
        return FileIO::TRead::Unreadable;
    }
    if (in.bad())
        return FileIO::TRead::Unreadable;
    bytes = std::move(data);
    return FileIO::TRead::Ok;
}

bool FitsTheFile(const TNumeroskop &chart) {
    for (int i = 0; i < TNumeroskop::kTextCount; ++i)
        if (chart.Text(i).Length() > TNumeroskopList::kMaxFieldLength)
            return false;
    for (int t = 0; t < chart.TitleCount(); ++t)
        if (chart.TitleAt(t).Name.Length() > TNumeroskopList::kMaxFieldLength ||
            chart.TitleAt(t).Value.Length() > TNumeroskopList::kMaxFieldLength)
            return false;
    return true;
}

// The record as the store keeps it: as read, or as Save writes it where the file has a title
// of two parts.
std::string_view AsSaved(const TScanned &chart, std::string_view record, std::string &buffer) {
    if (chart.asSaved)
        return record;
    buffer.clear();
    PutRecord(buffer, Decode(record));
    return buffer;
}

} // namespace

TNumeroskopList::TNumeroskopList() {
    std::fill(std::begin(m_first), std::end(m_first), kNone);
    std::fill(std::begin(m_last), std::end(m_last), kNone);
}

TNumeroskopList::~TNumeroskopList() = default;

void TNumeroskopList::TIndex::Clear() {
    std::vector<TSlot>().swap(m_slots);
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
        if (slot.id) {
            size_t i = slot.hash & m_mask;
            while (m_slots[i].id)
                i = (i + 1) & m_mask;
            m_slots[i] = slot;
        }
}

void TNumeroskopList::TIndex::Insert(size_t hash, uint32_t id) {
    Reserve(m_count + 1);
    size_t i = hash & m_mask;
    while (m_slots[i].id)
        i = (i + 1) & m_mask;
    m_slots[i] = {static_cast<uint32_t>(hash), id + 1};
    ++m_count;
}

void TNumeroskopList::TIndex::Erase(uint32_t id, size_t hash) {
    if (m_slots.empty())
        return;
    size_t i = hash & m_mask;
    while (m_slots[i].id && m_slots[i].id != id + 1)
        i = (i + 1) & m_mask;
    if (!m_slots[i].id)
        return;
    m_slots[i] = {};
    --m_count;
    // Move later entries of the run back so that no search stops early at the gap. The slot
    // keeps the hash's low half, which holds every bit of the home position.
    for (size_t j = (i + 1) & m_mask; m_slots[j].id; j = (j + 1) & m_mask) {
        const size_t home = m_slots[j].hash & m_mask;
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (!between) {
            m_slots[i] = m_slots[j];
            m_slots[j] = {};
            i = j;
        }
    }
}

std::string_view TNumeroskopList::RecordBytes(uint32_t id) const {
    const TRecord &record = m_records[id];
    return std::string_view(m_blocks[record.block]).substr(record.offset, record.size);
}

std::string_view TNumeroskopList::KeyOf(uint32_t id, std::string &buffer) const {
    const std::string_view record = RecordBytes(id);
    buffer.clear();
    size_t pos = 0;
    for (int i = 0; i <= 5; ++i) {
        const size_t zero = record.find('\0', pos);
        if (i <= 2 || i == 5)
            buffer.append(record.substr(pos, zero - pos));
        pos = zero + 1;
    }
    return buffer;
}

int TNumeroskopList::TitlesOf(uint32_t id) const {
    const std::string_view record = RecordBytes(id);
    TReader reader(record);
    std::string_view text;
    for (int i = 0; i < TNumeroskop::kTextCount; ++i)
        reader.Text(text);
    int32_t titles = 0;
    reader.Int32(titles);
    return titles;
}

uint32_t TNumeroskopList::Lookup(std::string_view key, size_t hash) const {
    return m_index.Find(hash, [&](uint32_t id) { return KeyOf(id, m_compareBuffer) == key; });
}

TNumeroskop TNumeroskopList::Item(int index) const {
    return Decode(RecordBytes(m_order.at(static_cast<size_t>(index))));
}

std::string_view TNumeroskopList::Text(int index, int field) const {
    if (field < 0 || field >= TNumeroskop::kTextCount)
        throw std::out_of_range("TNumeroskopList::Text");
    return Field(m_order.at(static_cast<size_t>(index)), field);
}

std::string_view TNumeroskopList::Field(uint32_t id, int field) const {
    const std::string_view record = RecordBytes(id);
    size_t pos = 0;
    for (int i = 0; i < field; ++i)
        pos = record.find('\0', pos) + 1;
    return record.substr(pos, record.find('\0', pos) - pos);
}

void TNumeroskopList::Select(int field, const std::function<bool(std::string_view)> &test,
                             std::vector<char> &listed) const {
    if (field < 0 || field >= TNumeroskop::kTextCount)
        throw std::out_of_range("TNumeroskopList::Select");
    // The records in the order of memory, not of the list, which is much faster.
    std::vector<char> passes(m_records.size(), 0);
    for (uint32_t id = 0; id < m_records.size(); ++id)
        if (m_records[id].size)
            passes[id] = test(Field(id, field)) ? 1 : 0;
    listed.resize(m_order.size(), 1);
    for (size_t place = 0; place < m_order.size(); ++place)
        listed[place] = static_cast<char>(listed[place] && passes[m_order[place]]);
}

std::optional<TNumeroskop> TNumeroskopList::Find(const TNumeroskop &chart) const {
    const std::string_view key = chart.KeyInto(m_keyBuffer);
    const uint32_t id = Lookup(key, std::hash<std::string_view>{}(key));
    if (id == kNone)
        return std::nullopt;
    return Decode(RecordBytes(id));
}

std::vector<TNumeroskop> TNumeroskopList::InFileOrder() const {
    std::vector<TNumeroskop> charts;
    charts.reserve(m_order.size());
    ForEachInFileOrder([&charts](const TNumeroskop &chart) { charts.push_back(chart); });
    return charts;
}

void TNumeroskopList::ForEachInFileOrder(const std::function<void(const TNumeroskop &)> &each) const {
    for (int b = 0; b < kBuckets; ++b)
        for (uint32_t id = m_first[b]; id != kNone; id = m_records[id].next)
            each(Decode(RecordBytes(id)));
}

std::pair<uint32_t, uint32_t> TNumeroskopList::Keep(std::string_view record) {
    if (record.size() > UINT32_MAX)
        throw std::length_error("Ein Numeroskop ist zu groß, um gespeichert zu werden.");
    if (m_fileBlock != SIZE_MAX) {
        // A record read from the file stays where it is.
        const std::string &file = m_blocks[m_fileBlock];
        const std::less<const char *> before;
        if (!before(record.data(), file.data()) && before(record.data(), file.data() + file.size()))
            return {static_cast<uint32_t>(m_fileBlock), static_cast<uint32_t>(record.data() - file.data())};
    }
    if (m_blocks.empty() || m_blocks.size() - 1 == m_fileBlock ||
        m_blocks.back().capacity() - m_blocks.back().size() < record.size()) {
        // Blocks grow with the store, up to a megabyte; a larger record has one of its own.
        const size_t grown = m_blocks.empty() ? 4096 : std::min<size_t>(m_blocks.back().capacity() * 2, 1 << 20);
        m_blocks.emplace_back().reserve(std::max(grown, record.size()));
    }
    std::string &block = m_blocks.back();
    const auto offset = static_cast<uint32_t>(block.size());
    block.append(record);
    return {static_cast<uint32_t>(m_blocks.size() - 1), offset};
}

void TNumeroskopList::Put(uint32_t id, std::string_view record) {
    const auto [block, offset] = Keep(record);
    TRecord &kept = m_records[id];
    m_deadBytes += kept.size;
    m_liveBytes -= kept.size;
    kept.block = block;
    kept.offset = offset;
    kept.size = static_cast<uint32_t>(record.size());
    m_liveBytes += record.size();
}

void TNumeroskopList::Forget(uint32_t id) {
    m_deadBytes += m_records[id].size;
    m_liveBytes -= m_records[id].size;
    m_records[id] = TRecord{};
    m_free.push_back(id);
}

namespace {

// Room for one more, grown as push_back grows it.
template <typename T> void RoomForOneMore(std::vector<T> &items) {
    if (items.size() == items.capacity())
        items.reserve(items.size() * 2 + 16);
}

} // namespace

uint32_t TNumeroskopList::Add(std::string_view key, size_t hash, std::string_view record) {
    // Whatever may fail for want of memory fails before the store changes.
    RoomForOneMore(m_order);
    if (m_free.empty())
        RoomForOneMore(m_records);
    m_index.Reserve(static_cast<size_t>(Count()) + 1);
    const auto [block, offset] = Keep(record);
    uint32_t id;
    if (m_free.empty()) {
        m_records.emplace_back();
        id = static_cast<uint32_t>(m_records.size() - 1);
    } else {
        id = m_free.back();
        m_free.pop_back();
    }
    TRecord &added = m_records[id];
    added = {block, offset, static_cast<uint32_t>(record.size()), m_last[BucketOf(key)], kNone, BucketOf(key)};
    m_liveBytes += record.size();
    (added.prev == kNone ? m_first[added.bucket] : m_records[added.prev].next) = id;
    m_last[added.bucket] = id;
    m_index.Insert(hash, id);
    m_order.push_back(id);
    return id;
}

void TNumeroskopList::Unlink(uint32_t id) {
    const TRecord &record = m_records[id];
    (record.prev == kNone ? m_first[record.bucket] : m_records[record.prev].next) = record.next;
    (record.next == kNone ? m_last[record.bucket] : m_records[record.next].prev) = record.prev;
}

void TNumeroskopList::CompactIfWasteful() {
    // Replaced and removed records leave their bytes behind; once they outweigh the charts,
    // the charts move into fresh blocks (the file's bytes go with the rest). Short of memory,
    // the store stays as it was.
    if (m_deadBytes < (1u << 20) || m_deadBytes < m_liveBytes)
        return;
    std::vector<std::string> old;
    old.swap(m_blocks);
    const size_t oldFileBlock = std::exchange(m_fileBlock, SIZE_MAX);
    try {
        std::vector<TRecord> moved = m_records;
        for (TRecord &record : moved)
            if (record.size) {
                const auto [block, offset] =
                    Keep(std::string_view(old[record.block]).substr(record.offset, record.size));
                record.block = block;
                record.offset = offset;
            }
        m_records.swap(moved);
    } catch (const std::bad_alloc &) {
        m_blocks.swap(old);
        m_fileBlock = oldFileBlock;
        return;
    }
    m_deadBytes = 0;
}

void TNumeroskopList::Remove(const TNumeroskop &chart) {
    const TChangeSignal::TScope change(Changed);
    m_ranked = -1; // the records change
    const std::string_view key = chart.KeyInto(m_keyBuffer);
    if (key.size() > kMaxKeyLength)
        return;
    const size_t hash = std::hash<std::string_view>{}(key);
    const uint32_t id = Lookup(key, hash);
    if (id == kNone)
        return;
    RoomForOneMore(m_free);
    m_titleTotal -= TitlesOf(id);
    m_index.Erase(id, hash);
    Unlink(id);
    std::erase(m_order, id);
    Forget(id);
    CompactIfWasteful();
}

void TNumeroskopList::Clear() {
    const TChangeSignal::TScope change(Changed);
    m_ranked = -1; // the records change
    m_titleTotal = 0;
    m_index.Clear();
    std::vector<std::string>().swap(m_blocks);
    m_fileBlock = SIZE_MAX;
    m_liveBytes = 0;
    m_deadBytes = 0;
    std::vector<TRecord>().swap(m_records);
    std::vector<uint32_t>().swap(m_free);
    std::vector<uint32_t>().swap(m_order);
    std::vector<uint32_t>().swap(m_rankOf);
    std::fill(std::begin(m_first), std::end(m_first), kNone);
    std::fill(std::begin(m_last), std::end(m_last), kNone);
}

namespace {

// Eight bytes of a key from a place on as a number that orders as those bytes do; a key holds
// no zero byte, so the zeros past its end order it before every longer key it begins.
uint64_t KeyBytes(std::string_view key, size_t from) {
    uint64_t bytes = 0;
    for (size_t i = from; i < from + 8; ++i)
        bytes = bytes << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return bytes;
}

// A German order of names, the birth date by its day in time. Different texts have different
// keys (a key ends with its text).
void MakeSortKey(std::string_view text, bool date, std::string &key) {
    key.clear();
    if (date)
        GermanSort::AppendDateKey(key, text);
    else
        GermanSort::AppendTextKey(key, text);
}

// The different texts among many, numbered as they first come: a column of a large store holds
// few of them (first names, places), so that each is sorted once and not once per chart.
class TDistinctTexts {
public:
    TDistinctTexts() : m_slots(64), m_mask(63) {}
    uint32_t Add(std::string_view text) {
        const size_t hash = std::hash<std::string_view>{}(text);
        const auto part = static_cast<uint32_t>(hash);
        size_t i = hash & m_mask;
        for (; m_slots[i].id; i = (i + 1) & m_mask)
            if (m_slots[i].hash == part && Texts[m_slots[i].id - 1] == text)
                return m_slots[i].id - 1;
        Texts.push_back(text);
        m_slots[i] = {part, static_cast<uint32_t>(Texts.size())};
        if (Texts.size() * 2 > m_slots.size())
            Grow();
        return static_cast<uint32_t>(Texts.size() - 1);
    }

    std::vector<std::string_view> Texts;

private:
    struct TSlot {
        uint32_t hash = 0;
        uint32_t id = 0; // the text's number plus one; 0 for an empty slot
    };
    // The table grows with the texts, so that few texts stay in the processor's cache.
    void Grow() {
        std::vector<TSlot> slots(m_slots.size() * 4);
        m_mask = slots.size() - 1;
        for (const TSlot &slot : m_slots) {
            if (!slot.id)
                continue;
            size_t i = std::hash<std::string_view>{}(Texts[slot.id - 1]) & m_mask;
            while (slots[i].id)
                i = (i + 1) & m_mask;
            slots[i] = slot;
        }
        m_slots.swap(slots);
    }
    std::vector<TSlot> m_slots;
    size_t m_mask = 0;
};

// The place of each text in the order of their keys, equal texts in one place; count: the
// number of places. Sixteen bytes of each key, as two numbers, decide almost every comparison;
// only the rest have their texts compared or their keys made again.
std::vector<uint32_t> RanksOf(const std::vector<std::string_view> &texts, bool date, bool descending, uint32_t &count) {
    struct TSortKey {
        uint64_t first, second;
        uint32_t index;
        bool whole; // the key is no longer than the two numbers: equal numbers, equal keys
    };
    std::vector<TSortKey> keys(texts.size());
    std::string key;
    for (size_t i = 0; i < texts.size(); ++i) {
        MakeSortKey(texts[i], date, key);
        keys[i] = {KeyBytes(key, 0), KeyBytes(key, 8), static_cast<uint32_t>(i), key.size() <= 16};
    }
    std::string a, b;
    std::sort(keys.begin(), keys.end(), [&](const TSortKey &x, const TSortKey &y) {
        if (x.first != y.first)
            return x.first < y.first;
        if (x.second != y.second)
            return x.second < y.second;
        if ((x.whole && y.whole) || texts[x.index] == texts[y.index])
            return x.index < y.index;
        MakeSortKey(texts[x.index], date, a);
        MakeSortKey(texts[y.index], date, b);
        return a < b;
    });
    std::vector<uint32_t> ranks(texts.size());
    uint32_t rank = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const TSortKey &k = keys[i];
        const TSortKey &previous = keys[i > 0 ? i - 1 : 0];
        if (i > 0 && (k.first != previous.first || k.second != previous.second ||
                      (!(k.whole && previous.whole) && texts[k.index] != texts[previous.index])))
            ++rank;
        ranks[k.index] = rank;
    }
    count = keys.empty() ? 0 : rank + 1;
    if (descending)
        for (uint32_t &r : ranks)
            r = count - 1 - r;
    return ranks;
}

// The place of each text in the order of their keys (see RanksOf): a column of few different
// texts has each sorted once; one of many different texts is sorted as it is, without a table
// of the different ones too large for the processor's cache.
std::vector<uint32_t> RanksOfAll(const std::vector<std::string_view> &texts, bool date, bool descending,
                                 uint32_t &count) {
    TDistinctTexts distinct;
    std::vector<uint32_t> textOf(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        textOf[i] = distinct.Add(texts[i]);
        if (distinct.Texts.size() > 131072 && distinct.Texts.size() * 2 > i)
            return RanksOf(texts, date, descending, count);
    }
    const std::vector<uint32_t> ranks = RanksOf(distinct.Texts, date, descending, count);
    for (uint32_t &t : textOf)
        t = ranks[t];
    return textOf;
}

} // namespace

void TNumeroskopList::Rank(int sortKey) {
    static const int kTextOfKey[] = {0, 1, 2, 3, 4, 5, 7, 8, 9}; // no birth time
    const int text = kTextOfKey[sortKey];
    // Each chart gets the place of its text among all; the charts then follow their places by
    // a counting sort, which keeps charts of equal texts in their order (a stable sort). The
    // records are read in the order of memory, not of the list, which is much faster. Whatever
    // fails for want of memory fails before a chart is moved, so the store stays whole.
    std::vector<uint32_t> ids;
    std::vector<std::string_view> texts;
    ids.reserve(m_order.size());
    texts.reserve(m_order.size());
    for (uint32_t id = 0; id < m_records.size(); ++id)
        if (m_records[id].size) {
            ids.push_back(id);
            texts.push_back(Field(id, text));
        }
    const std::vector<uint32_t> ranks = RanksOfAll(texts, sortKey == 5, false, m_rankCount);
    std::vector<uint32_t> rankOf(m_records.size());
    for (size_t i = 0; i < ids.size(); ++i)
        rankOf[ids[i]] = ranks[i];
    m_rankOf.swap(rankOf);
    m_ranked = sortKey;
}

void TNumeroskopList::Sort(int sortKey, bool descending) {
    const TChangeSignal::TScope change(Changed);
    if (sortKey < 0 || sortKey > 8)
        return;
    // The places of the texts stay known until the records change: the second click on a
    // column, which turns its order round, only moves the charts.
    if (m_ranked != sortKey)
        Rank(sortKey);
    const auto rankOf = [this, descending](uint32_t id) {
        return descending ? m_rankCount - 1 - m_rankOf[id] : m_rankOf[id];
    };
    std::vector<uint32_t> next(size_t{m_rankCount} + 1, 0);
    for (const uint32_t id : m_order)
        ++next[rankOf(id) + 1];
    for (size_t r = 1; r < next.size(); ++r)
        next[r] += next[r - 1];
    std::vector<uint32_t> sorted(m_order.size());
    for (const uint32_t id : m_order)
        sorted[next[rankOf(id)]++] = id;
    m_order.swap(sorted);
}

TNumeroskopList::TLoadResult TNumeroskopList::LoadFromBytes(std::string_view bytes) {
    const TChangeSignal::TScope change(Changed);
    m_ranked = -1; // the records change
    Clear();
    m_damage.clear();
    std::string copy;
    try {
        copy.assign(bytes);
    } catch (const std::exception &) {
        return Damaged("Ein Numeroskop kann nicht gelesen werden.");
    }
    return ReadFile(std::move(copy));
}

TNumeroskopList::TLoadResult TNumeroskopList::ReadFile(std::string bytes) {
    const TChangeSignal::TScope change(Changed);
    m_ranked = -1; // the records change
    Clear();
    m_damage.clear();
    // The records stay in the file's bytes; whatever goes wrong in a record (a cut file, a
    // text too long for a key, no memory) is damage: the charts read before it stay, nothing
    // is thrown to the caller.
    TLoadResult result;
    try {
        // A short text lives inside the string and would move with it: the file's bytes are
        // on the heap, where the records read from them stay put.
        bytes.reserve(32);
        m_blocks.push_back(std::move(bytes));
        m_fileBlock = 0;
        result = ReadRecords(m_blocks[0]);
    } catch (const std::exception &) {
        result = Damaged("Ein Numeroskop kann nicht gelesen werden.");
    }
    size_t kept = 0;
    for (const std::string &block : m_blocks)
        kept += block.size();
    m_deadBytes = kept - m_liveBytes;
    CompactIfWasteful();
    return result;
}

TNumeroskopList::TLoadResult TNumeroskopList::Damaged(std::string why) {
    if (m_damage.empty())
        m_damage = std::move(why);
    return TLoadResult::Damaged;
}

bool TNumeroskopList::FileRead(std::string_view key, std::string_view record, int titles) {
    if (key.size() > kMaxKeyLength)
        throw std::length_error("key");
    const size_t hash = std::hash<std::string_view>{}(key);
    m_titleTotal += titles;
    if (const uint32_t stored = Lookup(key, hash); stored != kNone) {
        // Save writes each key once; the later record wins, the earlier is in the kept file.
        m_titleTotal -= TitlesOf(stored);
        Put(stored, record);
        return false;
    }
    Add(key, hash, record);
    return true;
}

TNumeroskopList::TLoadResult TNumeroskopList::ReadRecords(std::string_view bytes) {
    TReader reader(bytes);
    int32_t count = 0;
    if (!reader.Int32(count))
        return Damaged("Die Datei endet vor der Anzahl der Numeroskope.");
    if (count < 0)
        return Damaged("Die Anzahl der Numeroskope ist negativ.");
    // A chart takes at least 14 bytes of the file: the count is not trusted further than that.
    const size_t expected = std::min(static_cast<size_t>(count), bytes.size() / 14);
    m_records.reserve(expected);
    m_order.reserve(expected);
    m_index.Reserve(expected);
    bool twice = false;
    int titlesLeft = kMaxTitles;
    size_t counted = 0; // bytes told to Progress
    TScanned chart;
    TTitleNames names;
    for (int32_t c = 0; c < count; ++c) {
        if (c == kMaxCharts)
            return Damaged("Die Datei enthält mehr als " + std::to_string(kMaxCharts) + " Numeroskope.");
        const size_t start = reader.Pos();
        std::string why;
        if (!ScanChart(reader, chart, titlesLeft, names, why)) {
            if (reader.Left() == 0 && why.starts_with("Die Datei endet"))
                why = "Die Datei enthält weniger Numeroskope, als ihre Anzahl sagt, oder sie ist abgeschnitten.";
            return Damaged(std::move(why));
        }
        const std::string_view key = KeyOfTexts(chart.texts, m_keyBuffer);
        if (key.size() > kMaxKeyLength)
            return Damaged("Namen und Geburtsdatum eines Numeroskops sind zusammen zu lang.");
        twice =
            !FileRead(key, AsSaved(chart, bytes.substr(start, reader.Pos() - start), m_recordBuffer), chart.titles) ||
            twice;
        if (Progress && c % 1024 == 1023) {
            Progress->Add(reader.Pos() - counted);
            counted = reader.Pos();
        }
    }
    if (reader.Left() > 0) {
        ReadTrailingRecords(bytes, reader.Pos(), titlesLeft);
        return Damaged("Nach dem letzten Numeroskop, das die Anzahl der Datei nennt, folgen weitere Bytes.");
    }
    if (twice)
        return Damaged("Ein Numeroskop steht zweimal in der Datei.");
    return TLoadResult::Ok;
}

// Bytes after the last counted record: a count too low, a title count too low or anything
// appended. Complete charts that follow are kept, so the save loses none.
void TNumeroskopList::ReadTrailingRecords(std::string_view bytes, size_t pos, int titlesLeft) {
    TReader reader(bytes, pos);
    TScanned chart;
    TTitleNames names;
    while (reader.Left() > 0) {
        const size_t start = reader.Pos();
        std::string why;
        if (Count() >= kMaxCharts || !ScanChart(reader, chart, titlesLeft, names, why) || !IsComplete(chart))
            break;
        const std::string_view key = KeyOfTexts(chart.texts, m_keyBuffer);
        if (key.size() > kMaxKeyLength || Lookup(key, std::hash<std::string_view>{}(key)) != kNone)
            break;
        FileRead(key, AsSaved(chart, bytes.substr(start, reader.Pos() - start), m_recordBuffer), chart.titles);
    }
}

TNumeroskopList::TLoadResult TNumeroskopList::Load() {
    const TChangeSignal::TScope change(Changed);
    m_ranked = -1; // the records change
    std::string bytes;
    std::error_code error;
    m_damage.clear();
    if (!std::filesystem::exists(FileName, error) && !std::filesystem::is_symlink(FileName, error)) {
        Clear();
        m_damaged = false;
        return TLoadResult::Missing;
    }
    // The old charts go before the file comes in: never both in memory at once.
    Clear();
    TLoadResult result = TLoadResult::Damaged;
    switch (ReadFileAtMost(FileName, bytes, kMaxFileBytes)) {
    case FileIO::TRead::Ok: result = ReadFile(std::move(bytes)); break;
    case FileIO::TRead::TooLarge:
        result = Damaged("Die Datei ist größer als " + std::to_string(kMaxFileBytes / (1024 * 1024)) +
                         " MB und wird deshalb nicht gelesen.");
        break;
    case FileIO::TRead::Unreadable: result = Damaged("Die Datei kann nicht gelesen werden."); break;
    }
    m_damaged = result == TLoadResult::Damaged;
    return result;
}

std::string TNumeroskopList::SaveToBytes() {
    std::string out;
    out.reserve(m_liveBytes + 4);
    PutInt32(out, Count());
    for (int b = 0; b < kBuckets; ++b)
        for (uint32_t id = m_first[b]; id != kNone; id = m_records[id].next)
            out.append(RecordBytes(id));
    return out;
}

bool TNumeroskopList::Store(const TNumeroskop &chart) {
    if (chart.KeyInto(m_keyBuffer).size() > kMaxKeyLength)
        throw std::length_error("Die Namen und das Geburtsdatum sind zusammen zu lang, um gespeichert zu werden.");
    if (!chart.FileCanHold())
        return false;
    if (!FitsTheFile(chart))
        throw std::length_error("Ein Text des Numeroskops ist länger als " + std::to_string(kMaxFieldLength) +
                                " Zeichen und kann nicht gespeichert werden.");
    // What is saved must load again: the file's bounds hold for the store too.
    std::string_view key = chart.KeyInto(m_keyBuffer);
    size_t hash = std::hash<std::string_view>{}(key);
    const uint32_t found = Lookup(key, hash);
    const long titles = m_titleTotal + chart.TitleCount() - (found != kNone ? TitlesOf(found) : 0);
    if ((found == kNone && Count() >= kMaxCharts) || titles > kMaxTitles)
        throw std::length_error("Die Numeroskop-Datei kann höchstens " + std::to_string(kMaxCharts) +
                                " Numeroskope mit zusammen " + std::to_string(kMaxTitles) +
                                " Titeln aufnehmen; das Numeroskop wird nicht gespeichert.");
    m_recordBuffer.clear();
    PutRecord(m_recordBuffer, chart);
    const TChangeSignal::TScope change(Changed);
    m_ranked = -1; // the records change
    m_titleTotal = titles;
    if (found != kNone) {
        Put(found, m_recordBuffer);
    } else {
        key = chart.KeyInto(m_keyBuffer); // a listener told of the change may have used the buffer
        Add(key, hash, m_recordBuffer);
    }
    CompactIfWasteful();
    return true;
}

void TNumeroskopList::Save() {
    if (m_damaged) {
        m_damagedCopy = FileIO::KeepDamagedCopy(FileName);
        m_damaged = false;
    }
    FileIO::WriteAtomically(FileName, SaveToBytes());
}
