#pragma once

// The program's colours and font, in one place. Style sheets name them by token
// ("@background", "@accent", "@heading", "@required", "@present", "@chosen", "@golden",
// "@font") and go through Sheet().

#include <QColor>
#include <QString>

class QPaintDevice;
class QRegion;

namespace Look {

inline const QColor kBackground(34, 34, 34); // dark window backgrounds, text on light fields
inline const QColor kAccent(255, 160, 120);  // captions and markings
inline const QColor kHeading(121, 173, 197); // headings
inline const QColor kRequired(255, 255, 0);  // captions of required fields, the chosen type
inline const QColor kPresent(75, 190, 175);  // a triangle code that the pyramid has
inline const QColor kChosen(250, 100, 255);  // the chosen triangle code
inline const QColor kGolden(235, 200, 5);    // the golden triangle
inline const QColor kDisabledText(140, 140, 140);

inline QString FontFamily() {
    return QStringLiteral("Trebuchet MS");
}

// Fills the region with the dark background: for the windows that paint it themselves rather
// than by a style sheet.
void PaintBackground(QPaintDevice *device, const QRegion &region);

// A style sheet with the tokens replaced by the colours and the font.
QString Sheet(const QString &css);

// Text on the light buttons of the dark windows; disabled buttons are greyed.
inline QString ButtonSheet() {
    return Sheet(QStringLiteral("QPushButton { color: @background; } QPushButton:disabled { color: @disabled; }"));
}

} // namespace Look
