#include "charts/FrmNamensvarianten.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/DocumentHost.h"
#include "dictionary/FactoryFirstNames.h"
#include "engine/Namensvarianten.h"
#include "platform/Codec.h"

namespace {

const std::vector<FString> &FirstNames() {
    static const std::vector<FString> names = FactoryFirstNames();
    return names;
}

} // namespace

TFrmNamensvarianten::TFrmNamensvarianten(TDocumentHost &host, QWidget *parent) : QDialog(parent), m_host(host) {
    setObjectName(QStringLiteral("FrmNamensvarianten"));
    setWindowTitle(QStringLiteral("Namensvarianten"));
    setModal(false);
    resize(980, 520);

    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    spnZiel = new QSpinBox(this);
    spnZiel->setObjectName(QStringLiteral("spnZiel"));
    spnZiel->setRange(1, 9);
    edtDreieck = new QLineEdit(this);
    edtDreieck->setObjectName(QStringLiteral("edtDreieck"));
    edtDreieck->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), edtDreieck));
    edtDreieck->setPlaceholderText(QStringLiteral("z. B. 472, leer: gleich welches"));
    spnAenderungen = new QSpinBox(this);
    spnAenderungen->setObjectName(QStringLiteral("spnAenderungen"));
    spnAenderungen->setRange(1, 3);
    spnAenderungen->setValue(3);
    spnZiel->setMaximumWidth(90);
    spnAenderungen->setMaximumWidth(90);
    edtDreieck->setMaximumWidth(260);
    btnSuchen = new QPushButton(QStringLiteral("&Suchen"), this);
    btnSuchen->setDefault(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), edtName);
    form->addRow(QStringLiteral("Gewünschte &Zahl:"), spnZiel);
    form->addRow(QStringLiteral("Goldenes &Dreieck:"), edtDreieck);
    form->addRow(QStringLiteral("Änderungen &höchstens:"), spnAenderungen);

    lstVarianten = new QTreeWidget(this);
    lstVarianten->setObjectName(QStringLiteral("lstVarianten"));
    lstVarianten->setRootIsDecorated(false);
    lstVarianten->setUniformRowHeights(true);
    lstVarianten->setHeaderLabels({QStringLiteral("Schreibweise"), QStringLiteral("Zahlenkette"),
                                   QStringLiteral("Goldenes Dreieck"), QStringLiteral("Änderungen"),
                                   QStringLiteral("Geändert")});
    lstVarianten->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lstVarianten->header()->setStretchLastSection(true);
    lstVarianten->setToolTip(QStringLiteral("Doppelklick: als Mischfeld-Pyramide öffnen"));
    lblErgebnis = new QLabel(this);
    lblErgebnis->setObjectName(QStringLiteral("lblErgebnis"));

    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(btnSuchen, 0, Qt::AlignBottom);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lstVarianten, 1);
    layout->addWidget(lblErgebnis);

    connect(btnSuchen, &QPushButton::clicked, this, &TFrmNamensvarianten::Search);
    connect(edtName, &QLineEdit::returnPressed, this, &TFrmNamensvarianten::Search);
    // The search takes a blink: a changed wish is searched at once.
    connect(spnZiel, &QSpinBox::valueChanged, this, &TFrmNamensvarianten::Search);
    connect(spnAenderungen, &QSpinBox::valueChanged, this, &TFrmNamensvarianten::Search);
    connect(edtDreieck, &QLineEdit::textChanged, this, [this](const QString &code) {
        if (code.isEmpty() || code.size() == 3)
            Search();
    });
    connect(lstVarianten, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { OpenPyramid(item); });
    connect(lstVarianten, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { OpenPyramid(item); });
}

void TFrmNamensvarianten::ShowName(const QString &name, int target) {
    edtName->setText(name.trimmed());
    if (target > 0) {
        const QSignalBlocker quiet(spnZiel); // a changed wish searches, and so does the new name
        spnZiel->setValue(target);
    }
    Search();
}

void TFrmNamensvarianten::Search() {
    lstVarianten->clear();
    const QString name = edtName->text().trimmed();
    if (name.isEmpty()) {
        lblErgebnis->setText(QStringLiteral("Bitte einen Namen eingeben."));
        return;
    }
    if (!edtDreieck->text().isEmpty() && edtDreieck->text().size() != 3) {
        lblErgebnis->setText(QStringLiteral("Das goldene Dreieck hat drei Ziffern, z. B. 472."));
        return;
    }
    TVariantRequest request;
    request.name = Codec::FromQ(name);
    request.target = spnZiel->value();
    request.triangle = Codec::FromQ(edtDreieck->text());
    request.maxChanges = spnAenderungen->value();
    request.maxResults = kMaxVariants;
    request.firstNames = FirstNames();
    int searched = 0;
    const std::vector<TNamensvariante> variants = SpellingVariants(request, &searched);
    for (const TNamensvariante &v : variants) {
        QStringList rules;
        for (const std::string &rule : v.rules)
            rules << QString::fromStdString(rule);
        auto *item = new QTreeWidgetItem(
            lstVarianten,
            {Codec::ToQ(v.text), Codec::ToQ(v.chain), Codec::ToQ(v.goldenTriangle), QString::number(v.changes),
             v.changes == 0 ? QStringLiteral("wie geschrieben") : rules.join(QStringLiteral(", "))});
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(4, item->text(4));
    }
    if (variants.empty())
        lblErgebnis->setText(QStringLiteral("Keine Schreibweise mit höchstens %1 Änderungen erreicht diesen Wunsch.")
                                 .arg(request.maxChanges));
    else
        lblErgebnis->setText(
            (variants.size() == 1 ? QStringLiteral("1 Schreibweise")
                                  : QStringLiteral("%1 Schreibweisen").arg(variants.size())) +
            (variants.size() >= kMaxVariants ? QStringLiteral(" (die ersten %1)").arg(kMaxVariants) : QString()) +
            QStringLiteral(", die besten zuerst. Doppelklick öffnet die Mischfeld-Pyramide."));
    if (searched < request.maxChanges)
        lblErgebnis->setText(lblErgebnis->text() +
                             QStringLiteral(" Der Name ist so lang, dass höchstens %1 Änderung%2 gesucht wurde%3.")
                                 .arg(searched)
                                 .arg(searched == 1 ? QString() : QStringLiteral("en"))
                                 .arg(searched == 1 ? QString() : QStringLiteral("n")));
    if (lstVarianten->topLevelItemCount() > 0)
        lstVarianten->setCurrentItem(lstVarianten->topLevelItem(0));
}

void TFrmNamensvarianten::OpenPyramid(QTreeWidgetItem *item) {
    if (item)
        m_host.OpenPyramide({item->text(0)});
}
