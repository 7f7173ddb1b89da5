#pragma once

// "Terminsuche": the dates of a range whose numbers meet a wish (the end of the Quersumme, a
// golden triangle, weekdays), as a sortable list and as a month calendar; printed as the list
// or as a calendar page.
//   range + wish -> Terminsuche::Search -> list model; the calendar computes its month's days.

#include <QString>

#include "app/FrmKV.h"
#include "engine/Terminsuche.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTreeView;
class TNumeroskopRechnung;
class TTerminKalender;
class TTerminModel;

// What a chart gives the search: the person's name and the numbers a wish can be taken from.
struct TTerminBezug {
    QString name;            // the full name, empty without one
    int schicksalszahl = 0;  // 0 without a complete birth date
    int geburtstagszahl = 0; // likewise
    int namenszahl = 0;      // the end of the full name's Quersumme, 0 without a name

    bool IsEmpty() const { return name.isEmpty() && schicksalszahl == 0 && namenszahl == 0; }
    bool operator==(const TTerminBezug &) const = default;
    // From the chart's grid, as its rows show the numbers.
    static TTerminBezug Of(const TNumeroskopRechnung &grid);
};

class TFrmTerminsuche final : public TFrmKV {
    Q_OBJECT
public:
    explicit TFrmTerminsuche(TDocumentHost &host);
    ~TFrmTerminsuche() override;

    // A new window in the frame; with a chart, its numbers are offered as wishes and the
    // Schicksalszahl is wished, or the window already open for the same chart's numbers is
    // brought to the front.
    static TFrmTerminsuche *Open(TDocumentHost &host, const TNumeroskopRechnung *chart);

    void SetBezug(const TTerminBezug &bezug);
    bool Drucken(bool query) override;

    // Help page of the window.
    static constexpr int kHelpContext = 12;
    // The longest list that is printed, in dates (about 110 pages).
    static constexpr int kMaxPrintedDates = 5000;

private:
    void CreateInputs();
    QHBoxLayout *CreateRangeRow();
    QHBoxLayout *CreateWeekdayRow();
    QWidget *CreateResults();
    QWidget *CreateWishRow();
    QWidget *CreateCalendarPanel();
    QWidget *CreateButtons();
    void ConnectInputs();
    void FillWishes();
    TTerminWunsch Wish() const;
    TDatum From() const;
    TDatum To() const;
    // Why the inputs cannot be searched, or empty.
    QString Refusal() const;
    void Search();
    void ShowCount();
    void ListRowChosen(const QModelIndex &index);
    void DayChosen(const TDatum &date);
    void ShowDay(const TDatum &date);
    void MonthShown(int year, int month);
    void OpenPyramid(const QModelIndex &index);
    bool WishFromChart() const;
    QString Title() const;
    QString Subtitle() const;
    // Sets up the chosen printer, or asks for a PDF file when the system has none.
    bool PrinterReady(QPrinter &printer, const QString &title);
    void Print();
    // A field of the calendar page's row for a day.
    QString DayField(const TDatum &date, const QString &field) const;

    TTerminBezug m_bezug;
    TTerminModel *m_model = nullptr;
    QDateEdit *m_von = nullptr;
    QDateEdit *m_bis = nullptr;
    QComboBox *m_wunsch = nullptr;
    QLineEdit *m_dreieck = nullptr;
    QCheckBox *m_wochentage[7]{};
    QLabel *m_bezugText = nullptr;
    QLabel *m_meldung = nullptr;
    QLabel *m_anzahl = nullptr;
    QTreeView *m_liste = nullptr;
    TTerminKalender *m_kalender = nullptr;
    QComboBox *m_monat = nullptr;
    QSpinBox *m_jahr = nullptr;
    QLabel *m_tag = nullptr;
    QComboBox *m_druckart = nullptr;
    bool m_printQueued = false;
};
