/*
 * Draws the printed date search onto a paged device, either as a table of dates or as one month
 * laid out as a calendar page. TPage owns the vertical cursor of the current page, converts
 * millimetres and points to device pixels at the device's resolution, counts pages and draws the
 * footer whenever a page is closed. TListWriter and WriteCalendar draw through TPage and advance
 * its cursor. Render finds the connections by name, picks the layout from the report name and
 * closes the last page. The constructor opens page one, NewPage closes a page before opening the
 * next, and Finish closes the last one.
 */
#include "charts/TerminReport.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextOption>
#include <map>

#include "charts/Report.h"
#include "platform/Look.h"

namespace {

const QString kArial = QStringLiteral("Arial");
// The data columns of the list, read in the same order as the headings that ColumnHeadings draws.
const char *const kListFields[] = {"Datum", "Wochentag", "Quersumme", "GDreieck"};

QString Field(const char *name) {
    return QString::fromLatin1(name);
}

// Sizes in millimetres and points, drawn in device pixels.
class TPage {
public:
    TPage(QPagedPaintDevice &device, QPainter &painter, QString footer)
        : m_device(device), m_painter(painter), m_footer(std::move(footer)), m_dpi(device.logicalDpiY()),
          m_area(QPoint(0, 0), device.pageLayout().paintRectPixels(device.logicalDpiX()).size()) {
        Start();
    }

    // At 300 dpi, 12 mm gives 12 × 300 / 25.4 ≈ 141.7, rounded to 142 pixels.
    int Mm(double mm) const { return qRound(mm * m_dpi / 25.4); }
    QFont Font(double points, bool bold = false, bool italic = false) const {
        QFont font(kArial);
        // A second family serves as a fallback where the first is not installed.
        font.setFamilies({kArial, QStringLiteral("Liberation Sans")});
        // Points become pixels at 72 points per inch: 10 points at 300 dpi is 41.67, drawn at 42
        // pixels and never under 1.
        font.setPixelSize(qMax(1, qRound(points * m_dpi / 72.0)));
        font.setBold(bold);
        font.setItalic(italic);
        return font;
    }
    int Width() const { return m_area.width(); }
    // Content must end above this line, 12 mm over the bottom; the list writer breaks its page
    // against it.
    int FooterTop() const { return m_area.bottom() - Mm(12); }
    // Returns a reference, so callers move the cursor directly.
    int &Y() { return m_y; }
    int Pages() const { return m_pages; }
    QPainter &Painter() { return m_painter; }

    // A line of text across the page; returns its height.
    int Line(const QString &text, const QFont &font, Qt::Alignment alignment = Qt::AlignLeft) {
        m_painter.setFont(font);
        QTextOption option(alignment | Qt::AlignTop);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // The box reaches the full area height, so wrapped text is not clipped by it; the height
        // returned is the bounding height of the wrapped text with the same options.
        const QRectF room(0, m_y, Width(), m_area.height());
        m_painter.drawText(room, text, option);
        const int height = qCeil(m_painter.boundingRect(room, text, option).height());
        m_y += height;
        return height;
    }

    void NewPage() {
        // The footer goes onto the page being closed before the device moves on.
        Footer();
        m_device.newPage();
        Start();
    }
    void Finish() { Footer(); }

private:
    void Start() {
        // Each started page counts, so Pages is the number of pages drawn.
        ++m_pages;
        m_y = 0;
        // A 0.25 mm pen, at least 1 pixel wide, used for the table and calendar frames.
        m_painter.setPen(QPen(Qt::black, qMax(1, Mm(0.25))));
    }
    void Footer() {
        m_painter.setFont(Font(8.5));
        m_painter.setPen(Qt::black);
        // Starts 3 mm below FooterTop and reaches down to the bottom of the area.
        const QRect rect(0, FooterTop() + Mm(3), Width(), m_area.bottom() - FooterTop());
        m_painter.drawText(QRectF(rect), m_footer, QTextOption(Qt::AlignHCenter | Qt::AlignTop));
    }

    QPagedPaintDevice &m_device;
    QPainter &m_painter;
    QString m_footer;
    int m_dpi;
    QRect m_area;
    int m_y = 0;
    int m_pages = 0;
};

void Heading(TPage &page, const TReportConnection &heading, bool continued) {
    const QString title = heading.Value(0, Field("Titel"));
    // A continued page repeats the title smaller with a suffix and drops the subtitle.
    page.Line(continued ? title + QStringLiteral(" (Fortsetzung)") : title, page.Font(continued ? 12 : 16, true, true));
    if (!continued)
        page.Line(heading.Value(0, Field("Untertitel")), page.Font(10));
    // 4 mm of space under every heading.
    page.Y() += page.Mm(4);
}

class TListWriter {
public:
    TListWriter(TPage &page, const TReportConnection &heading) : m_page(page), m_heading(heading) {
        const int w = page.Width();
        // Column edges at 22, 44 and 72 percent of the width: two columns of 22 percent, then two
        // of 28 percent.
        m_columns = {0, w * 22 / 100, w * 44 / 100, w * 72 / 100, w};
        // One 10-point line plus 1.2 mm of padding above and below, used for both heading and data
        // rows.
        m_rowHeight = QFontMetrics(page.Font(10)).height() + 2 * page.Mm(1.2);
    }

    void Write(const TReportConnection &rows) {
        Heading(m_page, m_heading, false);
        ColumnHeadings();
        // An empty list still prints the heading and the column headings, followed by a sentence
        // instead of rows.
        if (rows.RowCount() == 0)
            m_page.Line(QStringLiteral("Kein Tag des Zeitraums erfüllt den Wunsch."), m_page.Font(10));
        for (int r = 0; r < rows.RowCount(); ++r) {
            // Checked before each row, so no row crosses the footer; the next page repeats the
            // heading, marked as continued, and the column headings.
            if (m_page.Y() + m_rowHeight > m_page.FooterTop()) {
                m_page.NewPage();
                Heading(m_page, m_heading, true);
                ColumnHeadings();
            }
            QStringList cells;
            for (const char *f : kListFields)
                cells << rows.Value(r, Field(f));
            Row(cells, m_page.Font(10));
        }
    }

private:
    void ColumnHeadings() {
        Row({QStringLiteral("Datum"), QStringLiteral("Wochentag"), QStringLiteral("Quersumme"),
             QStringLiteral("Goldenes Dreieck")},
            m_page.Font(10, true));
    }
    void Row(const QStringList &cells, const QFont &font) {
        QPainter &painter = m_page.Painter();
        painter.setFont(font);
        const int padding = m_page.Mm(1.2);
        for (int c = 0; c < 4; ++c) {
            const QRect box(m_columns[c], m_page.Y(), m_columns[c + 1] - m_columns[c], m_rowHeight);
            painter.drawRect(box);
            // cells.value gives an empty string for a missing cell, so that box stays blank.
            painter.drawText(box.adjusted(padding, 0, -padding, 0), Qt::AlignLeft | Qt::AlignVCenter, cells.value(c));
        }
        // Rows follow the cursor; the caller checks the space before each one.
        m_page.Y() += m_rowHeight;
    }

    TPage &m_page;
    const TReportConnection &m_heading;
    std::vector<int> m_columns;
    int m_rowHeight = 0;
};

void CalendarDay(TPage &page, const QRect &cell, const TReportConnection &days, int row) {
    QPainter &painter = page.Painter();
    const QString wish = days.Value(row, Field("Wunsch"));
    // Only the exact values "ja" and "außerhalb" change the fill; any other value is drawn with
    // its frame alone.
    const bool meets = wish == QLatin1String("ja");
    if (meets)
        painter.fillRect(cell, Look::kAccent);
    else if (wish == QStringLiteral("außerhalb"))
        painter.fillRect(cell, QColor(225, 225, 225));
    // A day that meets the wish gets a 0.6 mm frame instead of 0.25 mm.
    painter.setPen(QPen(Qt::black, meets ? page.Mm(0.6) : page.Mm(0.25)));
    painter.drawRect(cell);
    const QRect inner = cell.adjusted(page.Mm(1.5), page.Mm(1), -page.Mm(1.5), -page.Mm(1));
    painter.setFont(page.Font(11, true));
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, days.Value(row, Field("Tag")));
    painter.setFont(page.Font(24, true));
    painter.drawText(cell, Qt::AlignCenter, days.Value(row, Field("Zahl")));
    painter.setFont(page.Font(9));
    painter.drawText(inner, Qt::AlignRight | Qt::AlignBottom, days.Value(row, Field("GDreieck")));
}

void WriteCalendar(TPage &page, const TReportConnection &heading, const TReportConnection &days) {
    Heading(page, heading, false);
    page.Line(heading.Value(0, Field("Monat")), page.Font(20, true), Qt::AlignHCenter);
    page.Y() += page.Mm(3);
    const int first = heading.Value(0, Field("ErsterWochentag")).toInt(); // 0 Monday
    // Rows needed, rounded up: a 31-day month whose first day is a Saturday (5) needs (5 + 31 + 6)
    // / 7 = 6 rows.
    const int weeks = (first + days.RowCount() + 6) / 7;
    const int width = page.Width() / 7;
    static const char *const kNames[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                         "Freitag", "Samstag",  "Sonntag"};
    page.Painter().setFont(page.Font(9, true));
    const int nameHeight = QFontMetrics(page.Font(9, true)).height() + page.Mm(1);
    for (int c = 0; c < 7; ++c)
        page.Painter().drawText(QRect(c * width, page.Y(), width, nameHeight), Qt::AlignCenter, Field(kNames[c]));
    page.Y() += nameHeight;
    // Room kept for the two-line legend below the grid.
    const int legend = QFontMetrics(page.Font(9)).height() * 2 + page.Mm(3);
    // The weeks share the space down to the footer, but a cell is never taller than it is wide;
    // qMax keeps a month with no rows from dividing by zero.
    const int height = qMin((page.FooterTop() - page.Y() - legend) / qMax(1, weeks), width);
    for (int r = 0; r < days.RowCount(); ++r) {
        const int index = first + r;
        // Row r of the days lands at index first + r: with first 2, the tenth day (r 9) has index
        // 11, which is column 4 of week 1.
        CalendarDay(page, QRect(index % 7 * width, page.Y() + index / 7 * height, width, height), days, r);
    }
    // The cursor moves below all weeks, with 3 mm before the legend.
    page.Y() += weeks * height + page.Mm(3);
    page.Line(QStringLiteral("Groß: die Quersumme des Datums, zurückgeführt auf eine Ziffer; klein: das Goldene "
                             "Dreieck. Farbig und kräftig umrandet: die Tage, die den Wunsch erfüllen; grau: Tage "
                             "außerhalb des Zeitraums."),
              page.Font(9));
}

} // namespace

namespace TerminReport {

bool IsTerminReport(const QString &reportName) {
    // Only these two report names are drawn here; Render checks the name again.
    return reportName == QLatin1String("Termine") || reportName == QLatin1String("Kalender");
}

int Render(QPagedPaintDevice &device, const QString &reportName,
           const std::vector<const TReportConnection *> &connections) {
    std::map<QString, const TReportConnection *> byName;
    // Null pointers are skipped; for a repeated name, the last connection wins.
    for (const TReportConnection *c : connections)
        if (c)
            byName[c->Name()] = c;
    // operator[] yields null for a name that was not given, which the check below turns into 0
    // pages.
    const TReportConnection *heading = byName[QStringLiteral("Ueberschrift")];
    const TReportConnection *rows = byName[reportName];
    const TReportConnection *footer = byName[QStringLiteral("Fussnote")];
    if (!IsTerminReport(reportName) || !heading || !rows || !footer)
        return 0;
    QPainter painter(&device);
    // A device the painter cannot open draws nothing and counts 0 pages.
    if (!painter.isActive())
        return 0;
    // The footer joins two rows of the footnote connection on two lines: the note from row 0 and
    // the link from row 1.
    TPage page(device, painter, footer->Value(0, Field("Fussnote")) + u'\n' + footer->Value(1, Field("Hyperlink")));
    if (reportName == QLatin1String("Termine"))
        TListWriter(page, *heading).Write(*rows);
    else
        WriteCalendar(page, *heading, *rows);
    // The last page's footer, which no NewPage has drawn.
    page.Finish();
    return page.Pages();
}

} // namespace TerminReport
