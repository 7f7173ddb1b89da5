#pragma once

// The calculation path of one grid row, beside the chart editor's grid, read-only: every letter
// with its value, the sum, each reduction step, the pyramid's rows and the golden triangle.

#include <QDialog>

#include "engine/Rechenweg.h"

class QTextBrowser;

class TRechenwegView final : public QDialog {
    Q_OBJECT
public:
    explicit TRechenwegView(QWidget *parent);

    // Shows the path of a row's text; an empty text says that the row has none. A row from the
    // birth date (kind Schicksal to Sternzeichen) gets the date as its text.
    // part: what a name row counts of the name (consonants, vowels, initials).
    void ShowPath(const QString &caption, const FString &text, TRechenweg::TKind kind,
                  TRechenweg::TPart part = TRechenweg::TPart::Whole);
    QString PlainText() const;
    // The same path as lines for print: the caption and text, then indented its letters, the
    // sum, the reduction and the golden triangle. Empty for an empty text.
    static QStringList Lines(const QString &caption, const FString &text, TRechenweg::TKind kind,
                             TRechenweg::TPart part = TRechenweg::TPart::Whole);

    QTextBrowser *Text = nullptr;

private:
    void ShowDateRow(QString html, const TRechenweg &r);
};
