#pragma once

// The printed chart report: a heading, framed column headings, one framed line per grid row and
// a two-line footer on every page. It reads its data by connection name at print time:
// "Ueberschrift" (the heading), "Daten" (the rows) and its own "Fussnote" (the footer).
//   chart window's grid -> connections -> TReport::Render -> printer or PDF pages

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class TNumeroskop;
class TNumeroskopRechnung;

// One named data connection: rows of named string fields.
class TReportConnection {
public:
    virtual ~TReportConnection() = default;
    virtual QString Name() const = 0;
    virtual QStringList Fields() const = 0;
    virtual int RowCount() const = 0;
    virtual QString Value(int row, const QString &field) const = 0;
};

// "Daten" and "Ueberschrift" of a chart grid, read when the report asks.
class TGridConnection final : public TReportConnection {
public:
    enum Kind { Daten, Ueberschrift };
    TGridConnection(const TNumeroskopRechnung &grid, Kind kind) : m_grid(grid), m_kind(kind) {}
    QString Name() const override;
    QStringList Fields() const override;
    int RowCount() const override;
    QString Value(int row, const QString &field) const override;

private:
    const TNumeroskopRechnung &m_grid;
    Kind m_kind;
};

// "Rechenweg": the calculation path of every row that has one, one line per row ("Zeile").
class TLinesConnection final : public TReportConnection {
public:
    explicit TLinesConnection(QStringList lines) : m_lines(std::move(lines)) {}
    QString Name() const override { return QStringLiteral("Rechenweg"); }
    QStringList Fields() const override { return {QStringLiteral("Zeile")}; }
    int RowCount() const override { return static_cast<int>(m_lines.size()); }
    QString Value(int row, const QString &) const override { return m_lines.value(row); }

private:
    QStringList m_lines;
};

class TReport {
public:
    TReport();

    // The footer's connection.
    const TReportConnection &Fussnote() const;
    // Draws the report "Report1" from the connections found by name (with the report's own
    // footer) onto the device, starting on its current page; false for an unknown report or
    // missing connections. Several charts go one after another, each from a new page.
    // "Namensvorschlaege" (one set of connections: "Ueberschrift" and "Vorschlaege" with the
    // fields Schreibweise, Markierung, Zahlen, Geaendert and Notiz) prints a shortlist of
    // spellings for a client.
    bool Render(QPagedPaintDevice &device, const QString &reportName,
                const std::vector<std::vector<const TReportConnection *>> &charts) const;
    // The pages the last Render drew.
    int PageCount() const { return m_pages; }

    // "start:length,start:length": the letters a proposal marks, as the "Markierung" field gives them.
    static QList<QPair<int, int>> Marks(const QString &text);

    // A4 with margins of 15 mm, for every device the report is drawn on.
    static void SetUpPage(QPagedPaintDevice &device);

    static QString Footer();
    static QString Hyperlink();

private:
    mutable int m_pages = 0;
};

// Charts as the pages of the report: each chart's heading, rows and footer (and what is added
// to it), ready for TReport::Render. The one recipe of the editor, the command line and the
// benchmark.
class TChartPages {
public:
    explicit TChartPages(const TReport &report);
    ~TChartPages();
    TChartPages(const TChartPages &) = delete;
    TChartPages &operator=(const TChartPages &) = delete;

    // A chart shown elsewhere: its grid must outlive these pages.
    void Add(const TNumeroskopRechnung &grid, const TReportConnection *appended = nullptr);
    // A stored chart, its grid made and kept here.
    void Add(const TNumeroskop &chart);
    bool IsEmpty() const { return m_charts.empty(); }
    // Draws every chart from a new page; false when the report cannot be drawn.
    bool Render(QPagedPaintDevice &device) const;

private:
    const TReport &m_report;
    std::vector<std::unique_ptr<TNumeroskopRechnung>> m_grids;
    std::vector<std::unique_ptr<TGridConnection>> m_connections;
    std::vector<std::vector<const TReportConnection *>> m_charts;
};
