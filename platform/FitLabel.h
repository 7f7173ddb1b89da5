#pragma once

#include <QLabel>

// A one-line label that never cuts its text off: when the text is wider than the label, it is
// drawn in a smaller font until it fits.
class TFitLabel final : public QLabel {
    Q_OBJECT
public:
    explicit TFitLabel(QWidget *parent = nullptr);

    // The font the text is drawn in at the label's present width.
    QFont FittedFont() const;
    // The width the text needs in the label's own font.
    int TextWidth() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
