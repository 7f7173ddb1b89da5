#include "engine/Rechenweg.h"

#include "engine/Dreiecke.h"
#include "engine/FormatedText.h"

namespace {

void Reduce(TRechenweg &r) {
    r.steps = {r.sum};
    for (long n = r.sum; n > 9;) {
        long next = 0;
        for (long m = n; m > 0; m /= 10)
            next += m % 10;
        r.steps.push_back(next);
        n = next;
    }
}

} // namespace

namespace {

// Each typed character with its letters and values; take says which letters count.
template <typename Take> void Characters(TRechenweg &r, const FString &text, Take take) {
    for (const char ch : text.View()) {
        TRechenweg::TCharacter c;
        c.typed = FString(&ch, 1);
        c.letters = NormalizeText(c.typed);
        for (const char letter : c.letters.View()) {
            const FString value = LetterValue(letter);
            c.values.push_back(value.IsEmpty() ? 0 : DigitValue(value[0]));
            c.taken.push_back(take(letter));
            if (c.taken.back())
                r.sum += c.values.back();
        }
        r.characters.push_back(std::move(c));
    }
}

} // namespace

TRechenweg TRechenweg::OfText(const FString &text) {
    TRechenweg r;
    r.source = text;
    Characters(r, text, [](char) { return true; });
    Reduce(r);
    TDreiecke pyramid;
    pyramid.SetText(text);
    r.chain = pyramid.Quersumme();
    r.rows = pyramid.Rows();
    r.goldenTriangle = pyramid.GoldenTriangle();
    return r;
}

TRechenweg TRechenweg::OfPart(const FString &name, TPart part) {
    if (part == TPart::Whole)
        return OfText(name);
    const TFormatedText formatted(name);
    TRechenweg r;
    r.part = part;
    if (part == TPart::Initials) {
        r.source = formatted.Initials();
        Characters(r, r.source, [](char) { return true; });
        Reduce(r);
        r.chain = formatted.InitialsNumber();
        TDreiecke pyramid;
        pyramid.SetText(r.source);
        r.rows = pyramid.Rows();
        r.goldenTriangle = pyramid.GoldenTriangle();
        return r;
    }
    r.source = name;
    const bool vowels = part == TPart::Vowels;
    Characters(r, name, [vowels](char letter) { return IsVowel(letter) == vowels; });
    Reduce(r);
    r.chain = vowels ? formatted.VowelNumber() : formatted.ConsonantNumber();
    return r;
}

TRechenweg TRechenweg::OfGroups(const FString &text, TKind kind) {
    TRechenweg r;
    r.kind = kind;
    const char *separator = kind == TKind::Datum ? "." : kind == TKind::Zeit ? ":" : " ";
    TDreiecke pyramid;
    pyramid.SetDigitGroups(text, FString(separator));
    const TSplit split(text, FString(separator));
    for (int g = 0; g < split.Count(); ++g) {
        const FString group(split[g]);
        long groupSum = 0;
        for (const char c : group.View())
            groupSum += DigitValue(c);
        r.sum += groupSum;
        r.groups.push_back(group);
        FString steps = group;
        for (FString part = group; part.Length() > 1;) {
            part = DigitSum(part, true);
            steps += " / ";
            steps += part;
        }
        r.groupChains.push_back(steps);
    }
    Reduce(r);
    r.chain = pyramid.Quersumme();
    r.rows = pyramid.Rows();
    r.goldenTriangle = pyramid.GoldenTriangle();
    return r;
}
