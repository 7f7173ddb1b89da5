#include "charts/NumeroskopList.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "util/FileIO.h"
#include "util/GermanSort.h"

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

    size_t Left() const { return m_bytes.size() - m_pos; }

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
bool ParseTitle(std::string_view text, TNumeroskop::TPT &title) {
    const size_t first = text.find('=');
    if (first == std::string_view::npos)
        return false;
    const size_t last = text.rfind('=');
    const auto piece = [&](size_t from, size_t to) {
        return FString(text.data() + from, static_cast<uint32_t>(to - from));
    };
    const std::string_view type = text.substr(last + 1);
    if (first != last && (type.size() != 1 || type[0] < '0' || type[0] > '3'))
        return false;
    if (first > TNumeroskopList::kMaxFieldLength ||
        (first == last ? text.size() : last) - first - 1 > TNumeroskopList::kMaxFieldLength)
        return false;
    title.Name = piece(0, first);
    title.Value = piece(first + 1, first == last ? text.size() : last);
    title.Type = first == last ? TTitleType::Text : static_cast<TTitleType>(type[0] - '0');
    return true;
}

// One chart record; false with the reason (German) when it is not as Save writes it.
bool ReadChart(TReader &reader, TNumeroskop &chart, int &titlesLeft, std::string &why) {
    for (int i = 0; i < TNumeroskop::kTextCount; ++i) {
        if (!reader.Text(chart.Text(i))) {
            why = "Die Datei endet mitten in einem Numeroskop.";
            return false;
        }
        if (chart.Text(i).Length() > TNumeroskopList::kMaxFieldLength) {
            why = "Ein Text ist länger als " + std::to_string(TNumeroskopList::kMaxFieldLength) + " Zeichen.";
            return false;
        }
    }
    int32_t titles = 0;
    if (!reader.Int32(titles) || titles < 0) {
        why = titles < 0 ? "Eine Zahl der Titel ist negativ." : "Die Datei endet mitten in einem Numeroskop.";
        return false;
    }
    if (titles > titlesLeft) {
        why = "Die Datei enthält mehr als " + std::to_string(TNumeroskopList::kMaxTitles) + " Titel.";
        return false;
    }
    titlesLeft -= titles;
    // A title takes at least two bytes of the file: the count is not trusted further than that.
    chart.ReserveTitles(std::min<size_t>(static_cast<size_t>(titles), reader.Left() / 2));
    for (int32_t t = 0; t < titles; ++t) {
        std::string_view text;
        TNumeroskop::TPT title;
        if (!reader.Text(text)) {
            why = "Die Datei endet mitten in einem Numeroskop.";
            return false;
        }
        if (!ParseTitle(text, title)) {
            why = "Ein Titel hat nicht die Form Name=Wert=Typ, oder er ist zu lang.";
            return false;
        }
        if (chart.HasTitle(title.Name)) {
            why = "Ein Numeroskop hat zwei Titel desselben Namens.";
            return false;
        }
        chart.AddOrUpdateTitle(std::move(title));
    }
    return true;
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

std::vector<const TNumeroskop *> TNumeroskopList::InFileOrder() const {
    std::vector<const TNumeroskop *> charts;
    charts.reserve(m_order.size());
    auto &byKey = const_cast<THashList<TNumeroskop> &>(m_byKey);
    for (TNumeroskop *chart = byKey.Iterate(true); chart; chart = byKey.Iterate(false))
        charts.push_back(chart);
    return charts;
}

void TNumeroskopList::Remove(const TNumeroskop &chart) {
    const TChangeSignal::TScope change(Changed);
    const std::string_view key = chart.KeyInto(m_keyBuffer);
    if (key.size() > kMaxKeyLength)
        return;
    const size_t hash = std::hash<std::string_view>{}(key);
    TNumeroskop *stored = Lookup(key, hash);
    if (!stored)
        return;
    m_titleTotal -= stored->TitleCount();
    m_index.Erase(stored, hash);
    m_byKey.Remove(THashKey(key.data(), key.size()));
    std::erase_if(m_order, [stored](const auto &c) { return c.get() == stored; });
}

void TNumeroskopList::Clear() {
    const TChangeSignal::TScope change(Changed);
    m_titleTotal = 0;
    m_byKey.Clear();
    m_index.Clear();
    m_order.clear();
}

void TNumeroskopList::Sort(int sortKey, bool descending) {
    const TChangeSignal::TScope change(Changed);
    static const int kTextOfKey[] = {0, 1, 2, 3, 4, 5, 7, 8, 9}; // no birth time
    if (sortKey < 0 || sortKey > 8)
        return;
    const int text = kTextOfKey[sortKey];
    // One key per chart: a German order of names, the birth date by its day in time. Whatever
    // fails for want of memory fails before a chart is moved, so the store stays whole.
    std::vector<std::pair<std::string, size_t>> keyed;
    keyed.reserve(m_order.size());
    for (size_t i = 0; i < m_order.size(); ++i) {
        const std::string_view value = m_order[i]->Text(text).View();
        keyed.emplace_back(sortKey == 5 ? GermanSort::DateKey(value) : GermanSort::TextKey(value), i);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto &a, const auto &b) {
        return descending ? b.first < a.first : a.first < b.first;
    });
    std::vector<std::unique_ptr<TNumeroskop>> sorted;
    sorted.reserve(m_order.size());
    for (const auto &entry : keyed)
        sorted.push_back(std::move(m_order[entry.second]));
    m_order.swap(sorted);
}

TNumeroskopList::TLoadResult TNumeroskopList::LoadFromBytes(std::string_view bytes) {
    const TChangeSignal::TScope change(Changed);
    Clear();
    m_damage.clear();
    // Whatever goes wrong in a record (a cut file, a text too long for a key, no memory) is
    // damage: the charts read before it stay, nothing is thrown to the caller.
    try {
        return ReadRecords(bytes);
    } catch (const std::exception &) {
        return Damaged("Ein Numeroskop kann nicht gelesen werden.");
    }
}

TNumeroskopList::TLoadResult TNumeroskopList::Damaged(std::string why) {
    if (m_damage.empty())
        m_damage = std::move(why);
    return TLoadResult::Damaged;
}

bool TNumeroskopList::FileRead(std::unique_ptr<TNumeroskop> chart) {
    const std::string_view key = chart->KeyInto(m_keyBuffer);
    if (key.size() > kMaxKeyLength)
        throw std::length_error("key");
    const size_t hash = std::hash<std::string_view>{}(key);
    m_titleTotal += chart->TitleCount();
    if (TNumeroskop *stored = Lookup(key, hash)) {
        // Save writes each key once; the later record wins, the earlier is in the kept file.
        m_titleTotal -= stored->TitleCount();
        stored->Assign(*chart);
        return false;
    }
    m_index.Insert(hash, chart.get());
    m_byKey.AddNew(THashKey(key.data(), key.size()), chart.get());
    m_order.push_back(std::move(chart));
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
    m_order.reserve(expected);
    m_index.Reserve(expected);
    bool twice = false;
    int titlesLeft = kMaxTitles;
    size_t counted = 0; // bytes told to Progress

    for (int32_t c = 0; c < count; ++c) {
        if (c == kMaxCharts)
            return Damaged("Die Datei enthält mehr als " + std::to_string(kMaxCharts) + " Numeroskope.");
        auto chart = std::make_unique<TNumeroskop>();
        std::string why;
        if (!ReadChart(reader, *chart, titlesLeft, why)) {
            if (reader.Left() == 0 && why.starts_with("Die Datei endet"))
                why = "Die Datei enthält weniger Numeroskope, als ihre Anzahl sagt, oder sie ist abgeschnitten.";
            return Damaged(std::move(why));
        }
        if (chart->KeyInto(m_keyBuffer).size() > kMaxKeyLength)
            return Damaged("Namen und Geburtsdatum eines Numeroskops sind zusammen zu lang.");
        twice = !FileRead(std::move(chart)) || twice;
        if (Progress && c % 1024 == 1023) {
            Progress->Add(bytes.size() - reader.Left() - counted);
            counted = bytes.size() - reader.Left();
        }
    }
    if (reader.Left() > 0) {
        // Bytes after the last counted record: a count too low, a title count too low or
        // anything appended. Complete charts that follow are kept, so the save loses none.
        while (reader.Left() > 0) {
            auto chart = std::make_unique<TNumeroskop>();
            std::string why;
            if (Count() >= kMaxCharts || !ReadChart(reader, *chart, titlesLeft, why) || !chart->IsComplete() ||
                chart->KeyInto(m_keyBuffer).size() > kMaxKeyLength || Find(*chart))
                break;
            FileRead(std::move(chart));
        }
        return Damaged("Nach dem letzten Numeroskop, das die Anzahl der Datei nennt, folgen weitere Bytes.");
    }
    if (twice)
        return Damaged("Ein Numeroskop steht zweimal in der Datei.");
    return TLoadResult::Ok;
}

TNumeroskopList::TLoadResult TNumeroskopList::Load() {
    const TChangeSignal::TScope change(Changed);
    std::string bytes;
    std::error_code error;
    m_damage.clear();
    if (!std::filesystem::exists(FileName, error) && !std::filesystem::is_symlink(FileName, error)) {
        Clear();
        m_damaged = false;
        return TLoadResult::Missing;
    }
    TLoadResult result = TLoadResult::Damaged;
    switch (FileIO::ReadAtMost(FileName, bytes, kMaxFileBytes)) {
    case FileIO::TRead::Ok: result = LoadFromBytes(bytes); break;
    case FileIO::TRead::TooLarge:
        Clear();
        result = Damaged("Die Datei ist größer als " + std::to_string(kMaxFileBytes / (1024 * 1024)) +
                         " MB und wird deshalb nicht gelesen.");
        break;
    case FileIO::TRead::Unreadable:
        Clear();
        result = Damaged("Die Datei kann nicht gelesen werden.");
        break;
    }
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

bool TNumeroskopList::Store(const TNumeroskop &chart) {
    if (chart.KeyInto(m_keyBuffer).size() > kMaxKeyLength)
        throw std::length_error("Die Namen und das Geburtsdatum sind zusammen zu lang, um gespeichert zu werden.");
    if (!chart.FileCanHold())
        return false;
    if (!FitsTheFile(chart))
        throw std::length_error("Ein Text des Numeroskops ist länger als " + std::to_string(kMaxFieldLength) +
                                " Zeichen und kann nicht gespeichert werden.");
    // What is saved must load again: the file's bounds hold for the store too.
    const TNumeroskop *found = Find(chart);
    const long titles = m_titleTotal + chart.TitleCount() - (found ? found->TitleCount() : 0);
    if ((!found && Count() >= kMaxCharts) || titles > kMaxTitles)
        throw std::length_error("Die Numeroskop-Datei kann höchstens " + std::to_string(kMaxCharts) +
                                " Numeroskope mit zusammen " + std::to_string(kMaxTitles) +
                                " Titeln aufnehmen; das Numeroskop wird nicht gespeichert.");
    const TChangeSignal::TScope change(Changed);
    m_titleTotal = titles;
    if (TNumeroskop *stored = const_cast<TNumeroskop *>(found)) {
        stored->Assign(chart);
        return true;
    }
    const std::string_view key = chart.KeyInto(m_keyBuffer);
    const size_t hash = std::hash<std::string_view>{}(key);
    m_order.push_back(std::make_unique<TNumeroskop>(chart));
    m_index.Insert(hash, m_order.back().get());
    m_byKey.AddNew(THashKey(key.data(), key.size()), m_order.back().get());
    return true;
}

void TNumeroskopList::Save() {
    if (m_damaged) {
        m_damagedCopy = FileIO::KeepDamagedCopy(FileName);
        m_damaged = false;
    }
    FileIO::WriteAtomically(FileName, SaveToBytes());
}
