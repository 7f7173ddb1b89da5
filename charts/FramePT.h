#pragma once

#include <QWidget>

#include "charts/Numeroskop.h"

class QLabel;
class QLineEdit;

// One personal title in the chart editor: its name on the left, its value in a field masked
// by its type. Frame i sits at 32 * i pixels and carries i as its tag.
class TFramePT final : public QWidget {
    Q_OBJECT
public:
    TFramePT(int tag, const QString &name, const QString &value, TTitleType type, QWidget *parent);

    int Tag() const { return m_tag; }
    void SetCaptionWidth(int width);
    QString Value() const;
    // The width of the caption's text in the font of its style sheet.
    int CaptionTextWidth();
    // The editor handles the value field's keys and capitals as those of its own fields.
    QLineEdit *ValueField() const { return medtValue; }

    static QString MaskOfType(TTitleType type);

signals:
    void valueEdited(int tag);
    void changeRequested(int tag);
    void deleteRequested(int tag);

private:
    int m_tag;
    QLabel *pnlCaption = nullptr;
    QLineEdit *medtValue = nullptr;
};
