/*
 * Paints the shared dark background and turns token style sheets into real ones, using the colours
 * and font from Look.h.
 */
#include "platform/Look.h"

#include <QPainter>
#include <QRegion>
#include <utility>

namespace Look {

// Fills each rectangle of the region, not its bounding box, so parts outside the region stay as
// they are.
void PaintBackground(QPaintDevice *device, const QRegion &region) {
    QPainter painter(device);
    for (const QRect &r : region)
        painter.fillRect(r, kBackground);
}

QString Sheet(const QString &css) {
    // Built on the first call only; each token is replaced everywhere as plain text, so "@accent"
    // becomes the colour's "#rrggbb" name.
    static const std::pair<QString, QString> kTokens[] = {
        {QStringLiteral("@background"), kBackground.name()},
        {QStringLiteral("@accent"), kAccent.name()},
        {QStringLiteral("@heading"), kHeading.name()},
        {QStringLiteral("@required"), kRequired.name()},
        {QStringLiteral("@present"), kPresent.name()},
        {QStringLiteral("@chosen"), kChosen.name()},
        {QStringLiteral("@golden"), kGolden.name()},
        {QStringLiteral("@disabled"), kDisabledText.name()},
        {QStringLiteral("@font"), QStringLiteral("'") + FontFamily() + QStringLiteral("'")},
    };
    QString sheet = css;
    for (const auto &[token, value] : kTokens)
        sheet.replace(token, value);
    return sheet;
}

} // namespace Look
