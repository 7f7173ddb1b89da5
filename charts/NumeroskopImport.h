#pragma once

// Charts read from a CSV file (as the export writes it, or as a spreadsheet saves it: ";" or
// ",", UTF-8 or code page 1252) or from the export's JSON, checked row by row and compared with
// the store. Nothing is stored here until Apply.
//   file bytes -> rows -> charts and errors (with line numbers) -> Compare -> Apply -> store

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "charts/InputRules.h"
#include "charts/Numeroskop.h"

class TNumeroskopList;

class TNumeroskopImport {
public:
    enum class TAction { New, Same, Replaces };
    struct TChartRow {
        int line = 0; // where the chart starts in the file (1-based)
        TNumeroskop chart;
        TAction action = TAction::New;
    };
    struct TError {
        int line = 0;
        std::string reason; // German, UTF-8
    };

    // The bounds of an import: a file of at most 100 MB, at most as many charts as the store
    // holds. Beyond them a German message; what was read before stays.
    static constexpr size_t kMaxFileBytes = 100u * 1024 * 1024;
    static constexpr int kMaxCharts = 500000;
    // A title's name as the title dialog takes it.
    static constexpr size_t kMaxTitleName = InputRules::kMaxTitleName;

    // Reads CSV or JSON (told apart by the first character that is not a blank); never throws
    // for what the bytes hold.
    static TNumeroskopImport FromBytes(std::string_view bytes);
    // The same for a file; a missing, unreadable or too large file is one error of line 0.
    static TNumeroskopImport FromFile(const std::string &path);

    // Sets each chart's action against the stored charts.
    void Compare(const TNumeroskopList &store);
    // Stores the new charts and the replacing ones for which replace(index) holds, without
    // saving; returns how many were stored. Throws std::length_error (German) before anything
    // is stored when the store could not take them all.
    int Apply(TNumeroskopList &store, const std::function<bool(size_t)> &replace) const;

    // The German word of an action, as the preview and the calculator show it.
    static std::string ActionText(TAction action);
    // "Vorname Nachname" of a chart, UTF-8.
    static std::string PersonName(const TNumeroskop &chart);

    bool json = false;
    std::vector<TChartRow> charts;
    std::vector<TError> errors;
    std::vector<std::string> ignoredColumns; // UTF-8, as the file names them

    // A chart as the editor would keep it, or the reason why it cannot be (German); the rules
    // of both readers. Exposed for the tests' table.
    static std::string Check(TNumeroskop &chart);
};
