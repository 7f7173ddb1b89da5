#pragma once

// What a document window may ask of the program that hosts it: the stores, the short number
// texts, and opening, closing and retexting pyramid windows, said in the windows' own words so
// that no window knows another's class. The main window implements it; a test can hand a
// window a small fake instead.

#include <QSize>
#include <QString>

class QPrinter;
class QWidget;
class TFrmKV;
class TReport;
class TNumeroskop;
class TNumeroskopList;
class TWoerterbuch;

// How a pyramid window is opened for a text.
struct TPyramidRequest {
    QString text;
    // The type of the grid row the text comes from (1 date, 2 time); -1 when it comes from
    // elsewhere, and the text's form decides (InputRules::IsDateKind).
    int rowType = -1;
    // The window keeps its input panel, filled with the text; else it only shows the text.
    bool withInput = false;
    // The other pyramid windows follow the new window's golden triangle.
    bool propagate = false;
    // An open window comes in front of the selection list that asks; else it only becomes the
    // frame's active window (a row merely chosen in the list).
    bool toFront = true;
};

class TDocumentHost {
public:
    virtual ~TDocumentHost() = default;

    virtual TWoerterbuch &WoerterbuchStore() = 0;
    virtual TWoerterbuch &PyramidenStore() = 0;
    virtual TNumeroskopList &NumeroskopStore() = 0;
    // The short meaning of a digit 1 to 9 ("title|text"), empty for anything else.
    virtual QString ZahlText(const QString &digit) const = 0;

    // Brings the pyramid window of the text to the front, opening it first when none is open;
    // false when no window shows it (an empty text).
    virtual bool OpenPyramide(const TPyramidRequest &request) = 0;
    // Whether a pyramid window of the text (by its normal form) is open.
    virtual bool IsPyramideOpen(const QString &text) const = 0;
    // Closes the pyramid window of the text, if one is open.
    virtual void ClosePyramide(const QString &text) = 0;
    // The pyramid window of text, if one is open, shows newText instead (a corrected word).
    virtual void SetPyramideText(const QString &text, const QString &newText) = 0;
    // Shows a new document window in the frame, or brings an open one to the front.
    virtual void ShowDocument(TFrmKV *window) = 0;
    // Opens a chart editor on a stored chart, unless a window shows an equal chart already.
    virtual void OpenNumeroskop(const TNumeroskop &chart) = 0;
    // The report that prints charts.
    virtual const TReport &Report() const = 0;
    // Sets up a printer as chosen with "&Drucker auswählen...", else as the system's default
    // printer; false when the system has no printer at all.
    virtual bool ConfigurePrinter(QPrinter &printer) const = 0;
    // The room that document windows have in the frame.
    virtual QSize ClientSize() const = 0;
    // The parent of new document windows.
    virtual QWidget *DocumentOwner() = 0;
    // A short note in the program's status bar, such as a word added to the dictionary.
    virtual void ShowStatus(const QString &text) { (void)text; }
};
