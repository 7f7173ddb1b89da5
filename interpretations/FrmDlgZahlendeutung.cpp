/*
 * A modal dialog for one digit's interpretation. ShowDigit loads the resource "Z" + digit through
 * Zahlendeutung::LoadInto, then runs the dialog with Dialogs::Exec and returns its result. The OK
 * button accepts the dialog. The text view is disabled, with its colours kept readable. The bottom
 * panel has no layout, so eventFilter centres the OK button in it.
 */
#include "interpretations/FrmDlgZahlendeutung.h"

#include <QEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "interpretations/FormZahlendeutung.h"
#include "platform/Dialogs.h"
#include "platform/Look.h"

TfrmDlgZahlendeutung::TfrmDlgZahlendeutung(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDlgZahlendeutung"));
    setWindowTitle(QStringLiteral("Zahlendeutung"));
    setFixedSize(645, 429);
    setStyleSheet(Look::Sheet(QStringLiteral("TfrmDlgZahlendeutung { background: @background; }")));
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    // With both scroll bars off and the view disabled below, the user can neither scroll nor
    // select the text; whatever does not fit the fixed 645 by 429 window stays out of sight.
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(Look::FontFamily());
    font.setPixelSize(11);
    RichEdit1->document()->setDefaultFont(font);
    RichEdit1->setEnabled(false);
    // Disabled, but as readable as an enabled view.
    QPalette palette = RichEdit1->palette();
    // For these three roles, the active colours are copied into the disabled group, so the
    // disabled view does not draw greyed text.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::WindowText})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    RichEdit1->setPalette(palette);

    Panel1 = new QWidget(this);

    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    OKButton = new QPushButton(QStringLiteral("OK"), Panel1);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setFixedSize(90, 27);
    OKButton->setStyleSheet(QStringLiteral("color: #0000FF; font-weight: bold;"));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    // The panel has no layout, so the button is placed by hand on every resize. Example: a panel
    // 645 wide and 41 high with a 90 by 27 button puts the button at (277, 7).
    Panel1->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(RichEdit1, 1);
    layout->addWidget(Panel1);
}

bool TfrmDlgZahlendeutung::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Panel1 && event->type() == QEvent::Resize)
        OKButton->move((Panel1->width() - OKButton->width()) / 2, (Panel1->height() - OKButton->height()) / 2);
    return QDialog::eventFilter(watched, event);
}

void TfrmDlgZahlendeutung::LoadDigit(const QString &digit) {
    // For example, digit "3" loads the resource "Z3".
    Zahlendeutung::LoadInto(QStringLiteral("Z") + digit, RichEdit1);
}

int TfrmDlgZahlendeutung::ShowDigit(const QString &digit) {
    LoadDigit(digit);
    return Dialogs::Exec(this);
}
