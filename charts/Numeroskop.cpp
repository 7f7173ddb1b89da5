/*
 * Holds a person's ten text fields and an ordered list of named titles. Titles are searched
 * linearly until their count passes kTitlesWithoutTable; from then on a name-to-index hash map is
 * kept in step with the vector. Copying goes through Assign, which re-adds each title, so a copy
 * builds its own map. The file also derives a lookup key from four fields and checks completeness
 * and whether a file can store the values.
 */
#include "charts/Numeroskop.h"

#include <stdexcept>
#include <string>

TNumeroskop::TNumeroskop() = default;

TNumeroskop::TNumeroskop(const TNumeroskop &other) {
    Assign(other);
}

TNumeroskop &TNumeroskop::operator=(const TNumeroskop &other) {
    if (this != &other)
        Assign(other);
    return *this;
}

TNumeroskop::~TNumeroskop() {
    ClearTitles();
}

// The index order here, 0 for Vorname through 9 for Wohnort, is the order Assign and Equals walk.
FString &TNumeroskop::Text(int i) {
    FString *texts[] = {&Vorname,      &Nachname,    &Geburtsname, &Rufname,   &Kosename,
                        &Geburtsdatum, &Geburtszeit, &Geburtsort,  &Praegeort, &Wohnort};
    if (i < 0 || i >= kTextCount)
        throw std::out_of_range("TNumeroskop::Text");
    return *texts[i];
}

const FString &TNumeroskop::Text(int i) const {
    return const_cast<TNumeroskop *>(this)->Text(i);
}

void TNumeroskop::Assign(const TNumeroskop &other) {
    if (this == &other)
        return;
    ClearTitles();
    for (int i = 0; i < kTextCount; ++i)
        Text(i) = other.Text(i);
    // Re-adding the titles one by one lets the map be built for this object's own vector.
    m_titles.reserve(other.m_titles.size());
    for (const TPT &title : other.m_titles)
        AddOrUpdateTitle(title);
}

void TNumeroskop::ClearTitles() {
    // The map is dropped with the vector so that no index points past the emptied list.
    m_byName.reset();
    m_titles.clear();
}

TNumeroskop::TPT *TNumeroskop::FindTitle(const FString &name) const {
    if (m_byName) {
        const auto it = m_byName->find(std::string(name.View()));
        // The result points into m_titles, so any later push_back or erase invalidates it.
        return it == m_byName->end() ? nullptr : const_cast<TPT *>(&m_titles[it->second]);
    }
    for (const TPT &title : m_titles)
        if (title.Name == name)
            return const_cast<TPT *>(&title);
    return nullptr;
}

void TNumeroskop::IndexTitles() {
    // At or below the threshold the map is removed and FindTitle falls back to linear search.
    if (m_titles.size() <= kTitlesWithoutTable) {
        m_byName.reset();
        return;
    }
    m_byName = std::make_unique<std::unordered_map<std::string, size_t>>();
    m_byName->reserve(m_titles.size());
    for (size_t i = 0; i < m_titles.size(); ++i)
        m_byName->emplace(std::string(m_titles[i].Name.View()), i);
}

void TNumeroskop::AddOrUpdateTitle(const TPT &title) {
    AddOrUpdateTitle(TPT(title));
}

void TNumeroskop::AddOrUpdateTitle(TPT &&title) {
    // A name must stay usable as a key, with or without the table.
    THashKey::CheckLength(title.Name.Length());
    if (TPT *found = FindTitle(title.Name)) {
        // An existing title keeps its position and Type; only the Value is replaced.
        found->Value = std::move(title.Value);
        return;
    }
    m_titles.push_back(std::move(title));
    // With a map the new entry's index is size - 1; without one, going past the threshold builds
    // the map for all titles at once.
    if (m_byName)
        m_byName->emplace(std::string(m_titles.back().Name.View()), m_titles.size() - 1);
    else if (m_titles.size() > kTitlesWithoutTable)
        IndexTitles();
}

bool TNumeroskop::RenameTitle(const FString &oldName, const FString &newName, TTitleType type) {
    TPT *title = FindTitle(oldName);
    if (!title)
        return false;
    const TPT *other = FindTitle(newName);
    // Fails if another title already has the new name, or if neither the name nor the type
    // changes.
    if (other && other != title)
        return false;
    if (newName == oldName && type == title->Type)
        return false;
    if (m_byName) {
        m_byName->erase(std::string(oldName.View()));
        m_byName->emplace(std::string(newName.View()), static_cast<size_t>(title - m_titles.data()));
    }
    // A change of type clears the value, because the old value may not suit the new kind.
    if (type != title->Type)
        title->Value = FString();
    title->Name = newName;
    title->Type = type;
    return true;
}

bool TNumeroskop::HasTitle(const FString &name) const {
    return FindTitle(name) != nullptr;
}

void TNumeroskop::DeleteTitle(int index) {
    if (index < 0 || index >= TitleCount())
        return;
    m_titles.erase(m_titles.begin() + index);
    // Erasing shifts the indexes of later titles, so the whole map is rebuilt, and it is dropped
    // if the count falls back to the threshold.
    if (m_byName)
        IndexTitles();
}

bool TNumeroskop::GetTitle(int index, TPT &title) const {
    if (index < 0 || index >= TitleCount())
        return false;
    title = m_titles[static_cast<size_t>(index)];
    return true;
}

// Titles are compared in order by Name and Value only, so the same titles in another order are
// unequal.
bool TNumeroskop::Equals(const TNumeroskop &other) const {
    for (int i = 0; i < kTextCount; ++i)
        if (!(Text(i) == other.Text(i)))
            return false;
    if (TitleCount() != other.TitleCount())
        return false;
    for (size_t i = 0; i < m_titles.size(); ++i)
        if (!(m_titles[i].Name == other.m_titles[i].Name) || !(m_titles[i].Value == other.m_titles[i].Value))
            return false;
    return true;
}

FString TNumeroskop::Key() const {
    std::string bytes;
    const std::string_view key = KeyInto(bytes);
    return FString(key.data(), static_cast<uint32_t>(key.size()));
}

std::string_view TNumeroskop::KeyInto(std::string &buffer) const {
    buffer.clear();
    // The fields are joined without separators, e.g. "Anna", "Berg", "" and "01.02.1990" give
    // "AnnaBerg01.02.1990".
    for (const FString *part : {&Vorname, &Nachname, &Geburtsname, &Geburtsdatum})
        buffer.append(part->View());
    return buffer;
}

bool TNumeroskop::IsComplete() const {
    return !Vorname.IsEmpty() && !Nachname.IsEmpty() && !Geburtsort.IsEmpty() && !Wohnort.IsEmpty() &&
           Geburtsdatum.Length() == 10;
}

bool TNumeroskop::FileCanHoldText(std::string_view text) {
    return text.find('\0') == std::string_view::npos;
}

bool TNumeroskop::FileCanHoldTitleName(std::string_view name) {
    // The explicit length of 2 keeps the NUL in the search set.
    return name.find_first_of(std::string_view("=\0", 2)) == std::string_view::npos &&
           name.size() <= THashKey::kMaxLength;
}

bool TNumeroskop::FileCanHold() const {
    for (int i = 0; i < kTextCount; ++i)
        if (!FileCanHoldText(Text(i).View()))
            return false;
    for (const TPT &title : m_titles)
        if (!FileCanHoldTitleName(title.Name.View()) || !FileCanHoldText(title.Value.View()))
            return false;
    return true;
}
