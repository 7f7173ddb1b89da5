#pragma once

// The import's preview: each chart of the file with what will happen to it, a box per chart
// that would replace a stored one, and every row that cannot be read with its line and
// reason. Nothing is stored here; "Übernehmen" closes it with Accepted.
//   TNumeroskopImport (compared) -> models -> the user's choice -> Replaces(index)

#include <QDialog>
#include <vector>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTreeView;
class QVBoxLayout;
class TNumeroskopImport;

class TFrmNumeroskopImport final : public QDialog {
    Q_OBJECT
public:
    TFrmNumeroskopImport(const TNumeroskopImport &import, const QString &file, QWidget *parent);
    ~TFrmNumeroskopImport() override;

    // Whether the chart at this index of the import replaces its stored chart.
    bool Replaces(size_t index) const;
    // How many charts "Übernehmen" would store.
    int ToStore() const;

private:
    class TChartModel;
    class TErrorModel;
    void CreateLabels(QVBoxLayout *layout, const QString &file);
    QWidget *CreateCharts();
    QWidget *CreateErrors();
    QHBoxLayout *CreateButtons();
    void SetAllReplaced(bool replace);
    void UpdateState();

    const TNumeroskopImport &m_import;
    TChartModel *m_charts = nullptr;
    TErrorModel *m_errors = nullptr;
    QLabel *m_summary = nullptr;
    QCheckBox *m_all = nullptr;
    QPushButton *m_take = nullptr;
    bool m_allChosen = false;
};
