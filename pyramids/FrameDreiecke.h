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
    explicit TFrameDreiecke(QWidget *parent = nullptr);

    void LoadPyramid(const TDreiecke &pyramid);
    void HighlightTriangles(const QString &code, const TDreiecke &pyramid);
    // The code of the small triangle whose top left digit is the current cell, or empty.
    QString TriangleCodeOfCurrentCell() const;
    void OpenInterpretation();
    // Where the short meanings of the digits come from.
    void SetHost(const TDocumentHost *host) { m_host = host; }

    TPyramidGrid *Nummern = nullptr;
    QListWidget *lstFeldzahlen = nullptr;
    QLineEdit *Grundzahl = nullptr;
    QWidget *Panel1 = nullptr;
    QWidget *Panel2 = nullptr;
    TBalloon *BalloonHint1 = nullptr;

signals:
    void NummernClick();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void NummernMouseMove(int column, int row, const QPoint &globalPos);

    const TDocumentHost *m_host = nullptr;
};
