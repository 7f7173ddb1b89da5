/*
 * Shows the progress of a word import in a modal-style dialog: a label with the current file's
 * name, pb1 across the files and pb2 within one file in thousandths. The caller calls SetFileCount
 * first, then ShowFile for each file, then ShowFileProgress while reading it. The Cancel button
 * and Esc both end in reject, which only sets a flag and hides the window. The reading itself has
 * to poll Cancelled to stop.
 */
#include "dictionary/Fortschritt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Look.h"

TFortschritt::TFortschritt(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fortschritt"));
    setWindowTitle(QStringLiteral("Fortschritt"));
    setFixedSize(352, 170);
    setStyleSheet(Look::Sheet(QStringLiteral("TFortschritt { background: @background; } QLabel { color: @accent; }")) +
                  Look::ButtonSheet());
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFixedHeight(65);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb2 = new QProgressBar(this);
    pb2->setObjectName(QStringLiteral("pb2"));
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false); // a stray Return does not stop the reading; Esc does
    connect(btnCancel, &QPushButton::clicked, this, &TFortschritt::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(pb1);
    layout->addWidget(pb2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
}

void TFortschritt::reject() {
    m_cancelled = true; // the reading stops at its next look at the window
    hide();
}

void TFortschritt::SetFileCount(int count) {
    // The range is 0 to count-1 because ShowFile takes a zero-based index; 4 files give 0..3, so
    // the bar is full on the last file. qMax turns a count of 0 into 0..0 rather than an inverted
    // range.
    pb1->setRange(0, qMax(0, count - 1));
}

void TFortschritt::ShowFile(int index, const QString &name) {
    pb1->setValue(index);
    Label1->setText(QStringLiteral("Importiere \n") + name);
    // Reset for every file, so each file's ShowFileProgress fills pb2 from 0 up to 1000.
    pb2->setRange(0, 1000);
    pb2->setValue(0);
}

void TFortschritt::ShowFileProgress(int permille) {
    pb2->setValue(permille);
}
