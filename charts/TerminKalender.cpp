/*
 * Draws one month as a grid of six rows of seven cells under a row of weekday names. Each cell
 * shows the day, the chain end of the date's numbers and its golden triangle, shaded by whether
 * the day lies in the searched range and meets the wish. Choose and ShowMonth keep m_chosen inside
 * the shown month, while SetWish stores the range and the wish and derives the two flags that
 * PaintDay reads. Clicks are mapped back to days through DayAt, which tests the same DayRect that
 * painting uses. Every choice by mouse or key goes through ChooseByUser, so only those choices
 * emit dayChosen.
 */
#include "charts/TerminKalender.h"

#include <QDate>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/Look.h"

namespace {

// Six rows hold every month: a 31-day month starting in the last column ends at index 6 + 30 = 36,
// which is row 5.
constexpr int kRows = 6;
// Pixels between neighbouring cells; Cell takes half of it off each side.
constexpr int kGap = 2;
const QColor kDayBackground(255, 255, 255);
const QColor kOutside(200, 200, 200); // a day outside the searched range
const QColor kDayText(34, 34, 34);
const QColor kFaintText(110, 110, 110);

// Moving by day numbers lets Datum carry over month and year ends; a result Datum rejects leaves
// the date as it was, so the arrow keys stop at the edge of the supported years.
TDatum Moved(const TDatum &date, int days) {
    const TDatum moved = Datum::FromDayNumber(Datum::DayNumber(date) + days);
    return Datum::IsValid(moved) ? moved : date;
}

TDatum MovedMonths(const TDatum &date, int months) {
    // Months are counted from year 0 so that they carry into years by division: 31.01.2024 plus
    // one month gives index 24289, which is month 2 of 2024, and the day is then cut to 29.
    const int index = date.year * 12 + date.month - 1 + months;
    TDatum moved{date.day, index % 12 + 1, index / 12};
    moved.day = std::min(moved.day, Datum::DaysInMonth(moved.month, moved.year));
    return Datum::IsValid(moved) ? moved : date;
}

QFont Sized(const QFont &base, int pixels, bool bold) {
    QFont font(base);
    // Never below 6 pixels, so tiny cells still get a drawable font.
    font.setPixelSize(std::max(6, pixels));
    font.setBold(bold);
    return font;
}

} // namespace

TTerminKalender::TTerminKalender(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Kalender"));
    // StrongFocus lets the widget receive the keys that keyPressEvent handles; the opaque flag
    // fits paintEvent filling the whole rect first.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont font(Look::FontFamily());
    font.setPixelSize(13);
    setFont(font);
    // m_year and m_month start at January 2000, so this normally passes ShowMonth's early return;
    // its monthChanged is emitted before any caller can have connected.
    Choose(Today());
}

TDatum TTerminKalender::Today() {
    const QDate today = QDate::currentDate();
    return {today.day(), today.month(), today.year()};
}

void TTerminKalender::Choose(const TDatum &date) {
    // Invalid dates are ignored and leave both month and choice unchanged.
    if (!Datum::IsValid(date))
        return;
    // Set before ShowMonth, so ShowMonth finds the chosen day already in the new month and does
    // not cut it.
    m_chosen = date;
    ShowMonth(date.year, date.month);
    update();
}

void TTerminKalender::ShowMonth(int year, int month) {
    // Only years 1 to 9999 are accepted. Asking for the month already shown returns before update
    // and monthChanged, so the signal fires only on a real change.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || (year == m_year && month == m_month))
        return;
    m_year = year;
    m_month = month;
    // The keys move on from the same day of the month shown.
    if (m_chosen.year != year || m_chosen.month != month)
        m_chosen = {std::min(m_chosen.day, Datum::DaysInMonth(month, year)), month, year};
    update();
    emit monthChanged(year, month);
}

void TTerminKalender::SetWish(const TDatum &from, const TDatum &to, const TTerminWunsch &wish) {
    m_from = from;
    m_to = to;
    m_wish = wish;
    // A refused range, or a non-empty triangle that is refused, leaves m_hasRange false; PaintDay
    // then draws every day as outside.
    m_hasRange = Terminsuche::RangeRefusal(from, to).empty() &&
                 (wish.triangle.empty() || Terminsuche::TriangleRefusal(wish.triangle).empty());
    // Without a wish every day would stand out, and so none does.
    m_anyDay = wish.target == 0 && wish.triangle.empty() && wish.weekdays == 0x7F;
    update();
}

bool TTerminKalender::Meets(const TDatum &date) const {
    if (!m_hasRange)
        return false;
    const int64_t day = Datum::DayNumber(date);
    // Inclusive at both ends, compared as day numbers.
    if (day < Datum::DayNumber(m_from) || day > Datum::DayNumber(m_to))
        return false;
    return Terminsuche::Meets({date, Datum::Weekday(date), DateNumbers(date)}, m_wish);
}

int TTerminKalender::HeaderHeight() const {
    // One text line plus 8 pixels for the weekday names; Cell starts its rows below this.
    return QFontMetrics(font()).height() + 8;
}

int TTerminKalender::FirstColumn() const {
    return Datum::Weekday({1, m_month, m_year});
}

QRect TTerminKalender::Cell(int row, int column) const {
    const int top = HeaderHeight();
    // Integer division: at 518 by 400 pixels with a 25-pixel header, w is 74 and h is 62, so
    // column 3 of row 0 starts at x 223 with width 72.
    const int w = width() / 7, h = (height() - top) / kRows;
    return {column * w + kGap / 2, top + row * h + kGap / 2, w - kGap, h - kGap};
}

QRect TTerminKalender::DayRect(const TDatum &date) const {
    // An empty rect for other months contains no point, so DayAt never picks those days.
    if (date.year != m_year || date.month != m_month)
        return {};
    // Days follow the first weekday: if the 1st is a Wednesday (column 2), the 10th has index 11,
    // which is row 1, column 4.
    const int index = FirstColumn() + date.day - 1;
    return Cell(index / 7, index % 7);
}

bool TTerminKalender::DayAt(const QPoint &pos, TDatum &date) const {
    // At most 31 rects are tested, the same ones paintEvent draws.
    for (int day = 1; day <= Datum::DaysInMonth(m_month, m_year); ++day)
        if (DayRect({day, m_month, m_year}).contains(pos)) {
            date = {day, m_month, m_year};
            return true;
        }
    return false;
}

QSize TTerminKalender::sizeHint() const {
    // 74 by 62 pixels per cell; the minimum below allows 46 by 40.
    return {7 * 74, HeaderHeight() + kRows * 62};
}

QSize TTerminKalender::minimumSizeHint() const {
    return {7 * 46, HeaderHeight() + kRows * 40};
}

void TTerminKalender::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Look::kBackground);
    painter.setPen(Look::kAccent);
    painter.setFont(Sized(font(), 13, true));
    static const char *const kNames[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    for (int c = 0; c < 7; ++c) {
        const QRect cell = Cell(0, c);
        painter.drawText(QRect(cell.left(), 0, cell.width(), HeaderHeight()), Qt::AlignCenter,
                         QString::fromLatin1(kNames[c]));
    }
    // Refreshed on every paint so the today frame moves on after midnight; PaintDay compares
    // against it.
    m_today = Today();
    for (int day = 1; day <= Datum::DaysInMonth(m_month, m_year); ++day)
        PaintDay(painter, DayRect({day, m_month, m_year}), {day, m_month, m_year});
}

void TTerminKalender::PaintDay(QPainter &painter, const QRect &cell, const TDatum &date) {
    const int64_t day = Datum::DayNumber(date);
    const bool inRange = m_hasRange && day >= Datum::DayNumber(m_from) && day <= Datum::DayNumber(m_to);
    // With m_anyDay set, no day gets the accent, even when it lies in range.
    const bool meets = inRange && !m_anyDay && Meets(date);
    painter.fillRect(cell, meets ? Look::kAccent : inRange ? kDayBackground : kOutside);
    const TDatumZahlen numbers = DateNumbers(date);
    // A fifth of the cell height kept within 9 to 13 pixels, which is 12 for a 62-pixel cell; the
    // centre number below takes two fifths kept within 12 to 30, here 24.
    const int small = std::clamp(cell.height() / 5, 9, 13);
    const QRect inner = cell.adjusted(4, 2, -4, -2);
    painter.setPen(inRange ? kDayText : kFaintText);
    // Today's day number is drawn bold.
    painter.setFont(Sized(font(), small, date == m_today));
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, QString::number(date.day));
    painter.setFont(Sized(font(), std::clamp(cell.height() * 2 / 5, 12, 30), true));
    painter.drawText(cell, Qt::AlignCenter, QString::number(numbers.ChainEnd()));
    const std::string code = numbers.GoldenTriangle();
    painter.setFont(Sized(font(), small, false));
    // The triangle's first three characters, with slashes between them, in the bottom right
    // corner.
    painter.drawText(inner, Qt::AlignRight | Qt::AlignBottom,
                     QString::fromLatin1(code.substr(0, 1) + '/' + code.substr(1, 1) + '/' + code.substr(2, 1)));
    if (date == m_today) {
        painter.setPen(QPen(Look::kHeading, 2));
        painter.drawRect(cell.adjusted(1, 1, -1, -1));
    }
    // Drawn after the today frame with a thicker pen, so on a chosen today the chosen frame lies
    // on top.
    if (date == m_chosen) {
        painter.setPen(QPen(kDayText, 3));
        painter.drawRect(cell.adjusted(1, 1, -2, -2));
    }
}

// Choose on its own, as outside callers use it, emits no dayChosen; only user actions come through
// here.
void TTerminKalender::ChooseByUser(const TDatum &date) {
    Choose(date);
    emit dayChosen(date);
}

void TTerminKalender::mousePressEvent(QMouseEvent *event) {
    TDatum date;
    if (event->button() == Qt::LeftButton && DayAt(event->position().toPoint(), date))
        ChooseByUser(date);
    // The base handler still runs for every press, whether a day was hit or not.
    QWidget::mousePressEvent(event);
}

void TTerminKalender::mouseDoubleClickEvent(QMouseEvent *event) {
    TDatum date;
    if (event->button() == Qt::LeftButton && DayAt(event->position().toPoint(), date))
        emit dayActivated(date);
    QWidget::mouseDoubleClickEvent(event);
}

void TTerminKalender::keyPressEvent(QKeyEvent *event) {
    TDatum next = m_chosen;
    switch (event->key()) {
    case Qt::Key_Left: next = Moved(m_chosen, -1); break;
    case Qt::Key_Right: next = Moved(m_chosen, 1); break;
    case Qt::Key_Up: next = Moved(m_chosen, -7); break;
    case Qt::Key_Down: next = Moved(m_chosen, 7); break;
    case Qt::Key_PageUp: next = MovedMonths(m_chosen, -1); break;
    case Qt::Key_PageDown: next = MovedMonths(m_chosen, 1); break;
    case Qt::Key_Home: next = Today(); break;
    // Other keys go to QWidget and leave the choice alone.
    default: QWidget::keyPressEvent(event); return;
    }
    // Every handled key emits dayChosen, even when Moved or MovedMonths left the date unchanged at
    // an edge.
    ChooseByUser(next);
}
