#pragma once

// The pyramid view: the triangle of digits, the digit counts, the Quersumme, the marked
// triangles of the chosen code and the short meaning of the digit under the mouse.

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class TBalloon;
class TDocumentHost;
class TDreiecke;
class TPyramidGrid;

class TFrameDreiecke final : public QWidget {
    Q_OBJECT
public:
    // The short meanings of the digits come from host.
    TFrameDreiecke(const TDocumentHost &host, QWidget *parent);

    void LoadPyramid(const TDreiecke &pyramid);
    void HighlightTriangles(const QString &code, const TDreiecke &pyramid);
    // The code of the small triangle whose top left digit is the current cell, or empty.
    QString TriangleCodeOfCurrentCell() const;
    void OpenInterpretation();
    // The size that shows the whole pyramid with its headings, without scroll bars.
    QSize PyramidSize() const;

signals:
    void NummernClick();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void LoadDateGroups(const TDreiecke &pyramid);
    void LoadLetters(const TDreiecke &pyramid);
    void ShowDigitCounts(const TDreiecke &pyramid);
    void NummernMouseMove(int column, int row, const QPoint &globalPos);

    const TDocumentHost &m_host;
    TPyramidGrid *Nummern = nullptr;
    QListWidget *lstFeldzahlen = nullptr;
    QLineEdit *Grundzahl = nullptr;
    QWidget *Panel1 = nullptr;
    QWidget *Panel2 = nullptr;
    TBalloon *BalloonHint1 = nullptr;
};
