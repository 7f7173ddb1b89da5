#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>

#include "platform/CachedScrollBar.h"

namespace {

// Pixels in which two pictures differ.
int Differences(const QImage &a, const QImage &b) {
    if (a.size() != b.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

// The cached bar must be indistinguishable from the style's own, wherever its slider stands,
// however long and however large its range, also after it was resized or disabled.
TEST(CachedScrollBarTest, LooksExactlyLikeTheStylesBar) {
    struct Case {
        Qt::Orientation orientation;
        QSize size;
        int maximum, pageStep;
    };
    const Case cases[] = {
        {Qt::Vertical, {16, 477}, 4000, 400},   {Qt::Vertical, {16, 307}, 60, 40}, {Qt::Vertical, {16, 40}, 100, 10},
        {Qt::Horizontal, {600, 16}, 9000, 550}, {Qt::Horizontal, {90, 14}, 3, 1},  {Qt::Vertical, {16, 300}, 0, 20},
    };
    for (const Case &c : cases) {
        QScrollBar plain(c.orientation);
        TCachedScrollBar cached(c.orientation);
        for (QScrollBar *bar : {static_cast<QScrollBar *>(&plain), static_cast<QScrollBar *>(&cached)}) {
            bar->resize(c.size);
            bar->setRange(0, c.maximum);
            bar->setPageStep(c.pageStep);
        }
        for (bool enabled : {true, false})
            for (int value : {0, 1, c.maximum / 3, c.maximum / 2 + 1, c.maximum - 1, c.maximum}) {
                plain.setEnabled(enabled);
                cached.setEnabled(enabled);
                plain.setValue(value);
                cached.setValue(value);
                EXPECT_EQ(Differences(plain.grab().toImage(), cached.grab().toImage()), 0)
                    << (c.orientation == Qt::Vertical ? "vertical " : "horizontal ") << c.size.width() << "x"
                    << c.size.height() << " of " << c.maximum << " at " << value << (enabled ? "" : ", disabled");
            }
        // A bar made longer is drawn anew, not stretched from the old picture.
        plain.resize(c.size * 2);
        cached.resize(c.size * 2);
        EXPECT_EQ(Differences(plain.grab().toImage(), cached.grab().toImage()), 0);
    }
}

} // namespace
