#pragma once

// Small behaviours of the program's input fields, shared by every window.

#include <QString>
#include <functional>

class QLineEdit;

namespace LineEdits {

// The caret goes to the first position when the field gets the focus, and when it is clicked
// without selecting text.
void CaretToStartOnFocus(QLineEdit *edit);

// Typed characters for which accept() is false are discarded (control keys pass).
void FilterKeys(QLineEdit *edit, std::function<bool(QChar)> accept);

// Characters for which accept() is false never stay in the field, however they come: typed,
// pasted, dropped, from an input method or set by the program. Not for masked fields.
// accept() gives the same answer for a character every time: it is asked once per character.
// With fits: an edit after which fits() is false for the text is refused whole (the field keeps
// its text and emits inputRejected), nothing of it cut off.
void RestrictCharacters(QLineEdit *edit, std::function<bool(QChar)> accept,
                        std::function<bool(const QString &)> fits = {});

// A field for texts of thousands of characters stays light to type in, from `from` characters on:
// - the text is laid out without kerning and ligatures: the field shapes its whole line on every
//   key, twice, and for such a text that is most of a key's cost;
// - a released key does not have the field draw itself again: the key press has shown the caret,
//   and every drawing lays out the whole line once more.
// A shorter text keeps the font's full look and the field's own handling.
void EaseLongText(QLineEdit *edit, qsizetype from);

// A masked field's text with each blank character "_" read as a blank, so an untouched date
// reads "  .  .    ".
QString MaskedText(const QLineEdit *edit);
// Puts a text into a masked field, blanks staying blanks.
void SetMaskedText(QLineEdit *edit, const QString &text);

// Masks as written in the program ("99.99.9999;1;_") as Qt masks with "_" as the blank character.
QString QtMask(const QString &mask);

// Gives a field the mask (an empty mask removes it). A "9" is an optional digit, so a typed
// blank is taken there as the blank character: "12 345" can be typed into a number field.
void ApplyMask(QLineEdit *edit, const QString &mask);

} // namespace LineEdits
