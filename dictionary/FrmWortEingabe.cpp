#include "dictionary/FrmWortEingabe.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "dictionary/Woerterbuch.h"
#include "platform/Codec.h"
#include "platform/HelpKey.h"
#include "platform/LineEdits.h"
#include "platform/Look.h"

bool TfrmWortEingabe::Accepts(QChar c) {
    const QChar u = c.toUpper();
    return (u >= u'A' && u <= u'Z') || u == u'Ä' || u == u'Ö' || u == u'Ü' || c == u'ß' || c == u' ' || c == u'-';
}

TfrmWortEingabe::TfrmWortEingabe(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmWortEingabe"));
    // The page of the window that asks; each caller sets it.
    HelpKey::Install(this, 4);
    setStyleSheet(Look::Sheet(QStringLiteral(
                      "TfrmWortEingabe { background: @background; }"
                      "#lblPrompt { color: @accent; font-weight: bold; }"
                      "#lblMsg { color: #FFFF00; background: #FF0000; font-weight: bold; padding: 2px 4px; }")) +
                  Look::ButtonSheet());
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    edtText = new QLineEdit(this);
    edtText->setObjectName(QStringLiteral("edtText"));
    LineEdits::FilterKeys(edtText, &TfrmWortEingabe::Accepts);
    // A paste or a drop brings no character that the dictionary file cannot hold.
    LineEdits::RestrictCharacters(edtText, [](QChar c) { return Codec::Takes(c, TWoerterbuch::CanHold); });
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    // A row of its own, kept when empty, so that the dialog does not jump as the message comes and goes.
    QSizePolicy keep = lblMsg->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lblMsg->setSizePolicy(keep);
    lblMsg->hide();
    btnOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnESC = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"), this);
    btnESC->setObjectName(QStringLiteral("btnESC"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnESC, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtText, &QLineEdit::textChanged, this, &TfrmWortEingabe::edtTextChange);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnESC);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(edtText);
    layout->addWidget(lblMsg);
    layout->addLayout(buttons);
    // As wide as before, as high as its rows need: every message is shown whole.
    edtText->setMinimumWidth(415);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmWortEingabe::SetPrompt(const QString &prompt) {
    lblPrompt->setText(prompt);
}

void TfrmWortEingabe::SetText(const QString &text) {
    edtText->setText(text);
    edtTextChange(); // also when the text is what it was
}

void TfrmWortEingabe::SetEditMode(bool editMode) {
    m_editMode = editMode;
    // The word being corrected is the text as it stands now; it is not "another" word that exists.
    m_original = editMode ? edtText->text().trimmed() : QString();
    edtTextChange();
}

QString TfrmWortEingabe::Text() const {
    return edtText->text();
}

void TfrmWortEingabe::edtTextChange() {
    const QString s = edtText->text().trimmed();
    const bool enough = s.size() > 1;
    lblMsg->clear();
    if (!enough)
        lblMsg->setText(QStringLiteral("Mindestens zwei Buchstaben erforderlich"));
    bool exists = false;
    const bool unchanged = m_editMode && s == m_original;
    if (enough && Store && !unchanged) {
        const FString word = Codec::FromQ(s);
        exists = m_editMode ? Store->Get(word).Text == word : Store->Contains(word);
    }
    if (exists)
        lblMsg->setText(QStringLiteral("Das Wort existiert bereits"));
    btnOk->setEnabled(enough && !exists);
    lblMsg->setVisible(!lblMsg->text().isEmpty());
}

void TfrmWortEingabe::done(int result) {
    m_editMode = false;
    m_original.clear();
    QDialog::done(result);
}
