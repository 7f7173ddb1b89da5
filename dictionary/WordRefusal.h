#pragma once

// What the user is told when a word store refuses a text: the dictionary a word, the pyramid
// store a pyramid's text.

#include <QString>

#include "dictionary/Woerterbuch.h"

class QWidget;

namespace WordRefusal {

enum class TStore { Woerterbuch, Pyramiden };

// Why the text cannot be stored, in German; empty for TRefusal::None.
QString Text(TWoerterbuch::TRefusal refusal, const QString &text, TStore store);
// The reason in a few words, for a list of refused texts.
QString Reason(TWoerterbuch::TRefusal refusal, const QString &text);
// Shows that reason with an information icon. False (nothing shown) for TRefusal::None.
bool Show(QWidget *parent, const QString &caption, TWoerterbuch::TRefusal refusal, const QString &text, TStore store);

} // namespace WordRefusal
