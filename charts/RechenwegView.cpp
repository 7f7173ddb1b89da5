/*
 * Explains how one grid row's number was reached: as HTML in a non-activating tool window, and as
 * plain indented lines for printing. Both paths ask TRechenweg::Of for the text, kind and part,
 * then lay out its characters or digit groups, the addends, the sum and the reduction steps, plus
 * the pyramid and golden triangle where they exist. Date rows go to ShowDateRow; there an
 * incomplete date or the sign row gives only an explaining sentence. The helpers here are shared
 * by ShowPath, ShowDateRow and Lines.
 */
#include "charts/RechenwegView.h"

#include <QTextBrowser>
#include <QVBoxLayout>

#include "engine/FormatedText.h"
#include "platform/Codec.h"

namespace {

// Every user text and chain passes through this before it goes into HTML.
QString Html(const QString &text) {
    return text.toHtmlEscaped();
}

// The steps {29, 11, 2} become "29 → 11 → 2".
QString Steps(const std::vector<long> &steps) {
    QStringList parts;
    for (long s : steps)
        parts << QString::number(s);
    return parts.join(QStringLiteral(" → "));
}

// What the sum adds: the values of the letters counted, or every digit of the groups.
QStringList Addends(const TRechenweg &r) {
    // A value counts when taken has no entry for it or its entry is true. Each group adds every
    // digit, so the group "1987" adds 1 + 9 + 8 + 7.
    QStringList addends;
    for (const auto &c : r.characters)
        for (size_t i = 0; i < c.values.size(); ++i)
            if (i >= c.taken.size() || c.taken[i])
                addends << QString::number(c.values[i]);
    for (const FString &group : r.groups)
        for (const char c : group.View())
            addends << QString::number(DigitValue(c));
    return addends;
}

using TKind = TRechenweg::TKind;

// What a row from the birth date counts, said before its figures.
QString DateRowMeaning(TKind kind) {
    switch (kind) {
    case TKind::Schicksal:
        return QStringLiteral("Die Schicksalszahl ist die Quersumme aller Ziffern des Geburtsdatums.");
    case TKind::Tag: return QStringLiteral("Die GeburtsTAGszahl ist die Quersumme des Tages.");
    case TKind::Monat: return QStringLiteral("Die GeburtsMONATszahl ist die Quersumme des Monats.");
    case TKind::Jahr: return QStringLiteral("Die GeburtsJAHRESzahl ist die Quersumme des Jahres.");
    case TKind::Sternzeichen: return QStringLiteral("Das Sternzeichen folgt aus Tag und Monat der Geburt.");
    // Non-date kinds have no sentence.
    default: return {};
    }
}

QString GroupLabel(TKind kind) {
    switch (kind) {
    case TKind::Tag: return QStringLiteral("Tag: ");
    case TKind::Monat: return QStringLiteral("Monat: ");
    case TKind::Jahr: return QStringLiteral("Jahr: ");
    case TKind::Schicksal: return QStringLiteral("Tag, Monat und Jahr: ");
    // Every other kind is labelled "Gruppen: ".
    default: return QStringLiteral("Gruppen: ");
    }
}

// Shared by the HTML view and the printed lines.
const QString kIncomplete = QStringLiteral("Das Geburtsdatum ist unvollständig; diese Zeile wird aus dem vollständigen "
                                           "Geburtsdatum (TT.MM.JJJJ) berechnet.");

// The sign's line: its name and days, or that no sign has this day.
QString SignLine(const TRechenweg &r) {
    // An empty sign means no sign fits the day. Otherwise the date's first six characters are
    // quoted, which is "TT.MM." for a full TT.MM.JJJJ date.
    if (r.sign.IsEmpty())
        return QStringLiteral("Zu diesem Tag gibt es kein Sternzeichen.");
    return QStringLiteral("Geburtstag ") + Codec::ToQ(r.date.SubStr(0, 6)) + QStringLiteral(": ") + Codec::ToQ(r.sign) +
           QStringLiteral(" (") + Codec::ToQ(r.signRange) + QStringLiteral(")");
}

} // namespace

// Opened as a tool window of its parent.
TRechenwegView::TRechenwegView(QWidget *parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("RechenwegView"));
    // The typing stays in the editor, which the window follows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Rechenweg"));
    resize(420, 520);
    Text = new QTextBrowser(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Text);
}

// The browser's current content with the markup removed.
QString TRechenwegView::PlainText() const {
    return Text->toPlainText();
}

namespace {

// What a name row counts of the name, said before its letters.
QString PartHtml(TRechenweg::TPart part, const TRechenweg &r) {
    // A whole-text row gets no sentence.
    switch (part) {
    case TRechenweg::TPart::Consonants:
        return QStringLiteral("<p>Gezählt werden die Konsonanten: alle Buchstaben außer A, E, I, O und U "
                              "(die übrigen stehen grau in Klammern).</p>");
    case TRechenweg::TPart::Vowels:
        return QStringLiteral("<p>Gezählt werden die Vokale A, E, I, O und U "
                              "(die übrigen Buchstaben stehen grau in Klammern).</p>");
    case TRechenweg::TPart::Initials:
        return QStringLiteral("<p>Gezählt werden die Anfangsbuchstaben der Wörter: <b>") + Html(Codec::ToQ(r.source)) +
               QStringLiteral("</b></p>");
    case TRechenweg::TPart::Whole: break;
    }
    return {};
}

// Each character with what it counts as and its values, those not counted grey.
QString CharactersHtml(const TRechenweg &r) {
    // Uncounted values appear grey in parentheses; a character with no values shows "entfällt",
    // and one with no letters shows a dash.
    QString html = QStringLiteral("<table border=1 cellpadding=3 cellspacing=0>"
                                  "<tr><th>Zeichen</th><th>zählt als</th><th>Wert</th></tr>");
    for (const auto &c : r.characters) {
        QStringList values;
        for (size_t i = 0; i < c.values.size(); ++i) {
            const QString v = QString::number(c.values[i]);
            const bool taken = i >= c.taken.size() || c.taken[i];
            values << (taken ? v : QStringLiteral("<span style=\"color:#999999\">(%1)</span>").arg(v));
        }
        html +=
            QStringLiteral("<tr><td align=center>%1</td><td align=center>%2</td><td>%3</td></tr>")
                .arg(Html(Codec::ToQ(c.typed)), c.letters.IsEmpty() ? QStringLiteral("–") : Html(Codec::ToQ(c.letters)),
                     c.values.empty() ? QStringLiteral("entfällt") : values.join(QStringLiteral(" + ")));
    }
    return html + QStringLiteral("</table>");
}

// Chains are escaped first, then " / " becomes an arrow; escaping leaves " / " unchanged.
QString GroupsHtml(const TRechenweg &r) {
    QString html = QStringLiteral("<p>");
    for (const FString &chain : r.groupChains)
        html += Html(Codec::ToQ(chain)).replace(QStringLiteral(" / "), QStringLiteral(" → ")) + QStringLiteral("<br>");
    return html + QStringLiteral("</p>");
}

// The pyramid's rows and its golden triangle; of a long pyramid only how many rows it has.
QString PyramidHtml(const TRechenweg &r) {
    // With no rows and pyramidRows at 0, nothing is shown, not even the triangle. With no rows but
    // a positive count, only the row count and the triangle are shown.
    const QString triangle = QStringLiteral("<p>Goldenes Dreieck: ") +
                             Html(Codec::ToQ(FormatTriangle(r.goldenTriangle))) + QStringLiteral("</p>");
    if (r.rows.empty())
        return r.pyramidRows == 0
                   ? QString()
                   : QStringLiteral("<p>Die Pyramide hat %1 Reihen; sie steht im Fenster der Mischfeld-Pyramide.</p>")
                             .arg(r.pyramidRows) +
                         triangle;
    QString html = QStringLiteral("<p>Pyramide:</p><pre>");
    for (size_t i = 0; i < r.rows.size(); ++i) {
        QString row;
        for (const char c : r.rows[i].View())
            row += QLatin1Char(c) + QStringLiteral(" ");
        // Row i is indented by i blanks and its characters are spaced, so row 2 "123" becomes "  1
        // 2 3".
        html += QString(static_cast<qsizetype>(i), u' ') + row.trimmed() + u'\n';
    }
    return html + QStringLiteral("</pre>") + triangle;
}

} // namespace

void TRechenwegView::ShowPath(const QString &caption, const FString &text, TRechenweg::TKind kind,
                              TRechenweg::TPart part) {
    setWindowTitle(QStringLiteral("Rechenweg: ") + caption);
    QString html = QStringLiteral("<h3>") + Html(caption) + QStringLiteral("</h3>");
    // Date rows are computed from the text as given, without a part.
    if (TRechenweg::IsDateRow(kind)) {
        ShowDateRow(html, TRechenweg::Of(text, kind));
        return;
    }
    // A blank text has no path to show, only this sentence.
    if (text.Trimmed().IsEmpty()) {
        Text->setHtml(html + QStringLiteral("<p>Diese Zeile wird nicht aus einem eigenen Text berechnet.</p>"));
        return;
    }
    // The trimmed text is used both for the computation and for the bold line.
    const TRechenweg r = TRechenweg::Of(text.Trimmed(), kind, part);
    html += QStringLiteral("<p><b>") + Html(Codec::ToQ(text.Trimmed())) + QStringLiteral("</b></p>") +
            PartHtml(part, r) + (kind == TRechenweg::TKind::Text ? CharactersHtml(r) : GroupsHtml(r));
    html += QStringLiteral("<p>Summe: ") + Addends(r).join(QStringLiteral(" + ")) + QStringLiteral(" = ") +
            QString::number(r.sum) + QStringLiteral("<br>Quersumme: ") + Steps(r.steps) + QStringLiteral(" (") +
            Html(Codec::ToQ(r.chain)) + QStringLiteral(")</p>") + PyramidHtml(r);
    Text->setHtml(html);
}

// Receives the heading built so far. An incomplete date or the sign row ends after one
// explanation.
void TRechenwegView::ShowDateRow(QString html, const TRechenweg &r) {
    if (r.incomplete) {
        Text->setHtml(html + QStringLiteral("<p>") + Html(kIncomplete) + QStringLiteral("</p>"));
        return;
    }
    html += QStringLiteral("<p><b>") + Html(Codec::ToQ(r.date)) + QStringLiteral("</b></p><p>") +
            Html(DateRowMeaning(r.kind)) + QStringLiteral("</p>");
    if (r.kind == TKind::Sternzeichen) {
        Text->setHtml(html + QStringLiteral("<p>") + Html(SignLine(r)) + QStringLiteral("</p>"));
        return;
    }
    QStringList groups;
    for (const FString &chain : r.groupChains)
        groups << Html(Codec::ToQ(chain)).replace(QStringLiteral(" / "), QStringLiteral(" → "));
    html += QStringLiteral("<p>") + GroupLabel(r.kind) + QStringLiteral("<br>") + groups.join(QStringLiteral("<br>")) +
            QStringLiteral("</p><p>Summe: ") + Addends(r).join(QStringLiteral(" + ")) + QStringLiteral(" = ") +
            QString::number(r.sum) + QStringLiteral("<br>Quersumme: ") + Steps(r.steps) + QStringLiteral(" (") +
            Html(Codec::ToQ(r.chain)) + QStringLiteral(")</p>");
    Text->setHtml(html);
}

namespace {

// Parts joined into lines of at most `per` parts, the first with the label, the rest indented
// under it: a long text's letters and sum stay printable page by page.
QStringList Chunked(const QString &label, const QStringList &parts, const QString &separator, const QString &tail,
                    qsizetype per = 24) {
    // The loop runs at least once, so an empty list still gives one line carrying the label and
    // the tail. Continuation lines are indented by the label's length plus 4. A line followed by
    // more gets the trimmed separator at its end: with 30 parts, the first line holds 24 parts and
    // ends in "+", and the second holds 6 parts plus the tail.
    QStringList lines;
    for (qsizetype at = 0; at < parts.size() || lines.isEmpty(); at += per) {
        QString line = (lines.isEmpty() ? QStringLiteral("    ") + label : QString(label.size() + 4, u' ')) +
                       parts.mid(at, per).join(separator);
        if (at + per < parts.size())
            line += separator.trimmed();
        lines << line;
    }
    lines.last() += tail;
    return lines;
}

} // namespace

// A blank text gives no lines, date rows included. The Sternzeichen row and incomplete dates give
// only a caption line and one sentence.
QStringList TRechenwegView::Lines(const QString &caption, const FString &text, TRechenweg::TKind kind,
                                  TRechenweg::TPart part) {
    const FString trimmed = text.Trimmed();
    if (trimmed.IsEmpty())
        return {};
    const TRechenweg r = TRechenweg::Of(trimmed, kind, part);
    if (TRechenweg::IsDateRow(kind) && (r.incomplete || kind == TKind::Sternzeichen)) {
        QString said(4, u' ');
        said.append(r.incomplete ? kIncomplete : SignLine(r));
        return {caption + QStringLiteral(": ") + Codec::ToQ(trimmed), said};
    }
    static const char *const kParts[] = {"", " (Konsonanten)", " (Vokale)", " (Anfangsbuchstaben)"};
    // The suffix is picked by the numeric value of part. For initials the line shows r.source
    // instead of the typed text.
    QStringList lines{caption + QString::fromUtf8(kParts[static_cast<int>(part)]) + QStringLiteral(": ") +
                      Codec::ToQ(part == TRechenweg::TPart::Initials ? r.source : trimmed)};
    if (kind == TRechenweg::TKind::Text) {
        QStringList letters;
        for (const auto &c : r.characters)
            for (size_t i = 0; i < c.values.size(); ++i) {
                // Each value is paired with the letter at the same index; an uncounted one is
                // wrapped, for example "(A 1)".
                const QString one =
                    QString(QLatin1Char(c.letters[static_cast<uint32_t>(i)])) + u' ' + QString::number(c.values[i]);
                const bool taken = i >= c.taken.size() || c.taken[i];
                letters << (taken ? one : u'(' + one + u')');
            }
        lines << Chunked(QStringLiteral("Buchstaben: "), letters, QStringLiteral(", "), QString());
    } else {
        QStringList groups;
        for (const FString &chain : r.groupChains)
            groups << Codec::ToQ(chain).replace(QStringLiteral(" / "), QStringLiteral(" → "));
        QString line(4, u' ');
        line.append(GroupLabel(kind));
        line.append(groups.join(QStringLiteral("; ")));
        lines << line;
    }
    lines << Chunked(QStringLiteral("Summe: "), Addends(r), QStringLiteral(" + "),
                     QStringLiteral(" = ") + QString::number(r.sum));
    lines << QStringLiteral("    Quersumme: ") + Steps(r.steps) + QStringLiteral(" (") + Codec::ToQ(r.chain) +
                 QStringLiteral(")");
    // The triangle line is added only when a triangle exists.
    if (!r.goldenTriangle.IsEmpty())
        lines << QStringLiteral("    Goldenes Dreieck: ") + Codec::ToQ(FormatTriangle(r.goldenTriangle));
    return lines;
}
