/*
 * Paints a paged chart report from named data connections onto a printer-like device. Render
 * groups each chart's connections by Name(), and TPageWriter then draws a heading, framed column
 * headings and one framed row per data row. Pages break above a footer band, and each continued
 * page repeats a heading and the column headings. Appendix connections follow from new pages, and
 * a separate path draws a list of name proposals instead of a table. TPageWriter keeps the running
 * vertical position m_y and a page count; every page change goes through NewPage, which paints the
 * old page's footer first. TChartPages owns the grids and connections whose pointers it hands to
 * Render.
 */
#include "charts/Report.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QPagedPaintDevice>
#include <QPageSize>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <array>
#include <map>

#include "app/VersionsInfo.h"
#include "charts/NumeroskopRechnung.h"
#include "platform/Codec.h"
#include "platform/Look.h"

namespace {

// Family requested for every table and heading font; TMetrics::Font adds its fallback family only
// for exactly this value.
const QString kArial = QStringLiteral("Arial");

// Field names of a "Daten" row in column order: TGridConnection::Value maps a field's index here
// to the grid column, and Render reads a row's cells in this order, so reordering moves data
// between printed columns.
const char *const kDatenFields[] = {"Titel", "PersoenlicheDaten", "Quersumme", "GDreieck"};

// Value ignores the row, so the field alone picks the text; Footer asks rows 0 and 1 with fixed
// field names.
class TFussnote final : public TReportConnection {
public:
    QString Name() const override { return QStringLiteral("Fussnote"); }
    QStringList Fields() const override { return {QStringLiteral("Fussnote"), QStringLiteral("Hyperlink")}; }
    int RowCount() const override { return 2; }
    QString Value(int, const QString &field) const override {
        return field == QLatin1String("Fussnote")    ? TReport::Footer()
               : field == QLatin1String("Hyperlink") ? TReport::Hyperlink()
                                                     : QString();
    }
};

// One shared instance, handed out by TReport::Fussnote and read by every page's footer.
const TFussnote kFussnote;

// Everything is measured in device pixels; sizes are given in millimetres and points.
struct TMetrics {
    // Only the vertical dpi is kept, and both Mm and Font use it; at 300 dpi, Mm(12) =
    // round(12*300/25.4) = 142 pixels.
    explicit TMetrics(const QPagedPaintDevice &device) : dpi(device.logicalDpiY()) {}
    int Mm(double mm) const { return qRound(mm * dpi / 25.4); }
    QFont Font(const QString &family, double points, bool bold = false, bool italic = false) const {
        QFont font(family);
        // Liberation Sans has Arial's widths, so the page is laid out as with Arial.
        if (family == kArial)
            font.setFamilies({kArial, QStringLiteral("Liberation Sans")});
        // Points to pixels at 72 points per inch: 9.5 pt at 300 dpi gives round(39.58) = 40 px;
        // qMax keeps at least one pixel.
        font.setPixelSize(qMax(1, qRound(points * dpi / 72.0)));
        font.setBold(bold);
        font.setItalic(italic);
        return font;
    }
    int dpi;
};

class TPageWriter {
public:
    // All drawing uses coordinates from 0,0 within the paint rect's size; with a width of 2000 px
    // the column edges are 0, 600, 1280, 1640 and 2000.
    TPageWriter(QPagedPaintDevice &device, QPainter &painter)
        : m_device(device), m_painter(painter), m_metrics(device),
          m_area(QPoint(0, 0), device.pageLayout().paintRectPixels(device.logicalDpiX()).size()) {
        const int width = m_area.width();
        // Caption, data, Quersumme, golden triangle.
        m_columns = {0, width * 30 / 100, width * 64 / 100, width * 82 / 100, width};
        m_text = m_metrics.Font(kArial, 9.5);
        m_bold = m_metrics.Font(kArial, 9.5, true);
        m_wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    // The first chart draws on the device's current page with no footer before it; later charts
    // close the previous page, footer included, through NewPage.
    void StartChart(const QString &heading, bool firstOfAll) {
        if (!firstOfAll)
            NewPage();
        else
            StartPage();
        m_heading = heading;
        // The heading font shrinks only when one word of the heading is wider than the page; the
        // bounding rect, with the same rect and options, gives the wrapped height that m_y
        // advances by.
        m_painter.setFont(FittingFont(m_metrics.Font(kArial, 16, true, true), heading, m_area.width()));
        const QRect headingRect(0, m_y, m_area.width(), m_area.height());
        QRectF used;
        m_painter.drawText(QRectF(headingRect), heading, Option(Qt::AlignLeft | Qt::AlignTop));
        used = m_painter.boundingRect(QRectF(headingRect), heading, Option(Qt::AlignLeft | Qt::AlignTop));
        m_y += qCeil(used.height()) + m_metrics.Mm(4);
        ColumnHeadings();
    }

    // Two passes: first each cell's wrapped height is measured in its fitted font against an
    // unbounded height and the tallest is kept, then the whole row moves to a new page if it would
    // reach the footer band, so a row's boxes are never split.
    void Row(const QStringList &cells) {
        m_painter.setFont(m_text);
        const int padding = m_metrics.Mm(1.2);
        // Minimum row height is one text line plus padding, even when every cell is empty.
        int height = m_painter.fontMetrics().height() + 2 * padding;
        std::array<QFont, 4> fonts;
        for (int c = 0; c < 4; ++c) {
            const QRectF room(0, 0, m_columns[c + 1] - m_columns[c] - 2 * padding, 1e6);
            fonts[c] = CellFont(cells.value(c), room.width());
            m_painter.setFont(fonts[c]);
            height = qMax(height, qCeil(m_painter.boundingRect(room, cells.value(c), Option(Qt::AlignLeft)).height()) +
                                      2 * padding);
        }
        if (m_y + height > FooterTop()) {
            NewPage();
            ContinuationHeading();
            ColumnHeadings();
        }
        for (int c = 0; c < 4; ++c) {
            const QRect box(m_columns[c], m_y, m_columns[c + 1] - m_columns[c], height);
            m_painter.drawRect(box);
            m_painter.setFont(fonts[c]);
            m_painter.drawText(QRectF(box.adjusted(padding, padding, -padding, -padding)), cells.value(c),
                               Option(Qt::AlignLeft | Qt::AlignVCenter));
        }
        // Restores the text font so later fontMetrics-based measurements see it.
        m_painter.setFont(m_text);
        m_y += height;
    }

    // The calculation path after the chart, from a new page: a heading, then each row's lines;
    // a line that starts a row (no indent) is bold, and a row's block is kept on one page.
    void Appendix(const QString &heading, const QStringList &lines) {
        // Each appendix starts on a fresh page, which also paints the footer of the chart's last
        // page.
        NewPage();
        m_painter.setFont(m_metrics.Font(kArial, 13, true, true));
        m_painter.drawText(QRectF(0, m_y, m_area.width(), m_area.height()), heading,
                           Option(Qt::AlignLeft | Qt::AlignTop));
        m_y += m_painter.fontMetrics().height() + m_metrics.Mm(3);
        const QRectF room(0, 0, m_area.width(), 1e6);
        // Sets the painter's font as a side effect, bold for lines not starting with a space.
        const auto heightOf = [&](const QString &line) {
            m_painter.setFont(line.startsWith(u' ') ? m_text : m_bold);
            return qCeil(m_painter.boundingRect(room, line, Option(Qt::AlignLeft)).height());
        };
        for (qsizetype i = 0; i < lines.size();) {
            // A row's block: its first line and the indented ones after it.
            qsizetype end = i + 1;
            // Groups lines into blocks: "A", " x", " y", "B" gives the blocks [0,3) and [3,4).
            while (end < lines.size() && lines[end].startsWith(u' '))
                ++end;
            int block = m_metrics.Mm(2);
            for (qsizetype k = i; k < end; ++k)
                block += heightOf(lines[k]);
            // The block height already includes the 2 mm gap added below; a break happens only
            // when something is already on the page.
            if (m_y + block > FooterTop() && m_y > 0)
                NewPage();
            m_y += m_metrics.Mm(2);
            for (; i < end; ++i) {
                const int height = heightOf(lines[i]);
                // Inside a block taller than a page, lines break one by one onto new pages,
                // without a continuation heading.
                if (m_y + height > FooterTop()) // a block longer than a page
                    NewPage();
                m_painter.setFont(lines[i].startsWith(u' ') ? m_text : m_bold);
                m_painter.drawText(QRectF(0, m_y, m_area.width(), height), lines[i],
                                   Option(Qt::AlignLeft | Qt::AlignTop));
                m_y += height;
            }
        }
    }

    // A list of name proposals: only a heading, no table.
    void StartList(const QString &heading) {
        // Uses StartPage rather than NewPage, so the list begins on the device's current page;
        // unlike StartChart, the heading font is not fitted.
        StartPage();
        m_heading = heading;
        m_painter.setFont(m_metrics.Font(kArial, 16, true, true));
        const QRectF room(0, m_y, m_area.width(), m_area.height());
        m_painter.drawText(room, heading, Option(Qt::AlignLeft | Qt::AlignTop));
        m_y += qCeil(m_painter.boundingRect(room, heading, Option(Qt::AlignLeft | Qt::AlignTop)).height()) +
               m_metrics.Mm(4);
    }

    // One proposal: its spelling large, the changed letters bold and underlined, then its lines
    // (numbers, changes, note); kept on one page.
    void Proposal(const QString &spelling, const QList<QPair<int, int>> &marks, const QStringList &lines) {
        // Laid out on the device so that widths match its resolution; the whole spelling is bold,
        // and each mark, a (start, length) range in the spelling, adds underline and italic.
        const QFont big = m_metrics.Font(kArial, 14, true);
        QTextLayout layout(spelling, big, &m_device);
        QList<QTextLayout::FormatRange> formats;
        for (const auto &[start, length] : marks) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = length;
            range.format.setFontUnderline(true);
            range.format.setFontItalic(true);
            formats << range;
        }
        layout.setFormats(formats);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(m_area.width());
        layout.endLayout();
        const QRectF room(0, 0, m_area.width(), 1e6);
        // The 4 mm covers the gaps added below: 2 mm before the spelling, 1 mm after it and 1 mm
        // after the lines.
        int height = qCeil(layout.boundingRect().height()) + m_metrics.Mm(4);
        m_painter.setFont(m_text);
        for (const QString &line : lines)
            height += qCeil(m_painter.boundingRect(room, line, Option(Qt::AlignLeft)).height());
        // A proposal that does not fit moves whole to a new page, headed again with the list
        // heading.
        if (m_y + height > FooterTop() && m_y > 0) {
            NewPage();
            ContinuationHeading();
        }
        m_y += m_metrics.Mm(2);
        layout.draw(&m_painter, QPointF(0, m_y));
        m_y += qCeil(layout.boundingRect().height()) + m_metrics.Mm(1);
        m_painter.setFont(m_text);
        for (const QString &line : lines) {
            const int lineHeight = qCeil(m_painter.boundingRect(room, line, Option(Qt::AlignLeft)).height());
            // Each line is indented by 5 mm below the spelling.
            m_painter.drawText(QRectF(m_metrics.Mm(5), m_y, m_area.width() - m_metrics.Mm(5), lineHeight), line,
                               Option(Qt::AlignLeft | Qt::AlignTop));
            m_y += lineHeight;
        }
        m_y += m_metrics.Mm(1);
    }

    // Must be called once after the last drawing, or the final page has no footer.
    void Finish() { Footer(); }
    // Counts StartPage calls, so every started page is included.
    int Pages() const { return m_pages; }

private:
    // Copies the shared wrap option: text breaks at word boundaries or, failing that, anywhere.
    QTextOption Option(Qt::Alignment alignment) const {
        QTextOption option(m_wrap);
        option.setAlignment(alignment);
        return option;
    }

    // Reserves a 12 mm band at the page bottom; rows, blocks and proposals stay above it, and
    // Footer draws from 3 mm below it.
    int FooterTop() const { return m_area.bottom() - m_metrics.Mm(12); }

    // The table's font, smaller for a cell with a word wider than the cell (a long surname), so
    // that it wraps between words; only a word too long even at two thirds of the size is
    // broken inside.
    QFont CellFont(const QString &text, qreal width) const { return FittingFont(m_text, text, width); }
    // Splits at whitespace and, through the zero-width lookbehind, after each hyphen: "ab-cd ef"
    // gives "ab-", "cd" and "ef". With base 40 px and the widest piece 500 against room 400, the
    // size is 40*400/500 = 32; against room 200 it would be 16, so the floor round(26.67) = 27
    // applies.
    QFont FittingFont(const QFont &base, const QString &text, qreal width) const {
        qreal widest = 0;
        const QFontMetricsF metrics(base, &m_device);
        // A line may break after a hyphen: the pieces between are what must fit.
        for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+|(?<=-)")), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        if (widest <= width)
            return base;
        QFont font = base;
        font.setPixelSize(
            std::max(qRound(base.pixelSize() * 2.0 / 3.0), static_cast<int>(base.pixelSize() * width / widest)));
        return font;
    }

    // Pen of 0.25 mm, at least one pixel, set at each page start along with m_y reset to the top.
    void StartPage() {
        ++m_pages;
        m_y = 0;
        m_painter.setPen(QPen(Qt::black, qMax(1, m_metrics.Mm(0.25))));
    }

    // The footer goes on the old page before newPage, then the counters start the new one.
    void NewPage() {
        Footer();
        m_device.newPage();
        StartPage();
    }

    // A page that continues a chart's table names whose chart it is.
    void ContinuationHeading() {
        // m_heading is the one last set by StartChart or StartList.
        const QString text = m_heading + QStringLiteral(" (Fortsetzung)");
        m_painter.setFont(FittingFont(m_metrics.Font(kArial, 12, true, true), text, m_area.width()));
        const QRectF room(0, m_y, m_area.width(), m_area.height());
        m_painter.drawText(room, text, Option(Qt::AlignLeft | Qt::AlignTop));
        m_y +=
            qCeil(m_painter.boundingRect(room, text, Option(Qt::AlignLeft | Qt::AlignTop)).height()) + m_metrics.Mm(3);
    }

    void ColumnHeadings() {
        m_painter.setFont(m_bold);
        // Room for two lines, since the last heading carries an explicit line break.
        const int height = m_painter.fontMetrics().height() * 2 + m_metrics.Mm(2.4);
        const struct {
            int from, to;
            QString text;
        } headings[] = {{0, 2, QStringLiteral("Persönliche Daten")},
                        {2, 3, QStringLiteral("Quersumme")},
                        {3, 4, QStringLiteral("Goldenes\nDreieck")}};
        for (const auto &h : headings) {
            const QRect box(m_columns[h.from], m_y, m_columns[h.to] - m_columns[h.from], height);
            m_painter.drawRect(box);
            m_painter.drawText(QRectF(box), h.text, Option(Qt::AlignCenter));
        }
        m_y += height;
    }

    void Footer() {
        m_painter.setFont(m_metrics.Font(Look::FontFamily(), 8.5));
        // Footer text and hyperlink on two centred lines, in the application's look font rather
        // than Arial.
        const QRect rect(0, FooterTop() + m_metrics.Mm(3), m_area.width(), m_area.bottom() - FooterTop());
        m_painter.drawText(QRectF(rect),
                           kFussnote.Value(0, QStringLiteral("Fussnote")) + u'\n' +
                               kFussnote.Value(1, QStringLiteral("Hyperlink")),
                           Option(Qt::AlignHCenter | Qt::AlignTop));
    }

    QPagedPaintDevice &m_device;
    QPainter &m_painter;
    TMetrics m_metrics;
    QRect m_area;
    std::vector<int> m_columns;
    QFont m_text, m_bold;
    QTextOption m_wrap;
    QString m_heading;
    int m_y = 0;
    int m_pages = 0;
};

// With a "Rechenweg" connection the calculation path follows the chart as an appendix; with
// an "Auskunft" connection what is stored about the person, likewise.
void AppendAppendices(TPageWriter &writer, const std::map<QString, const TReportConnection *> &byName,
                      const QString &heading) {
    // Fixed order: "Rechenweg" before "Auskunft"; a missing or null connection, or one with no
    // rows, adds no appendix.
    const std::pair<QString, QString> appendices[] = {
        {QStringLiteral("Rechenweg"), QStringLiteral("Rechenweg: ") + heading},
        {QStringLiteral("Auskunft"), QStringLiteral("Was Kalvora über diese Person gespeichert hat")}};
    for (const auto &[name, title] : appendices) {
        const auto found = byName.find(name);
        if (found == byName.end() || !found->second)
            continue;
        QStringList lines;
        for (int r = 0; r < found->second->RowCount(); ++r)
            lines << found->second->Value(r, QStringLiteral("Zeile"));
        if (!lines.isEmpty())
            writer.Appendix(title, lines);
    }
}

} // namespace

// Render and AppendAppendices find connections by exactly these names.
QString TGridConnection::Name() const {
    return m_kind == Daten ? QStringLiteral("Daten") : QStringLiteral("Ueberschrift");
}

QStringList TGridConnection::Fields() const {
    if (m_kind == Ueberschrift)
        return {QStringLiteral("Titel")};
    QStringList fields;
    for (const char *f : kDatenFields)
        fields << QString::fromLatin1(f);
    return fields;
}

int TGridConnection::RowCount() const {
    // Grid row 0 is skipped, so report row r reads grid row r+1; a grid with no rows gives -1, and
    // loops over it run zero times.
    return m_kind == Daten ? m_grid.RowCount() - 1 : 1;
}

// A heading ignores row and field and builds its title from one fixed grid cell; for data, the
// field's index in kDatenFields is the grid column, and an unknown field yields an empty string.
QString TGridConnection::Value(int row, const QString &field) const {
    if (m_kind == Ueberschrift)
        return QStringLiteral("Numeroskop für ") +
               Codec::ToQ(m_grid.Cell(TNumeroskopRechnung::rowGesamtName, TNumeroskopRechnung::colDaten)).trimmed();
    for (int c = 0; c < 4; ++c)
        if (field == QLatin1String(kDatenFields[c]))
            return Codec::ToQ(m_grid.Cell(row + 1, c)).trimmed();
    return {};
}

TReport::TReport() = default;

const TReportConnection &TReport::Fussnote() const {
    return kFussnote;
}

void TReport::SetUpPage(QPagedPaintDevice &device) {
    device.setPageSize(QPageSize(QPageSize::A4));
    // Margins are left, top, right and bottom in millimetres, so the bottom one is 12 mm.
    device.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
}

QString TReport::Footer() {
    return QStringLiteral("KALVORA - Berechnungssystem der Zahlenmystik nach Cheiro");
}

// Read afresh from the version block on every call, including each page's footer.
QString TReport::Hyperlink() {
    // The same address as the about box's link, from the version block.
    return TVersionsInfo().Value(QStringLiteral("WebPage"));
}

// "0:2,5:1" gives (0,2) and (5,1); a piece without exactly one colon is dropped, and non-numeric
// parts become 0.
QList<QPair<int, int>> TReport::Marks(const QString &text) {
    QList<QPair<int, int>> marks;
    for (const QString &mark : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = mark.split(u':');
        if (parts.size() == 2)
            marks.append({parts[0].toInt(), parts[1].toInt()});
    }
    return marks;
}

namespace {

// "Namensvorschlaege": the heading, then per proposal its spelling with the changed letters
// marked and its lines.
bool RenderProposals(TPageWriter &writer, const std::map<QString, const TReportConnection *> &byName) {
    const auto heading = byName.find(QStringLiteral("Ueberschrift"));
    const auto proposals = byName.find(QStringLiteral("Vorschlaege"));
    // Nothing is drawn unless both connections are present and non-null.
    if (heading == byName.end() || proposals == byName.end() || !heading->second || !proposals->second)
        return false;
    writer.StartList(heading->second->Value(0, QStringLiteral("Titel")));
    const TReportConnection &rows = *proposals->second;
    for (int r = 0; r < rows.RowCount(); ++r) {
        // Line order: numbers, changes, then the note only when it is non-empty.
        QStringList lines{rows.Value(r, QStringLiteral("Zahlen")), rows.Value(r, QStringLiteral("Geaendert"))};
        if (const QString note = rows.Value(r, QStringLiteral("Notiz")); !note.isEmpty())
            lines << QStringLiteral("Notiz: ") + note;
        writer.Proposal(rows.Value(r, QStringLiteral("Schreibweise")),
                        TReport::Marks(rows.Value(r, QStringLiteral("Markierung"))), lines);
    }
    return true;
}

bool DrawProposals(QPagedPaintDevice &device, const std::vector<const TReportConnection *> &connections, int &pages) {
    std::map<QString, const TReportConnection *> byName;
    // A later connection with the same name replaces an earlier one.
    for (const TReportConnection *c : connections)
        byName[c->Name()] = c;
    QPainter painter(&device);
    if (!painter.isActive())
        return false;
    TPageWriter writer(device, painter);
    if (!RenderProposals(writer, byName))
        return false;
    writer.Finish();
    pages = writer.Pages();
    return true;
}

} // namespace

bool TReport::Render(QPagedPaintDevice &device, const QString &reportName,
                     const std::vector<std::vector<const TReportConnection *>> &charts) const {
    // Reset first, so any failed render reports zero pages; only full success stores the count.
    m_pages = 0;
    if (reportName == QLatin1String("Namensvorschlaege"))
        return charts.size() == 1 && DrawProposals(device, charts[0], m_pages);
    if (reportName != QLatin1String("Report1") || charts.empty())
        return false;
    QPainter painter(&device);
    if (!painter.isActive())
        return false;
    TPageWriter writer(device, painter);
    bool first = true;
    for (const auto &connections : charts) {
        std::map<QString, const TReportConnection *> byName;
        for (const TReportConnection *c : connections)
            byName[c->Name()] = c;
        // operator[] inserts null for a missing name, which the check below catches; one
        // incomplete chart aborts the whole render, even after pages were drawn.
        const TReportConnection *heading = byName[QStringLiteral("Ueberschrift")];
        const TReportConnection *rows = byName[QStringLiteral("Daten")];
        if (!heading || !rows)
            return false;
        writer.StartChart(heading->Value(0, QStringLiteral("Titel")), first);
        first = false;
        for (int r = 0; r < rows->RowCount(); ++r) {
            QStringList cells;
            for (const char *f : kDatenFields)
                cells << rows->Value(r, QString::fromLatin1(f));
            writer.Row(cells);
        }
        // Appendices for this chart come before the next chart starts.
        AppendAppendices(writer, byName, heading->Value(0, QStringLiteral("Titel")));
    }
    writer.Finish();
    m_pages = writer.Pages();
    return true;
}

TChartPages::TChartPages(const TReport &report) : m_report(report) {}
TChartPages::~TChartPages() = default;

void TChartPages::Add(const TNumeroskopRechnung &grid, const TReportConnection *appended) {
    // The two connections are pushed one after the other, so size()-2 is the heading; the pointers
    // stay valid as the vector grows because the objects live behind unique_ptr.
    m_connections.push_back(std::make_unique<TGridConnection>(grid, TGridConnection::Ueberschrift));
    m_connections.push_back(std::make_unique<TGridConnection>(grid, TGridConnection::Daten));
    m_charts.push_back(
        {m_connections[m_connections.size() - 2].get(), m_connections.back().get(), &m_report.Fussnote()});
    // An optional extra connection, found later by its own name.
    if (appended)
        m_charts.back().push_back(appended);
}

void TChartPages::Add(const TNumeroskop &chart) {
    // The grid is kept here so the connections referring to it live as long as these pages.
    m_grids.push_back(std::make_unique<TNumeroskopRechnung>(TNumeroskopRechnung::Of(chart)));
    Add(*m_grids.back());
}

bool TChartPages::Render(QPagedPaintDevice &device) const {
    // Always drawn as "Report1", the chart layout, never the proposal list.
    return m_report.Render(device, QStringLiteral("Report1"), m_charts);
}
