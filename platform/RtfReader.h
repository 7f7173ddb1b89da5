#pragma once

// A small reader for the rich text the program ships: groups, paragraphs, bold, italic,
// underline, font sizes, the colour table, centred paragraphs, \'xx in code page 1252 and \uN.
// Whatever it does not know it skips; broken input (unbalanced braces, cut escapes) never
// makes it crash or hang.

#include <QByteArray>

class QTextDocument;

namespace RtfReader {

void Load(const QByteArray &rtf, QTextDocument *document);

} // namespace RtfReader
