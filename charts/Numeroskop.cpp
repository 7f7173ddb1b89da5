#include "charts/Numeroskop.h"

#include <stdexcept>
#include <string>

TNumeroskop::TNumeroskop() : m_byName(kTitleBuckets, false) {}

TNumeroskop::TNumeroskop(const TNumeroskop &other) : m_byName(kTitleBuckets, false) {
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
    for (const auto &title : other.m_titles)
        AddOrUpdateTitle(*title);
}

void TNumeroskop::ClearTitles() {
    m_byName.Clear();
    m_titles.clear();
}

void TNumeroskop::AddOrUpdateTitle(const TPT &title) {
    AddOrUpdateTitle(TPT(title));
}

void TNumeroskop::AddOrUpdateTitle(TPT &&title) {
    const THashKey key(title.Name);
    if (TPT *found = m_byName.Find(key)) {
        found->Value = std::move(title.Value);
        return;
    }
    m_titles.push_back(std::make_unique<TPT>(std::move(title)));
    m_byName.Add(key, m_titles.back().get());
}

bool TNumeroskop::RenameTitle(const FString &oldName, const FString &newName, TTitleType type) {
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

bool TNumeroskop::HasTitle(const FString &name) const {
    return m_byName.Find(THashKey(name)) != nullptr;
}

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

FString TNumeroskop::Key() const {
    FString key;
    std::string bytes;
    bytes.reserve(Vorname.Length() + Nachname.Length() + Geburtsname.Length() + Geburtsdatum.Length());
    for (const FString *part : {&Vorname, &Nachname, &Geburtsname, &Geburtsdatum})
        bytes.append(part->View());
    key.Assign(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return key;
}

bool TNumeroskop::IsComplete() const {
    return !Vorname.IsEmpty() && !Nachname.IsEmpty() && !Geburtsort.IsEmpty() && !Wohnort.IsEmpty() &&
           Geburtsdatum.Length() == 10;
}
