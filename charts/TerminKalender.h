#pragma once

// A month as a calendar page: each day with the end of its Quersumme large and its golden
// triangle small; the days that meet the wish (inside the searched range) in the accent colour.
// Arrow keys move the chosen day, Bild auf/ab the month, Pos1 goes to today; a double click
// opens a day.

#include <QWidget>

#include "engine/Terminsuche.h"

class TTerminKalender final : public QWidget {
    Q_OBJECT
public:
    explicit TTerminKalender(QWidget *parent = nullptr);

    int Year() const { return m_year; }
    int Month() const { return m_month; }
    const TDatum &Chosen() const { return m_chosen; }
    // Shows the month of the date and chooses the day.
    void Choose(const TDatum &date);
    void ShowMonth(int year, int month);
    // What stands out: the days from from to to that meet the wish.
    void SetWish(const TDatum &from, const TDatum &to, const TTerminWunsch &wish);
    bool Meets(const TDatum &date) const;
    // The day drawn at a point of the widget, if any.
    bool DayAt(const QPoint &pos, TDatum &date) const;
    QRect DayRect(const TDatum &date) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Today's date, which Pos1 goes to.
    static TDatum Today();

signals:
    void monthChanged(int year, int month);
    // The user chose a day (click or key).
    void dayChosen(const TDatum &date);
    // A double click on a day.
    void dayActivated(const TDatum &date);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect Cell(int row, int column) const;
    int HeaderHeight() const;
    // The cell of the first of the month (0 for a Monday).
    int FirstColumn() const;
    void PaintDay(QPainter &painter, const QRect &cell, const TDatum &date);
    void ChooseByUser(const TDatum &date);

    int m_year = 2000, m_month = 1;
    TDatum m_chosen;
    TDatum m_today; // while a paint runs
    TDatum m_from, m_to;
    TTerminWunsch m_wish;
    bool m_hasRange = false;
    bool m_anyDay = true;
};
