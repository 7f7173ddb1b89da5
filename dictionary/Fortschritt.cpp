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
    Label1->setFixedHeight(65);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    pb1 = new QProgressBar(this);
    pb2 = new QProgressBar(this);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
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
