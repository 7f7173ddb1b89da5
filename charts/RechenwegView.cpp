#include "charts/RechenwegView.h"

#include <QTextBrowser>
#include <QVBoxLayout>

#include "engine/FormatedText.h"
#include "platform/Codec.h"

namespace {

QString Html(const QString &text) {
    return text.toHtmlEscaped();
}

QString Steps(const std::vector<long> &steps) {
    QStringList parts;
    for (long s : steps)
        parts << QString::number(s);
    return parts.join(QStringLiteral(" → "));
}

// What the sum adds: the values of the letters counted, or every digit of the groups.
QStringList Addends(const TRechenweg &r) {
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

} // namespace

TRechenwegView::TRechenwegView(QWidget *parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("RechenwegView"));
    // The typing stays in the editor, which the window follows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Rechenweg"));
    resize(420, 520);
    Text = new QTextBrowser(this);
    Text->setObjectName(QStringLiteral("Text"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Text);
}

QString TRechenwegView::PlainText() const {
    return Text->toPlainText();
}

void TRechenwegView::ShowPath(const QString &caption, const FString &text, TRechenweg::TKind kind,
                              TRechenweg::TPart part) {
    setWindowTitle(QStringLiteral("Rechenweg: ") + caption);
    QString html = QStringLiteral("<h3>") + Html(caption) + QStringLiteral("</h3>");
    if (text.Trimmed().IsEmpty()) {
        Text->setHtml(html + QStringLiteral("<p>Diese Zeile wird nicht aus einem eigenen Text berechnet.</p>"));
        return;
    }
    const TRechenweg r = TRechenweg::Of(text.Trimmed(), kind, part);
    html += QStringLiteral("<p><b>") + Html(Codec::ToQ(text.Trimmed())) + QStringLiteral("</b></p>");
    switch (part) {
    case TRechenweg::TPart::Consonants:
        html += QStringLiteral("<p>Gezählt werden die Konsonanten: alle Buchstaben außer A, E, I, O und U "
                               "(die übrigen stehen grau in Klammern).</p>");
        break;
    case TRechenweg::TPart::Vowels:
        html += QStringLiteral("<p>Gezählt werden die Vokale A, E, I, O und U "
                               "(die übrigen Buchstaben stehen grau in Klammern).</p>");
        break;
    case TRechenweg::TPart::Initials:
        html += QStringLiteral("<p>Gezählt werden die Anfangsbuchstaben der Wörter: <b>") + Html(Codec::ToQ(r.source)) +
                QStringLiteral("</b></p>");
        break;
    case TRechenweg::TPart::Whole: break;
    }
    if (kind == TRechenweg::TKind::Text) {
        html += QStringLiteral("<table border=1 cellpadding=3 cellspacing=0>"
                               "<tr><th>Zeichen</th><th>zählt als</th><th>Wert</th></tr>");
        for (const auto &c : r.characters) {
            QStringList values;
            for (size_t i = 0; i < c.values.size(); ++i) {
                const QString v = QString::number(c.values[i]);
                const bool taken = i >= c.taken.size() || c.taken[i];
                values << (taken ? v : QStringLiteral("<span style=\"color:#999999\">(%1)</span>").arg(v));
            }
            html += QStringLiteral("<tr><td align=center>%1</td><td align=center>%2</td><td>%3</td></tr>")
                        .arg(Html(Codec::ToQ(c.typed)),
                             c.letters.IsEmpty() ? QStringLiteral("–") : Html(Codec::ToQ(c.letters)),
                             c.values.empty() ? QStringLiteral("entfällt") : values.join(QStringLiteral(" + ")));
        }
        html += QStringLiteral("</table>");
    } else {
        html += QStringLiteral("<p>");
        for (const FString &chain : r.groupChains)
            html +=
                Html(Codec::ToQ(chain)).replace(QStringLiteral(" / "), QStringLiteral(" → ")) + QStringLiteral("<br>");
        html += QStringLiteral("</p>");
    }
    html += QStringLiteral("<p>Summe: ") + Addends(r).join(QStringLiteral(" + ")) + QStringLiteral(" = ") +
            QString::number(r.sum) + QStringLiteral("<br>Quersumme: ") + Steps(r.steps) + QStringLiteral(" (") +
            Html(Codec::ToQ(r.chain)) + QStringLiteral(")</p>");
    if (r.rows.empty() && r.pyramidRows > 0)
        html += QStringLiteral("<p>Die Pyramide hat %1 Reihen; sie steht im Fenster der Mischfeld-Pyramide.</p>"
                               "<p>Goldenes Dreieck: ")
                    .arg(r.pyramidRows) +
                Html(Codec::ToQ(FormatTriangle(r.goldenTriangle))) + QStringLiteral("</p>");
    if (!r.rows.empty()) {
        html += QStringLiteral("<p>Pyramide:</p><pre>");
        for (size_t i = 0; i < r.rows.size(); ++i) {
            QString row;
            for (const char c : r.rows[i].View())
                row += QLatin1Char(c) + QStringLiteral(" ");
            html += QString(static_cast<qsizetype>(i), u' ') + row.trimmed() + u'\n';
        }
        html += QStringLiteral("</pre><p>Goldenes Dreieck: ") + Html(Codec::ToQ(FormatTriangle(r.goldenTriangle))) +
                QStringLiteral("</p>");
    }
    Text->setHtml(html);
}

namespace {

// Parts joined into lines of at most `per` parts, the first with the label, the rest indented
// under it: a long text's letters and sum stay printable page by page.
QStringList Chunked(const QString &label, const QStringList &parts, const QString &separator, const QString &tail,
                    qsizetype per = 24) {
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

QStringList TRechenwegView::Lines(const QString &caption, const FString &text, TRechenweg::TKind kind,
                                  TRechenweg::TPart part) {
    const FString trimmed = text.Trimmed();
    if (trimmed.IsEmpty())
        return {};
    const TRechenweg r = TRechenweg::Of(trimmed, kind, part);
    static const char *const kParts[] = {"", " (Konsonanten)", " (Vokale)", " (Anfangsbuchstaben)"};
    QStringList lines{caption + QString::fromUtf8(kParts[static_cast<int>(part)]) + QStringLiteral(": ") +
                      Codec::ToQ(part == TRechenweg::TPart::Initials ? r.source : trimmed)};
    if (kind == TRechenweg::TKind::Text) {
        QStringList letters;
        for (const auto &c : r.characters)
            for (size_t i = 0; i < c.values.size(); ++i) {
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
        lines << QStringLiteral("    Gruppen: ") + groups.join(QStringLiteral("; "));
    }
    lines << Chunked(QStringLiteral("Summe: "), Addends(r), QStringLiteral(" + "),
                     QStringLiteral(" = ") + QString::number(r.sum));
    lines << QStringLiteral("    Quersumme: ") + Steps(r.steps) + QStringLiteral(" (") + Codec::ToQ(r.chain) +
                 QStringLiteral(")");
    if (!r.goldenTriangle.IsEmpty())
        lines << QStringLiteral("    Goldenes Dreieck: ") + Codec::ToQ(FormatTriangle(r.goldenTriangle));
    return lines;
}
