#pragma once

// Spelling variants of a client's name toward a wished number, from the chart editor's name
// rows: the wished final number and, if given, golden triangle, and whether the personality or
// heart number is to stay; the variants best first (the most natural), each with its numbers,
// number of changes and the rules applied, sortable by every column. Ticked variants go into a
// shortlist with a note each, printed or saved as PDF for the client. A double click opens a
// variant as a pyramid window; choosing one tells the chart, which shows its calculation path.

#include <QDialog>
#include <QPointer>
#include <vector>

#include "engine/Namensvarianten.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TDocumentHost;

class TFrmNamensvarianten final : public QDialog {
    Q_OBJECT
public:
    TFrmNamensvarianten(TDocumentHost &host, QWidget *parent);

    // Fills in the name, sets the wished number (0: none yet; kKeepWish: as it is), then
    // searches once.
    static constexpr int kKeepWish = -1;
    void ShowName(const QString &name, int target = kKeepWish);
    void Search();
    // The window belongs to this chart's window: it steps aside while another document window
    // is active (such as a pyramid it opened) and comes back with the chart.
    void FollowChart(QMdiSubWindow *chart);
    // Puts another window (the calculation path) beside this one, making this one narrower
    // where it can; else over the right end of its list, where the changes stand, never over
    // the wish, the spellings and their numbers.
    void PlaceAside(QWidget *window);

    QLineEdit *edtName = nullptr;
    QSpinBox *spnZiel = nullptr; // 0 shows as empty: no wish yet
    QLineEdit *edtDreieck = nullptr;
    QSpinBox *spnAenderungen = nullptr;
    QCheckBox *chkPersoenlichkeit = nullptr;
    QCheckBox *chkHerz = nullptr;
    QPushButton *btnSuchen = nullptr;
    QTreeWidget *lstVarianten = nullptr;
    QLabel *lblErgebnis = nullptr;
    QTreeWidget *lstVorschlaege = nullptr;
    QPushButton *btnEntfernen = nullptr;
    QPushButton *btnDrucken = nullptr;
    QPushButton *btnPdf = nullptr;

    // The columns of the list of variants (the tick for the shortlist beside the rank) and of
    // the shortlist.
    enum Column { colNr, colText, colChain, colTriangle, colPersonality, colHeart, colChanges, colRules };
    enum ShortlistColumn { slText, slChain, slTriangle, slPersonality, slHeart, slRules, slNote };

    // Listed at most; the best come first.
    static constexpr int kMaxVariants = 200;
    // The longest name searched (as the calculator's varianten).
    static constexpr int kMaxNameLength = 1000;

signals:
    // A variant was chosen in either list: its spelling.
    void VariantChosen(const QString &text);

private:
    struct TProposal {
        TNamensvariante variant;
        QString note;
    };
    QWidget *BuildForm();
    QWidget *BuildShortlist();
    bool WishRefused(const QString &name);
    void List(const std::vector<TNamensvariante> &variants);
    QTreeWidgetItem *ItemOf(const TNamensvariante &v, int rank, QTreeWidgetItem *parent);
    void SayResult(size_t count, int maxChanges, int searched);
    void Tick(QTreeWidgetItem *item);
    void FillShortlist();
    void RemoveFromShortlist();
    void OpenPyramid(QTreeWidgetItem *item, int column);
    void PrintShortlist(bool toPdf);
    bool Render(QPrinter *printer) const;
    void FitColumns();

    TDocumentHost &m_host;
    std::vector<TNamensvariante> m_variants; // as listed, by rank (twins after their row)
    std::vector<TProposal> m_shortlist;
    QString m_shortlistName; // whose proposals they are: the name as written
    QPointer<QMdiSubWindow> m_chart;
    bool m_aside = false;
};
