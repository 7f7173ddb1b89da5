#pragma once

// The chart editor: ten input fields and the personal titles on the left, the result grid on
// the right.  field typed -> working copy (TNumeroskop) -> TNumeroskopRechnung -> grid.

#include <QPointer>
#include <QStringList>
#include <vector>

#include "app/FrmKV.h"
#include "charts/Numeroskop.h"
#include "charts/NumeroskopRechnung.h"
#include "engine/Rechenweg.h"

class QAction;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TBalloon;
class TErgebnisGrid;
class TFramePT;
class TfrmPersTitel;
class TRechenwegView;
class TFrmNamensvarianten;

class TFrmNumeroskop final : public TFrmKV {
    Q_OBJECT
public:
    explicit TFrmNumeroskop(TDocumentHost &host);
    ~TFrmNumeroskop() override;

    bool Drucken(bool query) override;
    bool Speichern(bool query) override;

    void ShowChart(const TNumeroskop &chart);
    const TNumeroskop &Chart() const { return m_chart; }
    const TNumeroskopRechnung &Grid() const { return m_grid; }

    // Title commands ("Neu" / "Rubrik hinzufügen", "Rubrik ändern", "Rubrik löschen").
    void AddTitle();
    void ChangeTitle(int index);
    void DeleteTitle(int index);

    // The grid's pyramid commands for the context row (right click) and the double click.
    void PreparePyramidMenu();
    // "Mischfeld-Pyramide Speichern": the text into the pyramid store, or why it cannot go there.
    void SavePyramidOf(const QString &text);
    void OpenPyramidOfCell(int row);
    QAction *mniPyramideOeffnen = nullptr;
    QAction *mniPyramideSchliessen = nullptr;
    QAction *mniPyramideSpeichern = nullptr;
    QAction *mniRechenweg = nullptr;
    QAction *mniNamensvarianten = nullptr;
    void ShowNamensvarianten(int row);
    static bool IsNameRow(int row);
    // Beside the editor where the screen has room, the window narrowed down to narrowest at most
    // (by default not at all), else below it, else clear of the grid's number columns.
    void PlaceBeside(QWidget *window, int narrowest = 0) const;
    QPointer<TFrmNamensvarianten> Namensvarianten() const { return m_varianten; }
    // The calculation path of a grid row in a small window beside the grid; it follows the row.
    void ShowRechenweg(int row);
    void ShowRechenwegOfCurrentRow();
    QPointer<TRechenwegView> Rechenweg() const { return m_rechenweg; }
    QMenu *GridMenu = nullptr;

    QLineEdit *edtVornamen = nullptr;
    QLineEdit *edtNachname = nullptr;
    QLineEdit *edtGeburtsname = nullptr;
    QLineEdit *edtRufname = nullptr;
    QLineEdit *edtKosename = nullptr;
    QLineEdit *medtGeburtstag = nullptr;
    QLineEdit *medtGeburtszeit = nullptr;
    QLineEdit *edtGeburtsort = nullptr;
    QLineEdit *edtPraegeort = nullptr;
    QLineEdit *edtWohnort = nullptr;
    QPushButton *btnSpeichern = nullptr;
    QPushButton *btnDrucken = nullptr;
    QPushButton *btnSchliessen = nullptr;
    QPushButton *btnNeu = nullptr;
    QLabel *pnlKeineTitel = nullptr;
    TErgebnisGrid *strngrdAusgabe = nullptr;
    std::vector<TFramePT *> Frames;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *CreateInputs();
    void CreateGridMenu();
    QWidget *CreateTitleArea();
    void ExecAddTitleMenu(const QPoint &globalPos);
    QString ContextText() const;
    QLineEdit *AddField(QVBoxLayout *layout, const char *name, const char *caption, bool required, const char *hint,
                        const QString &mask = {});
    void NamesChanged();
    void OwnRowChanged(QLineEdit *field, int row);
    void DateChanged();
    void TimeChanged();
    void AfterRecompute();
    void UpdateCaption();
    void RebuildTitles();
    void TitleValueChanged(int index);
    // Capitalises a field's words in place, caret kept; returns the text trimmed.
    FString CapitalizedField(QLineEdit *field);
    bool CloseAllowed();
    bool CompleteOrSay(const QString &action);
    // "Der Titel existiert bereits. Vorgang wiederholen ?": true for Yes.
    bool AskToRepeat(const QString &caption);
    bool StoreAndSave();
    void UpdateRechenweg();
    void OpenRechenweg();
    void ShowRechenwegOfVariant(const QString &text);
    // Where a row's calculation path starts: its text, its kind and the part of it counted.
    struct TPathSource {
        QString caption;
        FString text;
        TRechenweg::TKind kind;
        TRechenweg::TPart part;
    };
    TPathSource PathSource(int row) const;
    // The calculation path of every row that has one, for the report's appendix.
    QStringList PathLines() const;
    // The print preview's "Rechenweg anhängen", kept while the editor is open.
    bool m_appendPath = false;
    void Print();

    TNumeroskop m_chart;
    TNumeroskopRechnung m_grid;
    // False while a chart is put into the fields: their change handling then leaves the working copy alone.
    bool m_fieldsFeedChart = true;
    // The key of the stored chart this editor shows (opened or saved), empty for a new chart.
    FString m_storedKey;
    QStackedWidget *m_titleStack = nullptr;
    QVBoxLayout *m_framesLayout = nullptr;
    QPointer<TfrmPersTitel> m_addDialog;
    QPointer<TfrmPersTitel> m_changeDialog;
    QPointer<TRechenwegView> m_rechenweg;
    QPointer<TFrmNamensvarianten> m_varianten;
    int m_rechenwegRow = 0;
    // Hidden while another document window is active; shown again with this one.
    bool m_rechenwegAside = false;
    TBalloon *m_balloon = nullptr;
};
