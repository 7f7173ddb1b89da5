/*
 * Turns RTF bytes into a QTextDocument in one pass: Load builds a TParser and runs it once. Run
 * reads a byte at a time and keeps a stack of TState, one entry per open group, so a closing brace
 * brings back the enclosing group's formatting. Control words change the top state, fill the
 * colour table or start a skipped destination. Visible text is gathered into a pending run, which
 * is written with the look it was gathered in when that look changes, at a paragraph break and at
 * the end.
 */
#include "platform/RtfReader.h"

#include <QColor>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <cctype>
#include <vector>

#include "platform/Codec.h"

namespace RtfReader {

namespace {

// Deeper groups are read as if they were at this depth: hostile input cannot eat memory.
constexpr size_t kMaxDepth = 256;

struct TState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;
    int color = 0;
    Qt::Alignment align = Qt::AlignLeft;
    bool skip = false; // inside a destination that is not shown
    bool colorTable = false;
    int unicodeSkip = 1;
};

class TParser {
public:
    // The document is emptied and undo is switched off before anything is written. The stack
    // starts with one state that Run never pops, so State() always has an entry. m_rtf is a
    // reference, so the bytes must outlive the parser.
    TParser(const QByteArray &rtf, QTextDocument *document) : m_rtf(rtf), m_cursor(document) {
        document->clear();
        document->setUndoRedoEnabled(false);
        m_cursor = QTextCursor(document);
        m_stack.push_back(TState{});
    }

    void Run() {
        while (m_pos < m_rtf.size()) {
            const char c = m_rtf[m_pos++];
            switch (c) {
            case '{':
                // Past kMaxDepth an opening brace only raises m_overflow: the deeper contents
                // change the deepest state, and their closing braces lower the counter first.
                if (m_stack.size() >= kMaxDepth) {
                    ++m_overflow;
                    continue;
                }
                // The skip flag is inherited, the colour-table mode is not: a ';' in a nested
                // group ends no colour.
                m_stack.push_back(m_stack.back());
                m_stack.back().colorTable = false;
                continue;
            case '}':
                // A brace that would close the outermost state is ignored, so unbalanced input
                // never empties the stack.
                if (m_overflow > 0)
                    --m_overflow;
                else if (m_stack.size() > 1)
                    m_stack.pop_back();
                break;
            case '\\': ControlWord(); break;
            case '\r':
            case '\n': break;
            default:
                if (State().colorTable) {
                    if (c == ';')
                        EndColor();
                } else if (!State().skip) {
                    if (m_pendingSkip > 0)
                        --m_pendingSkip;
                    else
                        Text(Codec::ToQ(FString(&c, 1)));
                }
                break;
            }
        }
        // The last paragraph gets the alignment in force at the end, even when it holds no text.
        Flush();
        FinishBlock();
    }

private:
    TState &State() { return m_stack.back(); }

    // A non-letter after the backslash is a control symbol. Otherwise up to 32 letters, an
    // optional '-' and digits form the word and its number, and one space after them is consumed
    // as a delimiter. Only nine digits count, so \fs1234567890 reads as 123456789 and fits an int.
    void ControlWord() {
        if (m_pos >= m_rtf.size())
            return;
        const char c = m_rtf[m_pos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            Symbol(c);
            return;
        }
        QByteArray word;
        while (m_pos < m_rtf.size() && std::isalpha(static_cast<unsigned char>(m_rtf[m_pos])) && word.size() < 32)
            word += m_rtf[m_pos++];
        bool hasNumber = false;
        bool negative = false;
        long number = 0;
        if (m_pos < m_rtf.size() && m_rtf[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        int digits = 0;
        while (m_pos < m_rtf.size() && std::isdigit(static_cast<unsigned char>(m_rtf[m_pos]))) {
            if (digits++ < 9)
                number = number * 10 + (m_rtf[m_pos] - '0');
            hasNumber = true;
            ++m_pos;
        }
        if (negative)
            number = -number;
        if (m_pos < m_rtf.size() && m_rtf[m_pos] == ' ')
            ++m_pos;
        Word(word, hasNumber, static_cast<int>(number));
    }

    // \~ gives U+00A0 and \_ gives a hyphen, and \* skips the group. \'xx reads two hex digits as
    // one byte; with fewer than two bytes left reading ends, and digits that do not parse are
    // consumed and give nothing.
    void Symbol(char c) {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            if (!State().skip)
                Text(QString(QLatin1Char(c)));
            break;
        case '~':
            if (!State().skip)
                Text(QString(QChar(0xA0)));
            break;
        case '_':
            if (!State().skip)
                Text(QStringLiteral("-"));
            break;
        case '*': State().skip = true; break;
        case '\'': {
            if (m_pos + 2 > m_rtf.size()) {
                m_pos = m_rtf.size();
                return;
            }
            bool ok = false;
            const int value = m_rtf.mid(m_pos, 2).toInt(&ok, 16);
            m_pos += 2;
            if (!ok || State().skip)
                return;
            if (m_pendingSkip > 0) {
                --m_pendingSkip;
                return;
            }
            const char byte = static_cast<char>(value);
            Text(Codec::ToQ(FString(&byte, 1)));
            break;
        }
        case '\r':
        case '\n':
            if (!State().skip)
                Paragraph();
            break;
        default: break;
        }
    }

    void Word(const QByteArray &word, bool hasNumber, int n) {
        TState &s = State();
        static const char *const kDestinations[] = {
            "fonttbl",   "stylesheet",        "info",    "pict",      "header",   "footer",    "headerl",
            "headerr",   "footerl",           "footerr", "footnote",  "field",    "fldinst",   "object",
            "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "themedata", "latentstyles"};
        for (const char *d : kDestinations)
            if (word == d) {
                s.skip = true;
                return;
            }
        if (word == "colortbl") {
            s.colorTable = true;
            s.skip = true;
            m_colors.clear();
            m_color = {};
            return;
        }
        if (s.colorTable) {
            const int v = qBound(0, n, 255);
            if (word == "red")
                m_color.setRed(v), m_colorSet = true;
            else if (word == "green")
                m_color.setGreen(v), m_colorSet = true;
            else if (word == "blue")
                m_color.setBlue(v), m_colorSet = true;
            return;
        }
        if (word == "par" || word == "line") {
            if (!s.skip)
                Paragraph();
        } else if (word == "pard") {
            s.align = Qt::AlignLeft;
        } else if (word == "qc") {
            s.align = Qt::AlignHCenter;
        } else if (word == "qr") {
            s.align = Qt::AlignRight;
        } else if (word == "qj") {
            s.align = Qt::AlignJustify;
        } else if (word == "ql") {
            s.align = Qt::AlignLeft;
        } else if (word == "b") {
            s.bold = !hasNumber || n != 0;
        } else if (word == "i") {
            s.italic = !hasNumber || n != 0;
        } else if (word == "ul") {
            s.underline = !hasNumber || n != 0;
        } else if (word == "ulnone") {
            s.underline = false;
        } else if (word == "plain") {
            s.bold = s.italic = s.underline = false;
            s.halfPoints = 24;
            s.color = 0;
        } else if (word == "fs") {
            if (hasNumber && n > 0)
                s.halfPoints = qBound(4, n, 400);
        } else if (word == "cf") {
            s.color = hasNumber ? n : 0;
        } else if (word == "tab") {
            if (!s.skip)
                Text(QStringLiteral("\t"));
        } else if (word == "uc") {
            s.unicodeSkip = hasNumber ? qBound(0, n, 8) : 1;
        } else if (word == "u") {
            if (hasNumber && !s.skip) {
                Text(QString(QChar(static_cast<char16_t>(n < 0 ? n + 65536 : n))));
                m_pendingSkip = s.unicodeSkip;
            }
        }
    }

    // An entry without any component is stored as an invalid colour, which keeps later indexes
    // right. {\colortbl;\red255\green0\blue0;} gives an invalid entry 0 and red as entry 1, which
    // \cf1 selects.
    void EndColor() {
        m_colors.push_back(m_colorSet ? m_color : QColor());
        m_color = {};
        m_colorSet = false;
    }

    void ApplyBlockFormat() {
        QTextBlockFormat block = m_cursor.blockFormat();
        if (block.alignment() != State().align) {
            block.setAlignment(State().align);
            m_cursor.setBlockFormat(block);
        }
    }

    // Foreground is set only for indexes 1 and up that name a valid table entry; others keep the
    // document's default.
    QTextCharFormat Format() {
        const TState &s = State();
        QTextCharFormat format;
        format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(s.italic);
        format.setFontUnderline(s.underline);
        format.setFontPointSize(s.halfPoints / 2.0);
        if (s.color > 0 && s.color < static_cast<int>(m_colors.size()) &&
            m_colors[static_cast<size_t>(s.color)].isValid())
            format.setForeground(m_colors[static_cast<size_t>(s.color)]);
        return format;
    }

    // Text is gathered and inserted a run at a time: one insertion per character costs the
    // document time that grows with its length.
    void Text(const QString &text) {
        if (!m_pending.isEmpty() && !SameLook(m_pendingState, State()))
            Flush();
        if (m_pending.isEmpty())
            m_pendingState = State();
        m_pending += text;
    }

    static bool SameLook(const TState &a, const TState &b) {
        return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.halfPoints == b.halfPoints &&
               a.color == b.color && a.align == b.align;
    }

    // The top state is swapped for the run's own and then restored: a \b0 read before the flush
    // must not change text gathered earlier.
    void Flush() {
        if (m_pending.isEmpty())
            return;
        const TState current = State();
        State() = m_pendingState;
        ApplyBlockFormat();
        m_cursor.insertText(m_pending, Format());
        State() = current;
        m_pending.clear();
    }

    void Paragraph() {
        Flush();
        ApplyBlockFormat();
        // An empty paragraph is as high as the font in force where it ends.
        if (m_cursor.block().length() <= 1)
            m_cursor.setBlockCharFormat(Format());
        m_cursor.insertBlock();
    }

    void FinishBlock() { ApplyBlockFormat(); }

    const QByteArray &m_rtf;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    std::vector<TState> m_stack;
    std::vector<QColor> m_colors;
    QColor m_color;
    bool m_colorSet = false;
    int m_pendingSkip = 0;
    size_t m_overflow = 0;
    QString m_pending;
    TState m_pendingState;
};

} // namespace

void Load(const QByteArray &rtf, QTextDocument *document) {
    TParser parser(rtf, document);
    parser.Run();
}

} // namespace RtfReader
