#include "charts/Numeroskop.h"

#include <stdexcept>

TNumeroskop::TNumeroskop() : m_byName(256, false) {}

TNumeroskop::TNumeroskop(const TNumeroskop &other) : m_byName(256, false) { Assign(other); }

TNumeroskop &TNumeroskop::operator=(const TNumeroskop &other) {
    if (this != &other)
        Assign(other);
    return *this;
}

TNumeroskop::~TNumeroskop() { ClearTitles(); }

FString &TNumeroskop::Text(int i) {
    FString *texts[] = {&Vorname, &Nachname, &Geburtsname, &Rufname,   &Kosename,
                        &Geburtsdatum, &Geburtszeit, &Geburtsort, &Praegeort, &Wohnort};
    if (i < 0 || i >= kTextCount)
        throw std::out_of_range("TNumeroskop::Text");
    return *texts[i];
}

const FString &TNumeroskop::Text(int i) const { return const_cast<TNumeroskop *>(this)->Text(i); }

void TNumeroskop::Assign(const TNumeroskop &other) {
    if (this == &other)
        return;
    ClearTitles();
    for (int i = 0; i < kTextCount; ++i)
        Text(i) = other.Text(i);
    for (const auto &title : other.m_titles)
        AddOrUpdateTitle(*title);
}

void TNumeroskop::ClearTitles() {
    m_byName.Clear();
    m_titles.clear();
}

void TNumeroskop::AddOrUpdateTitle(const TPT &title) {
    const THashKey key(title.Name);
    TPT *found = m_byName.Find(key);
    if (!found) {
        m_titles.push_back(std::make_unique<TPT>(title));
        found = m_titles.back().get();
        m_byName.Add(key, found);
    }
    found->Value = title.Value;
}

bool TNumeroskop::RenameTitle(const FString &oldName, const FString &newName, int32_t type) {
    TPT *title = m_byName.Find(THashKey(oldName));
    if (!title)
        return false;
    const TPT *other = m_byName.Find(THashKey(newName));
    if (other && other != title)
        return false;
    if (newName == oldName && type == title->Type)
        return false;
    m_byName.Remove(THashKey(oldName));
    if (type != title->Type)
        title->Value = FString();
    m_byName.Add(THashKey(newName), title);
    title->Name = newName;
    title->Type = type;
    return true;
}

bool TNumeroskop::HasTitle(const FString &name) const { return m_byName.Find(THashKey(name)) != nullptr; }

void TNumeroskop::DeleteTitle(int index) {
    if (index < 0 || index >= TitleCount())
        return;
    m_byName.Remove(THashKey(m_titles[static_cast<size_t>(index)]->Name));
    m_titles.erase(m_titles.begin() + index);
}

bool TNumeroskop::GetTitle(int index, TPT &title) const {
    if (index < 0 || index >= TitleCount())
        return false;
    title = *m_titles[static_cast<size_t>(index)];
    return true;
}

bool TNumeroskop::Equals(const TNumeroskop &other) const {
    for (int i = 0; i < kTextCount; ++i)
        if (!(Text(i) == other.Text(i)))
            return false;
    if (TitleCount() != other.TitleCount())
        return false;
    for (size_t i = 0; i < m_titles.size(); ++i)
        if (!(m_titles[i]->Name == other.m_titles[i]->Name) || !(m_titles[i]->Value == other.m_titles[i]->Value))
            return false;
    return true;
}

FString TNumeroskop::Key() const { return Vorname + Nachname + Geburtsname + Geburtsdatum; }

bool TNumeroskop::IsComplete() const {
    return !Vorname.IsEmpty() && !Nachname.IsEmpty() && !Geburtsort.IsEmpty() && !Wohnort.IsEmpty() &&
           Geburtsdatum.Length() == 10;
}
