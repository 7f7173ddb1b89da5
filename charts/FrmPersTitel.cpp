/*
 * A fixed-size dialog for a chart title: its name and one of four types. The caller fills it with
 * SetBezeichnung and SelectType before showing it, and reads Bezeichnung and SelectedType after it
 * closes. SelectType alone keeps m_type and the radio buttons in step.
 */
#include "charts/FrmPersTitel.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "charts/InputRules.h"
#include "platform/Codec.h"
#include "platform/HelpKey.h"
#include "platform/Look.h"
#include "platform/LineEdits.h"

namespace {

// The label at index t belongs to the type static_cast<TTitleType>(t), so this order must follow
// the enum.
const char *kTypeLabels[] = {"Ort, Name, Bezeichnung", "Datum ( __ . __ . __ )", "Uhrzeit ( __ : __ )", "Zahl"};

} // namespace

TfrmPersTitel::TfrmPersTitel(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPersTitel"));
    HelpKey::Install(this, 3);
    setFixedSize(369, 220);
    setStyleSheet(Look::Sheet(QStringLiteral(
        "TfrmPersTitel { background: @background; }"
        "QLabel, QRadioButton { color: @accent; font-family: @font; font-weight: bold; font-size: 13px; }"
        "QLineEdit { font-family: @font; font-size: 13px; }")));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(10, 8, 10, 8);
    auto *nameLabel = new QLabel(QStringLiteral("Bezeichnung"), this);
    edtBezeichnung = new QLineEdit(this);
    edtBezeichnung->setObjectName(QStringLiteral("edtBezeichnung"));
    edtBezeichnung->setMaxLength(static_cast<int>(InputRules::kMaxTitleName));
    // "=" separates a title's parts in the chart file: neither typed, pasted nor dropped.
    LineEdits::FilterKeys(edtBezeichnung, [](QChar c) { return c != u'='; });
    // Apart from "=", only characters that Codec::Takes accepts under FileCanHoldTitleName are
    // admitted.
    LineEdits::RestrictCharacters(edtBezeichnung,
                                  [](QChar c) { return Codec::Takes(c, TNumeroskop::FileCanHoldTitleName); });
    layout->addWidget(nameLabel);
    layout->addWidget(edtBezeichnung);
    layout->addWidget(new QLabel(QStringLiteral("Typ"), this));
    auto *types = new QVBoxLayout;
    types->setSpacing(2);
    types->setContentsMargins(12, 0, 0, 0);
    for (int t = 0; t < 4; ++t) {
        rbTypes[t] = new QRadioButton(QString::fromUtf8(kTypeLabels[t]), this);
        rbTypes[t]->setObjectName(QStringLiteral("rbTypes%1").arg(t));
        types->addWidget(rbTypes[t]);
        // A click selects the button's own index as a type through SelectType, which also
        // recolours all four buttons.
        connect(rbTypes[t], &QRadioButton::clicked, this, [this, t] { SelectType(static_cast<TTitleType>(t)); });
    }
    layout->addLayout(types);
    layout->addStretch(1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    buttons->button(QDialogButtonBox::Cancel)->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Text is the starting type. This call must come after the loop, because SelectType touches
    // all four buttons.
    SelectType(TTitleType::Text);
}

void TfrmPersTitel::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Typing goes into the name at once and replaces what is there.
    edtBezeichnung->setFocus();
    edtBezeichnung->selectAll();
}

// Checks every button explicitly and gives the chosen one the required colour and the others the
// accent colour. A call from outside the dialog therefore updates the look exactly as a click
// does.
void TfrmPersTitel::SelectType(TTitleType type) {
    m_type = type;
    for (int t = 0; t < 4; ++t) {
        const bool chosen = t == static_cast<int>(type);
        rbTypes[t]->setChecked(chosen);
        rbTypes[t]->setStyleSheet(chosen ? Look::Sheet(QStringLiteral("color: @required;"))
                                         : Look::Sheet(QStringLiteral("color: @accent;")));
    }
}

// Returns the text as typed, without trimming.
QString TfrmPersTitel::Bezeichnung() const {
    return edtBezeichnung->text();
}
void TfrmPersTitel::SetBezeichnung(const QString &name) {
    edtBezeichnung->setText(name);
}
