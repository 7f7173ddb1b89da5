// The word store's listing by reference: the browser shows every word of a large store without
// making a word for each, and sorts by orders that are made once and then kept up to date.

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "dictionary/Woerterbuch.h"
#include "dictionary/WordSortKey.h"
#include "engine/FormatedText.h"

// The index is one that ListingOrder hands out, into m_listing.words.
TWoerterbuch::TListed TWoerterbuch::Listed(uint32_t word) const {
    return ListedOf(m_listing.words[word]);
}

TWoerterbuch::TListed TWoerterbuch::ListedOf(const TEntry &entry) const {
    TListed listed;
    listed.Text = TextOf(entry);
    listed.Key = KeyOf(entry);
    // The section names the first two digits of the golden triangle; the third is their sum.
    const int first = entry.Section / 9 + 1, second = entry.Section % 9 + 1;
    // Example: section 40 gives first 5 and second 5 (40 / 9 = 4, 40 % 9 = 4).
    const int third = ReducedPair(first, second);
    listed.Code[0] = static_cast<char>('0' + first);
    listed.Code[1] = static_cast<char>('0' + second);
    listed.Code[2] = static_cast<char>('0' + third);
    listed.CodeLength = entry.ShortCode ? 2 : 3;
    // A two-digit code has no third digit, so its target number is 0; the third character is still
    // written, but CodeLength leaves it out.
    listed.TargetNumber = entry.ShortCode ? 0 : third;
    return listed;
}

void TWoerterbuch::ListingKey(const TEntry &entry, int column, std::string &key) const {
    const TListed w = ListedOf(entry);
    char chain[kMaxChain];
    char chainKey[WordSortKey::kMaxChainSortKey];
    std::string_view chainSortKey;
    // Only column 1 sorts by the number chain, so the chain and its sort key are worked out only
    // there; chainSortKey points into chainKey, which lives until Make has used it.
    if (column == 1)
        chainSortKey = WordSortKey::ChainSortKey(std::string_view(chain, NumberChainTo(w.Key, true, chain)), chainKey);
    WordSortKey::Make({w.Text, w.Key, chainSortKey, std::string_view(w.Code, w.CodeLength), w.TargetNumber}, column,
                      key);
}

void TWoerterbuch::DropListing() const {
    m_listing = TListing{};
}

const std::vector<uint32_t> &TWoerterbuch::ListingOrder(int column) const {
    // Out-of-range columns are clamped, so -1 reads as column 0 and 7 as column 3.
    column = std::clamp(column, 0, 3);
    if (!m_listing.valid)
        BuildListing();
    // Pending adds and removes go into the built orders first: BuildOrder deals out orders[0], so
    // a column built now would otherwise miss the words added since the last update.
    BringOrdersUpToDate();
    if (!m_listing.built[static_cast<size_t>(column)])
        BuildOrder(column);
    return m_listing.orders[static_cast<size_t>(column)];
}

std::optional<size_t> TWoerterbuch::ListingPosition(int column, const FString &text) const {
    // The key finds the entry, but the text must match as well: another text with the same normal
    // form gives the same key without being this word.
    const TEntry *entry = Lookup(NormalizeText(text));
    if (!entry || TextOf(*entry) != text.View())
        return std::nullopt;
    const std::vector<uint32_t> &order = ListingOrder(column);
    std::string key, probe;
    ListingKey(*entry, std::clamp(column, 0, 3), key);
    // A binary search for the first word whose listing key is not below this one, which relies on
    // the order being ascending by ListingKey in this column.
    const auto at = std::partition_point(order.begin(), order.end(), [&](uint32_t w) {
        ListingKey(m_listing.words[w], std::clamp(column, 0, 3), probe);
        return probe < key;
    });
    // The word found must be this very entry (the same place in the arena), not just one with an
    // equal key.
    if (at == order.end() || m_listing.words[*at].Offset != entry->Offset)
        return std::nullopt;
    return static_cast<size_t>(at - order.begin());
}

void TWoerterbuch::BuildListing() const {
    m_listing = TListing{};
    // Each word keeps this position as its index for as long as the listing lives; later adds are
    // appended behind it.
    m_listing.words = EntriesInKeyOrder();
    // Room for the words added before the listing is made anew (ListingChanged).
    m_listing.words.reserve(m_listing.words.size() + std::max<size_t>(1024, m_listing.words.size() / 16) + 1);
    const std::vector<TEntry> &words = m_listing.words;
    // Only column 0 is sorted here; BuildOrder makes the other columns from it when they are first
    // asked for.
    m_listing.orders[0] =
        WordSortKey::OrderByKeys(words.size(), 0, [&](uint32_t w, std::string &key) { ListingKey(words[w], 0, key); });
    m_listing.built[0] = true;
    m_listing.valid = true;
}

namespace {

// The rank of every word's number chain: the chain is made by the sum of the letters alone (its
// first number), so the few different sums are ranked, not the many words.
template <typename KeyOf> std::vector<uint32_t> ChainRanks(size_t count, KeyOf keyOf, size_t &ranks) {
    // slotOf gives each distinct first number a slot, numbered in the order the sums are first
    // met; keys holds each slot's chain sort key.
    std::unordered_map<long, uint32_t> slotOf;
    std::vector<std::string> keys;
    std::vector<uint32_t> slots(count);
    for (size_t w = 0; w < count; ++w) {
        char chain[kMaxChain];
        const size_t length = NumberChainTo(keyOf(w), true, chain);
        long sum = 0;
        // from_chars reads the leading digits and stops at the first other character, so only the
        // first number is taken; with no leading digit the sum stays 0.
        std::from_chars(chain, chain + length, sum);
        const auto [at, isNew] = slotOf.try_emplace(sum, static_cast<uint32_t>(keys.size()));
        if (isNew) {
            char key[WordSortKey::kMaxChainSortKey];
            // The sort key is made once per distinct sum, from the chain of the first word that
            // has it.
            keys.emplace_back(WordSortKey::ChainSortKey(std::string_view(chain, length), key));
        }
        slots[w] = at->second;
    }
    std::vector<uint32_t> bySlot(keys.size());
    for (uint32_t i = 0; i < bySlot.size(); ++i)
        bySlot[i] = i;
    std::sort(bySlot.begin(), bySlot.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    // Equal chain keys share a rank.
    std::vector<uint32_t> rankOf(keys.size());
    uint32_t rank = 0;
    // Dense ranks: slots whose sorted keys are "a", "a", "b" get ranks 0, 0 and 1, and ranks
    // becomes 2.
    for (size_t i = 0; i < bySlot.size(); ++i) {
        if (i > 0 && keys[bySlot[i]] != keys[bySlot[i - 1]])
            ++rank;
        rankOf[bySlot[i]] = rank;
    }
    ranks = keys.empty() ? 0 : rank + 1;
    for (uint32_t &slot : slots)
        slot = rankOf[slot];
    return slots;
}

} // namespace

void TWoerterbuch::BuildOrder(int column) const {
    // A column sorts by its number, then as column 0 does: the words of column 0's order are
    // dealt out by their numbers, in that order.
    const std::vector<TEntry> &words = m_listing.words;
    std::vector<uint32_t> ranks(words.size());
    // rankCount is the number of buckets; ChainRanks sets it for column 1. Column 2 reads the
    // golden triangle as a number, so "549" ranks as 549 and the short code "12" as 12.
    size_t rankCount = 10;
    if (column == 1) {
        ranks = ChainRanks(
            words.size(), [&](size_t w) { return KeyOf(words[w]); }, rankCount);
    } else {
        rankCount = column == 2 ? 1000 : 10;
        for (size_t w = 0; w < words.size(); ++w) {
            const TListed l = ListedOf(words[w]);
            int value = 0;
            for (uint8_t i = 0; column == 2 && i < l.CodeLength; ++i)
                value = value * 10 + (l.Code[i] - '0');
            ranks[w] = static_cast<uint32_t>(column == 2 ? value : l.TargetNumber);
        }
    }
    // A stable counting sort: the running sums turn the counts into each rank's first place.
    // Example: ranks 2, 0, 2 give counts [0,1,0,2], starts [0,1,1,3], and the words land at 1, 0
    // and 2, keeping column 0's order within a rank.
    std::vector<uint32_t> start(rankCount + 1, 0);
    const std::vector<uint32_t> &byText = m_listing.orders[0];
    // Only the words in orders[0] are counted, so removed words, which still get a rank, take no
    // place.
    for (const uint32_t w : byText)
        ++start[ranks[w] + 1];
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    std::vector<uint32_t> order(byText.size());
    for (const uint32_t w : byText)
        order[start[ranks[w]]++] = w;
    m_listing.orders[static_cast<size_t>(column)].swap(order);
    m_listing.built[static_cast<size_t>(column)] = true;
}

void TWoerterbuch::BringOrdersUpToDate() const {
    TListing &l = m_listing;
    if (l.added.empty() && l.removed.empty())
        return;
    // gone is indexed by word, so each order is filtered in one pass instead of searching removed
    // for every word.
    std::vector<char> gone(l.words.size(), 0);
    for (const uint32_t w : l.removed)
        gone[w] = 1;
    for (int column = 0; column < 4; ++column) {
        // An order not built yet is skipped: BuildOrder will later make it from the up-to-date
        // orders[0].
        if (!l.built[static_cast<size_t>(column)])
            continue;
        std::vector<uint32_t> &order = l.orders[static_cast<size_t>(column)];
        if (!l.removed.empty())
            std::erase_if(order, [&](uint32_t w) { return gone[w] != 0; });
        MergeAdded(column);
    }
    // The pending lists are cleared only after every built column has taken them.
    l.added.clear();
    l.removed.clear();
}

void TWoerterbuch::MergeAdded(int column) const {
    TListing &l = m_listing;
    if (l.added.empty())
        return;
    // Each added word's key is worked out once; the pairs are then sorted by key and, for equal
    // keys, by index.
    std::vector<std::pair<std::string, uint32_t>> added;
    for (const uint32_t w : l.added) {
        added.emplace_back(std::string(), w);
        ListingKey(l.words[w], column, added.back().first);
    }
    std::sort(added.begin(), added.end());
    std::vector<uint32_t> &order = l.orders[static_cast<size_t>(column)];
    std::vector<uint32_t> merged;
    merged.reserve(order.size() + added.size());
    std::string probe;
    auto from = order.begin();
    // Because added is ascending, each search starts where the last one stopped, so the merge
    // walks the order once, with one binary search per added word.
    for (const auto &[key, w] : added) {
        const auto at = std::partition_point(from, order.end(), [&](uint32_t other) {
            ListingKey(l.words[other], column, probe);
            return probe < key;
        });
        // Since the search uses "<", an added word goes before existing words with an equal key.
        merged.insert(merged.end(), from, at);
        merged.push_back(w);
        from = at;
    }
    merged.insert(merged.end(), from, order.end());
    order.swap(merged);
}

void TWoerterbuch::ListingAdd(const TEntry &entry) {
    // Without a listing there is nothing to update; the next ListingOrder builds one that already
    // includes the word.
    if (!m_listing.valid)
        return;
    // The new word's index is the size before the push.
    m_listing.added.push_back(static_cast<uint32_t>(m_listing.words.size()));
    m_listing.words.push_back(entry);
    ListingChanged();
}

void TWoerterbuch::ListingRemove(const TEntry &entry) {
    TListing &l = m_listing;
    if (!l.valid)
        return;
    const auto same = [&](uint32_t w) { return l.words[w].Offset == entry.Offset; };
    // A word added since the last update is in no order yet, so taking it out of added is enough;
    // its slot in words stays, unreferenced.
    if (const auto added = std::find_if(l.added.begin(), l.added.end(), same); added != l.added.end()) {
        l.added.erase(added);
        return;
    }
    // Found by its key in column 0's order, which still holds it.
    std::string key, probe;
    ListingKey(entry, 0, key);
    const auto at = std::partition_point(l.orders[0].begin(), l.orders[0].end(), [&](uint32_t w) {
        ListingKey(l.words[w], 0, probe);
        return probe < key;
    });
    // When the entry is not where its key says, the orders cannot be relied on to hold it, so the
    // listing is dropped and made again on the next ListingOrder.
    if (at == l.orders[0].end() || !same(*at)) {
        DropListing();
        return;
    }
    l.removed.push_back(*at);
    ListingChanged();
}

void TWoerterbuch::ListingChanged() {
    // Applying a change costs a pass over the orders: past a share of the store, a new sort is
    // as cheap.
    const size_t pending = m_listing.added.size() + m_listing.removed.size();
    // Example: with 32,000 listed words the limit is max(1024, 2000) = 2000 pending changes, and
    // the 2001st drops the listing; words.size() counts removed and added slots too.
    if (pending > std::max<size_t>(1024, m_listing.words.size() / 16))
        DropListing();
}
