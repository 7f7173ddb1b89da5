#pragma once

// The dictionary word frame of a pyramid window: 81 triangle codes as nine tab rows, the words
// of the chosen code in a two-column grid, and how often the code occurs in the pyramid.

#include <QAbstractTableModel>
#include <QHash>
#include <QProxyStyle>
#include <QFont>
#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <array>
#include <vector>

#include "engine/Dreiecke.h"

class QHBoxLayout;
class QLabel;
class QMenu;
class TFitLabel;
class QStackedWidget;
class QTableView;
class QVBoxLayout;
class TDreiecke;
class TWoerterbuch;
class TFrameWB;

// One row of nine tabs, n-1-x ... n-9-x, each with its mark (0 absent, 1 present, 2 golden).
class TTabRow final : public QWidget {
    Q_OBJECT
public:
    TTabRow(int row, QWidget *parent);

    int Row() const { return m_row; }
    const QString &Code(int index) const { return m_codes[static_cast<size_t>(index)]; }
    int IndexOf(const QString &code) const;
    int Mark(int index) const { return m_marks[static_cast<size_t>(index)]; }
    void SetMark(int index, int mark);
    int Current() const { return m_current; }
    // Without the change event (the frame clears the other rows this way).
    void SetCurrentQuietly(int index);
    QColor TabColor(int index) const;
    QRect TabRect(int index) const;
    QSize sizeHint() const override;

signals:
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int TabWidth() const;

    int m_row;
    std::array<QString, 9> m_codes;
    struct TTabLook {
        QPixmap picture;
        QColor color;
        bool marked = false;
        QSize size;
        qreal ratio = 0;
        QFont font;
    };
    const QPixmap &TabPicture(int index, QSize size);
    std::array<TTabLook, 9> m_looks;
    mutable QFont m_tabWidthFont;
    mutable int m_tabWidth = -1;
    std::array<int, 9> m_marks{};
    int m_current = -1;
};

class TWordModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetWords(QStringList words);
    const QStringList &Words() const { return m_words; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QStringList m_words;
};

// The application's style with the word list's own grid line colour.
class TGridLineStyle final : public QProxyStyle {
public:
    explicit TGridLineStyle(QColor grid);
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *data) const override;

private:
    QColor m_grid;
};

class TFrameWB final : public QWidget {
    Q_OBJECT
public:
    // The words come from dictionary, the counts from triangles (the pyramid's pairs); both
    // outlive the frame.
    TFrameWB(const TWoerterbuch &dictionary, const std::vector<TDreiecke::TPair> &triangles, QWidget *parent);

    void ShowWords(const QString &code);
    void ShowTriangles(const TDreiecke &pyramid);
    void SelectTriangle(const QString &code);
    const QString &SelectedTriangle() const { return m_selectedTriangle; }
    QString SelectedWord() const;
    void ArrangeTabRows(int row);
    void PlaceTabRows();
    // The menu that a right click on the words opens, on the word under the pointer.
    void SetWordMenu(QMenu *menu);

    TTabRow *TabRow(int row) const { return m_rows[static_cast<size_t>(row - 1)]; }
    TWordModel *Words() const { return m_words; }

signals:
    // Another tab was chosen (SelectedTriangle() holds its code).
    void triangleChanged();
    // A word was double-clicked (SelectedWord() holds it).
    void wordActivated();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void CreateWordList(QWidget *parent);
    QWidget *CreateEmptyPanel(QWidget *parent);
    QWidget *CreateCounts(QWidget *parent);
    void CreateTabRows();
    // The change event of a row: -1 chooses nothing.
    void TabChanged(TTabRow *row, int index);
    void ShowCounts(const QString &code);

    const TWoerterbuch &m_dictionary;
    const std::vector<TDreiecke::TPair> &m_triangles;
    QString m_selectedTriangle;
    QTableView *strngrdWoerterbuch = nullptr;
    QLabel *Label1 = nullptr;
    TFitLabel *CntDreieckeAll = nullptr;
    TFitLabel *CntDreiecke = nullptr;
    QWidget *pnlTop = nullptr;
    QWidget *pnlBottom = nullptr;
    std::array<TTabRow *, 9> m_rows{};
    // The code whose words are on show: the list is sorted and reset only when they change.
    QString m_shownWordsCode;
    struct TSortedWords {
        std::vector<FString> source;
        QStringList words;
    };
    QHash<QString, TSortedWords> m_sortedWords; // by code
    int m_arrangedRow = 0;
    QStackedWidget *m_stack = nullptr;
    QHBoxLayout *m_dcLayout = nullptr;
    TWordModel *m_words = nullptr;
};
