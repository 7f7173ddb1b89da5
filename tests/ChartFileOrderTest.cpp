// The chart file's record order over long random runs of Store, Remove, Sort and Load: checked
// against a plain model of the order (by the key's byte sum modulo 256, then by when the key
// came in) and against the fingerprints of every saved file that the store wrote when the
// order was first pinned down (tests/data/chart-file-order.txt).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "charts/NumeroskopList.h"

namespace {

// The run must be the same on every machine: no library distribution.
class TDice {
public:
    explicit TDice(uint64_t seed) : m_state(seed) {}
    uint32_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint64_t m_state;
};

uint64_t Fingerprint(const std::string &bytes) {
    uint64_t h = 1469598103934665603ull;
    for (const char c : bytes)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h ^ bytes.size();
}

void PutInt(std::string &out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One record as the file holds it; a title given as "name=value" is written so.
std::string Record(const TNumeroskop &chart, bool twoPartTitles = false) {
    std::string out;
    for (int i = 0; i < TNumeroskop::kTextCount; ++i)
        out.append(chart.Text(i).View()) += '\0';
    PutInt(out, static_cast<uint32_t>(chart.TitleCount()));
    for (int t = 0; t < chart.TitleCount(); ++t) {
        const TNumeroskop::TPT &title = chart.TitleAt(t);
        out.append(title.Name.View()) += '=';
        out.append(title.Value.View());
        if (!twoPartTitles || title.Type != TTitleType::Text || title.Value.Find("=") >= 0)
            out += '=' + std::to_string(static_cast<int>(title.Type));
        out += '\0';
    }
    return out;
}

// Keys whose first names are anagrams share a byte sum, so many charts meet in one bucket.
TNumeroskop RandomChart(TDice &dice) {
    static const char *kFirst[] = {"Anna", "Nana", "Naan", "Aann", "Nnaa", "Max",  "Xam",    "Amx",
                                   "Lena", "Neal", "Elan", "Lane", "Otto", "Toto", "\xC4nne"};
    static const char *kLast[] = {"Meier", "Reime", "Emier", "Schulz", "M\xFCller"};
    static const char *kDates[] = {"29.02.1960", "01.01.2000", "10.01.2000"};
    static const char *kWords[] = {"", "Hamburg", "Bonn", "K\xF6ln", "Maxi", "a=b", "x"};
    static const char *kTitles[] = {"Beruf", "Hochzeit", "Termin", "Telefon", "Firma"};
    TNumeroskop chart;
    chart.Vorname = FString(kFirst[dice.Below(15)]);
    chart.Nachname = FString(kLast[dice.Below(5)]);
    chart.Geburtsname = FString(dice.Below(4) == 0 ? "Schulz" : "");
    chart.Geburtsdatum = FString(kDates[dice.Below(3)]);
    for (const int text : {3, 4, 6, 7, 8, 9})
        chart.Text(text) = FString(kWords[dice.Below(7)]);
    for (int t = dice.Below(4); t > 0; --t)
        chart.AddOrUpdateTitle(
            {FString(kTitles[dice.Below(5)]), FString(kWords[dice.Below(7)]), static_cast<TTitleType>(dice.Below(4))});
    return chart;
}

// The order the file has: by the byte sum of the key modulo 256, then by arrival.
class TModel {
public:
    void Store(const TNumeroskop &chart) {
        const std::string key(chart.Key().View());
        if (const auto it = m_charts.find(key); it != m_charts.end())
            it->second.chart = chart;
        else
            m_charts.emplace(key, TEntry{Bucket(key), m_next++, chart});
    }
    void Remove(const TNumeroskop &chart) { m_charts.erase(std::string(chart.Key().View())); }
    void Clear() { m_charts.clear(); }
    std::string Bytes() const {
        std::vector<const TEntry *> entries;
        for (const auto &[key, entry] : m_charts)
            entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(), [](const TEntry *a, const TEntry *b) {
            return a->bucket != b->bucket ? a->bucket < b->bucket : a->arrival < b->arrival;
        });
        std::string out;
        PutInt(out, static_cast<uint32_t>(entries.size()));
        for (const TEntry *entry : entries)
            out += Record(entry->chart);
        return out;
    }

private:
    struct TEntry {
        unsigned bucket;
        uint64_t arrival;
        TNumeroskop chart;
    };
    static unsigned Bucket(const std::string &key) {
        unsigned sum = 0;
        for (const char c : key)
            sum += static_cast<unsigned char>(c);
        return sum % 256;
    }
    std::map<std::string, TEntry> m_charts;
    uint64_t m_next = 0;
};

// A file with some keys twice and titles of two parts: the later record wins, in the place of
// the first.
std::string FileWithRepeats(TDice &dice, TModel &model) {
    model.Clear();
    std::string records;
    const int count = dice.Below(40);
    for (int c = 0; c < count; ++c) {
        const TNumeroskop chart = RandomChart(dice);
        records += Record(chart, dice.Below(2) == 0);
        model.Store(chart);
    }
    std::string out;
    PutInt(out, static_cast<uint32_t>(count));
    return out + records;
}

// One step of the run on the store and the model; the store's saved bytes after it.
std::string Step(TDice &dice, TNumeroskopList &list, TModel &model) {
    const int what = dice.Below(100);
    if (what < 50) {
        const TNumeroskop chart = RandomChart(dice);
        EXPECT_TRUE(list.Store(chart));
        model.Store(chart);
    } else if (what < 75) {
        const TNumeroskop chart = RandomChart(dice);
        list.Remove(chart);
        model.Remove(chart);
    } else if (what < 85) {
        list.Sort(dice.Below(9), dice.Below(2) == 0);
    } else if (what < 93) {
        EXPECT_EQ(list.LoadFromBytes(list.SaveToBytes()), TNumeroskopList::TLoadResult::Ok);
    } else if (what < 97) {
        const std::string file = FileWithRepeats(dice, model);
        list.LoadFromBytes(file);
    } else if (what < 98) {
        list.Clear();
        model.Clear();
    } else {
        // Removed and stored again: the chart goes to the end of its bucket.
        for (int i = 0; i < list.Count() && i < 3; ++i) {
            const TNumeroskop chart = list.Item(i);
            list.Remove(chart);
            model.Remove(chart);
            list.Store(chart);
            model.Store(chart);
        }
    }
    return list.SaveToBytes();
}

const char kGolden[] = KALVORA_SOURCE_DIR "/tests/data/chart-file-order.txt";
constexpr int kSteps = 4000;

std::vector<std::string> RunFingerprints() {
    TDice dice(20261213);
    TNumeroskopList list;
    TModel model;
    std::vector<std::string> prints;
    for (int step = 0; step < kSteps; ++step) {
        const std::string saved = Step(dice, list, model);
        EXPECT_EQ(saved, model.Bytes()) << "step " << step;
        char line[32];
        std::snprintf(line, sizeof line, "%016llx", static_cast<unsigned long long>(Fingerprint(saved)));
        prints.emplace_back(line);
        if (::testing::Test::HasFailure())
            break;
    }
    return prints;
}

} // namespace

TEST(ChartFileOrder, RandomRunSavesWhatTheModelAndThePinnedFilesSay) {
    const std::vector<std::string> prints = RunFingerprints();
    ASSERT_FALSE(::testing::Test::HasFailure());
    if (std::getenv("KALVORA_WRITE_CHART_ORDER")) {
        std::ofstream out(kGolden);
        for (const std::string &line : prints)
            out << line << '\n';
        GTEST_SKIP() << "written " << kGolden;
    }
    std::ifstream in(kGolden);
    ASSERT_TRUE(in) << kGolden;
    std::vector<std::string> pinned;
    for (std::string line; std::getline(in, line);)
        pinned.push_back(line);
    ASSERT_EQ(pinned.size(), prints.size());
    for (size_t i = 0; i < prints.size(); ++i)
        ASSERT_EQ(prints[i], pinned[i]) << "step " << i;
}

// Replaced and removed charts leave their bytes behind until the store moves its charts into
// fresh blocks; their places in the file stay as they were.
TEST(ChartFileOrder, ChartsReplacedAndRemovedManyTimesKeepTheirPlaces) {
    TDice dice(29);
    TNumeroskopList list;
    TModel model;
    std::string place(30000, 'x');
    for (int round = 0; round < 400; ++round) {
        TNumeroskop chart = RandomChart(dice);
        chart.Nachname = FString("Meier");
        place[static_cast<size_t>(round) % place.size()] = 'y';
        chart.Wohnort = FString(place.c_str());
        if (dice.Below(5) == 0) {
            list.Remove(chart);
            model.Remove(chart);
        } else {
            ASSERT_TRUE(list.Store(chart));
            model.Store(chart);
        }
        if (round == 200) {
            ASSERT_EQ(list.LoadFromBytes(list.SaveToBytes()), TNumeroskopList::TLoadResult::Ok);
        }
        ASSERT_EQ(list.SaveToBytes(), model.Bytes()) << "round " << round;
        for (int i = 0; i < list.Count(); ++i)
            ASSERT_EQ(list.Text(i, 9), list.Item(i).Wohnort.View()) << "round " << round;
    }
}
