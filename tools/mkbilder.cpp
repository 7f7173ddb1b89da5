// Draws the program's pictures: the background tile ("Image1"), the picture along the bottom
// of the main window ("Image2"), the program icon (also in the desktop's icon sizes) and the
// about box picture.
//
//   mkbilder OUTPUT_FOLDER

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Paints four pictures with QPainter onto QImage canvases and saves them as PNG files into the
// folder named on the command line, plus the icon in eight square sizes. Tile, Bottom, Icon and
// About each build their own image from these shared colours. Icon and About both call Pyramid to
// draw the triangle of dots. main returns 0 only when every file was saved.
const QColor kDark(34, 34, 34);
const QColor kAccent(255, 160, 120);
const QColor kHeading(121, 173, 197);
const QColor kGold(235, 200, 5);
const QColor kChosen(250, 100, 255);

// A seamless tile: a faint lattice of small triangles with faint digits in them.
QImage Tile() {
    // 512 by 384 holds exactly eight cells of 64 by 48 each way, so the pattern repeats at the
    // edges. Rows and columns -1 to 8 reach one cell past each border.
    QImage image(512, 384, QImage::Format_RGB32);
    image.fill(kDark);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = 64, h = 48;
    p.setPen(QPen(QColor(44, 44, 44), 1));
    for (int row = -1; row <= 8; ++row) {
        const int y = row * h;
        p.drawLine(0, y, 512, y);
        for (int col = -1; col <= 8; ++col) {
            // Odd rows are shifted by half a cell. Row 8, at the bottom edge, is even like row 0,
            // so the top and bottom edges match.
            const int x = col * w + ((row & 1) ? w / 2 : 0);
            p.drawLine(x, y, x + w / 2, y + h);
            p.drawLine(x + w, y, x + w / 2, y + h);
        }
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            // Yields 1 to 9. Example: col 1, row 1 gives (5 + 3) % 9 + 1 = 9, which takes the
            // warmer pen.
            const int digit = (col * 5 + row * 3) % 9 + 1;
            // In odd rows the last centre is x = 448 + 32 + 32 = 512, right on the edge. The
            // lowest centre, y = 352, stays clear of the bottom, so no vertical copy is needed.
            const int x = col * w + ((row & 1) ? w / 2 : 0) + w / 2;
            const int y = row * h + h / 3;
            p.setPen(digit == 9 ? QColor(58, 52, 38) : QColor(48, 48, 48));
            // Drawn once more across the edge, so that the tile has no seam.
            for (int shift : {-512, 0, 512})
                p.drawText(QRect(x + shift - 10, y - 8, 20, 16), Qt::AlignCenter, QString::number(digit));
        }
    return image;
}

// An upside-down number pyramid over the width of the window, its golden triangle at the foot.
QImage Bottom() {
    QImage image(1400, 140, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    const int digits[] = {5, 1, 3, 8, 5, 1, 1, 4, 7};
    int row[9];
    int n = 9;
    std::copy(std::begin(digits), std::end(digits), row);
    const double step = 40, lineHeight = 14.5;
    // Row r lies at y = 14 + 14.5r, so the ninth row sits at 130, inside the 140-pixel height. Its
    // font grows from 11 pixels and its alpha from 90, both with each row.
    for (int r = 0; n > 0; ++r) {
        const double y = 14 + r * lineHeight;
        font.setPixelSize(11 + r);
        p.setFont(font);
        for (int i = 0; i < n; ++i) {
            // Centres each row on x = 700; nine digits span 700 ± 160.
            const double x = 700 + (i - (n - 1) / 2.0) * step;
            const bool golden = n <= 2;
            QColor c = golden ? kGold : (r % 2 ? kHeading : kAccent);
            c.setAlpha(golden ? 230 : 90 + r * 18);
            p.setPen(c);
            p.drawText(QRectF(x - 14, y - 9, 28, 18), Qt::AlignCenter, QString::number(row[i]));
        }
        // Each neighbour pair sums to one digit, with 9 subtracted from sums of 10 or more: 5 + 1
        // = 6, and 3 + 8 = 11 becomes 2. Working in place is fine because row[i + 1] is read
        // before it is overwritten.
        for (int i = 0; i + 1 < n; ++i) {
            const int s = row[i] + row[i + 1];
            row[i] = s < 10 ? s : s - 9;
        }
        --n;
    }
    // Two soft lines framing the pyramid.
    QLinearGradient line(0, 0, 1400, 0);
    line.setColorAt(0, Qt::transparent);
    line.setColorAt(0.5, QColor(121, 173, 197, 150));
    line.setColorAt(1, Qt::transparent);
    p.setPen(QPen(QBrush(line), 1.5));
    p.drawLine(QPointF(0, 2), QPointF(1400, 2));
    return image;
}

// Draws a triangle with its apex at the top centre of box and its base on box's bottom edge. The
// outline pen is a fortieth of the width, and the dots have radius width/11, spaced 2.3 radii
// apart.
void Pyramid(QPainter &p, const QRectF &box, bool withRim) {
    const QPointF top(box.center().x(), box.top());
    QPainterPath triangle;
    triangle.moveTo(box.left(), box.bottom());
    triangle.lineTo(top);
    triangle.lineTo(box.right(), box.bottom());
    triangle.closeSubpath();
    if (withRim) {
        p.setPen(QPen(kHeading, box.width() / 40));
        p.setBrush(Qt::NoBrush);
        p.drawPath(triangle);
    }
    // Three rows of dots: 3, 2, 1, the lowest one golden.
    const double r = box.width() / 11;
    const double rows[3][2] = {{0.42, 3}, {0.62, 2}, {0.82, 1}};
    for (int k = 0; k < 3; ++k) {
        const int count = static_cast<int>(rows[k][1]);
        const double y = box.top() + box.height() * rows[k][0];
        for (int i = 0; i < count; ++i) {
            const double x = box.center().x() + (i - (count - 1) / 2.0) * r * 2.3;
            p.setPen(Qt::NoPen);
            p.setBrush(k == 2 ? kGold : (k == 1 ? kChosen : kAccent));
            p.drawEllipse(QPointF(x, y), r, r);
        }
    }
}

QImage Icon() {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kHeading, 6));
    p.setBrush(kDark);
    // The 6-pixel pen is centred on the edge, so the frame spans 3 to 253 and stays inside the
    // image.
    p.drawRoundedRect(QRectF(6, 6, 244, 244), 40, 40);
    Pyramid(p, QRectF(38, 40, 180, 170), true);
    return image;
}

QImage About() {
    QImage image(220, 220, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(110, 120), 110);
    glow.setColorAt(0, QColor(121, 173, 197, 90));
    glow.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QRectF(0, 0, 220, 220));
    Pyramid(p, QRectF(30, 30, 160, 150), true);
    return image;
}

} // namespace

int main(int argc, char **argv) {
    // Created before any painting, because fonts and text drawing need a GUI application object.
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    // The && chain stops at the first failed save, so the later pictures are not written.
    const bool ok = Tile().save(out.filePath(QStringLiteral("Image1.png"))) &&
                    Bottom().save(out.filePath(QStringLiteral("Image2.png"))) &&
                    Icon().save(out.filePath(QStringLiteral("Kalvora.png"))) &&
                    About().save(out.filePath(QStringLiteral("About.png")));
    // The desktop's icon sizes (hicolor theme).
    bool icons = true;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Each size redraws the 256-pixel icon and scales it down. Once a save fails, icons stays
        // false and the later sizes are skipped.
        const QImage icon =
            size == 256 ? Icon() : Icon().scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        icons = icons && icon.save(out.filePath(QStringLiteral("icon-%1.png").arg(size)));
    }
    return ok && icons ? 0 : 1;
}
