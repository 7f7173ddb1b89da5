#pragma once

// The printed date search: the list of dates ("Termine") or a month as a calendar page
// ("Kalender"), each with a heading and the footer on every page, A4 as TReport sets it up.
// Read by connection name, as the chart report reads its own:
//   "Ueberschrift" (Titel, Untertitel, Monat), "Termine" (Datum, Wochentag, Quersumme, GDreieck),
//   "Kalender" (Tag, Zahl, GDreieck, Wunsch: one row per day of the month, "ja" for a day
//   that meets the wish, "außerhalb" for one outside the range), "Fussnote" (TReport's).

#include <vector>

class QPagedPaintDevice;
class QString;
class TReportConnection;

namespace TerminReport {

bool IsTerminReport(const QString &reportName);
// Pages drawn, 0 when a connection is missing.
int Render(QPagedPaintDevice &device, const QString &reportName,
           const std::vector<const TReportConnection *> &connections);

} // namespace TerminReport
