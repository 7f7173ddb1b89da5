#pragma once

// The chart selection: every stored chart in nine filtered columns; opens charts in editors
// and deletes them.  filter boxes -> TFilteredList -> rows of the chart store.

#include <QDialog>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class TDocumentHost;
class TFilteredList;
class TNumeroskop;
class TNumeroskopList;

class TNumeroskopauswahl final : public QDialog {
    Q_OBJECT
public:
    TNumeroskopauswahl(TDocumentHost &host, QWidget *parent);
    ~TNumeroskopauswahl() override;

    void LoadList(TNumeroskopList &store);

    void btnOkClick();
    void Lschen1Click();

    TFilteredList *ListView1 = nullptr;
    QLabel *pnlCount = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnDel = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *PopupMenu1 = nullptr;

private:
    class TSource;
    void CreatePopupMenu();
    void ColumnClick(int column);
    void UpdateButtons();
    std::vector<TNumeroskop> SelectedCharts() const;

    TDocumentHost &m_host;
    TNumeroskopList *m_store = nullptr;
    std::unique_ptr<TSource> m_source;
};
