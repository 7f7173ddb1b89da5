/*
 * The chart editor window: input fields for the names, birth date and time and places on the left,
 * a grid of computed numbers on the right, and below the inputs a list of titles the user adds.
 * Each field edit calls one compute method of m_grid; AfterRecompute then refreshes the grid,
 * follows an open calculation path window and, while m_fieldsFeedChart is set, copies the fields
 * back into m_chart. ShowChart goes the other way, loading m_chart into the fields with that copy
 * switched off. The grid's context menu and F2 lead to pyramids, the calculation path and the name
 * variants window, all placed beside this window; saving, printing and closing check that m_chart
 * is complete and consult the host's numeroskop store.
 */
#include "charts/FrmNumeroskop.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/DocumentHost.h"
#include "charts/InputRules.h"
#include "charts/NumeroskopList.h"
#include "charts/NumeroskopTransfer.h"
#include "charts/FrmNamensvarianten.h"
#include "charts/FrmTerminsuche.h"
#include "charts/RechenwegView.h"
#include "engine/Namensvarianten.h"
#include "charts/Report.h"
#include "dictionary/Woerterbuch.h"
#include "dictionary/WordRefusal.h"
#include "charts/ErgebnisGrid.h"
#include "charts/FrmPersTitel.h"
#include "charts/FramePT.h"
#include "engine/FormatedText.h"
#include "platform/Balloon.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/LineEdits.h"
#include "platform/Look.h"

namespace {

// The text shown for an incomplete chart; %1 takes the past participle of the refused action, as
// CompleteOrSay passes "gespeichert" or "gedruckt".
const QString kIncomplete =
    QStringLiteral("Bitte geben Sie in allen gelben Datenfeldern Daten ein, \ndamit das Numeroskop %1 werden kann !!");

// A typed character passes only when Codec::FromQ turns it into exactly one byte and InputRules
// accepts that byte as a name character; a character the codec maps to no byte or to several bytes
// is refused.
bool NameCharacter(QChar c) {
    const FString byte = Codec::FromQ(QString(c));
    return byte.Length() == 1 && InputRules::IsNameCharacter(static_cast<unsigned char>(byte[0]));
}

// What a text of the chart file keeps (a paste or a drop brings nothing else).
bool ChartTextCharacter(QChar c) {
    return Codec::Takes(c, TNumeroskop::FileCanHoldText);
}

// A centred bar 24 pixels high, in the heading colour with the background colour as its text
// colour, used above the inputs and above the title area.
QLabel *Heading(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(24);
    label->setStyleSheet(Look::Sheet(QStringLiteral("background: @heading; color: @background; font-weight: bold;")));
    return label;
}

} // namespace

// The order matters: the grid widget is built on m_grid, its menu needs the grid, the F2 action
// and the grid's connections come next, and only then does the layout place the widgets. The date
// and time rows get types 1 and 2, which PathSource reads as date and time. m_chart takes the date
// and time as the masked fields show them before any edit.
TFrmNumeroskop::TFrmNumeroskop(TDocumentHost &host) : TFrmKV(host, host.DocumentOwner()) {
    setObjectName(QStringLiteral("FrmNumeroskop"));
    SetHelpContext(3);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        Look::Sheet(QStringLiteral("TFrmNumeroskop { background: @background; }"
                                   "TFrmNumeroskop QWidget { font-family: @font; font-size: 13px; font-weight: bold; }"
                                   "QLineEdit { color: @background; background: #FFFFFF; }"
                                   "QSplitter::handle { background: @accent; }")));
    // The minimum width of 468 leaves some grid in view beside the input column, whose minimum is
    // 323 pixels.
    resize(971, 694);
    setMinimumSize(468, 360);

    m_balloon = new TBalloon(this);
    strngrdAusgabe = new TErgebnisGrid(m_grid, this);
    strngrdAusgabe->setObjectName(QStringLiteral("strngrdAusgabe"));
    strngrdAusgabe->setContextMenuPolicy(Qt::CustomContextMenu);
    CreateGridMenu();
    CreateActions();
    ConnectGrid();
    CreateLayout();

    m_grid.SetRowType(TNumeroskopRechnung::rowGeburtsdatum, 1);
    m_grid.SetRowType(TNumeroskopRechnung::rowGeburtszeit, 2);
    m_chart.Geburtsdatum = Codec::FromQ(LineEdits::MaskedText(medtGeburtstag).trimmed());
    m_chart.Geburtszeit = Codec::FromQ(LineEdits::MaskedText(medtGeburtszeit).trimmed());
    UpdateCaption();
    RebuildTitles();
    // Focus given to the window goes on to the first name field.
    setFocusProxy(edtVornamen);
}

// The grid's context menu: the pyramid commands, the calculation path, the name variants and
// the data report.
void TFrmNumeroskop::CreateGridMenu() {
    // The actions are kept as members so that PreparePyramidMenu can enable each one before the
    // menu pops up; each command reads the context row set by the right-click handler in
    // ConnectGrid.
    GridMenu = new QMenu(this);
    GridMenu->setObjectName(QStringLiteral("GridMenu"));
    mniPyramideOeffnen = GridMenu->addAction(QStringLiteral("Mischfeld-Pyramide öffnen"), this, [this] {
        // The pyramid is opened for the trimmed text of the context row together with that row's
        // type, so a date or time row is read as such.
        Host().OpenPyramide({ContextText(), m_grid.RowType(strngrdAusgabe->Model()->ContextRow()), false, true});
    });
    mniPyramideSchliessen = GridMenu->addAction(QStringLiteral("Mischfeld-Pyramide Schließen"), this,
                                                [this] { Host().ClosePyramide(ContextText()); });
    GridMenu->addSeparator();
    mniPyramideSpeichern = GridMenu->addAction(QStringLiteral("Mischfeld-Pyramide Speichern"), this, [this] {
        // Queued: a refusal is said in a message box, not inside the menu's handler.
        QMetaObject::invokeMethod(
            this, [this, text = ContextText()] { SavePyramidOf(text); }, Qt::QueuedConnection);
    });
    GridMenu->addSeparator();
    // The key is only named here; one action of the window takes it (two would be ambiguous).
    mniRechenweg = GridMenu->addAction(QStringLiteral("Rechenweg anzeigen\tF2"), this,
                                       [this] { ShowRechenweg(strngrdAusgabe->Model()->ContextRow()); });
    mniNamensvarianten = GridMenu->addAction(QStringLiteral("Namensvarianten..."), this,
                                             [this] { ShowNamensvarianten(strngrdAusgabe->Model()->ContextRow()); });
    // The appointment search gets a pointer to m_grid itself rather than its text.
    GridMenu
        ->addAction(QStringLiteral("Termine zu diesem Numeroskop..."), this,
                    [this] { TFrmTerminsuche::Open(Host(), &m_grid); })
        ->setObjectName(QStringLiteral("mniTermine"));
    GridMenu->addSeparator();
    // What the program stores about the person; asked once the menu's handler has returned.
    GridMenu->addAction(QStringLiteral("Datenauskunft..."), this, [this] {
        // The data report reads m_chart as it stands when the queued call runs.
        QMetaObject::invokeMethod(
            this, [this] { TNumeroskopTransfer(Host(), this).Datenauskunft({m_chart}); }, Qt::QueuedConnection);
    });
    // The object names are set once all five actions exist; the appointments action gets its name
    // where it is created.
    const std::pair<QAction *, const char *> names[] = {{mniPyramideOeffnen, "mniPyramideOeffnen"},
                                                        {mniPyramideSchliessen, "mniPyramideSchliessen"},
                                                        {mniPyramideSpeichern, "mniPyramideSpeichern"},
                                                        {mniRechenweg, "mniRechenweg"},
                                                        {mniNamensvarianten, "mniNamensvarianten"}};
    for (const auto &[action, name] : names)
        action->setObjectName(QString::fromLatin1(name));
}

// With the WidgetWithChildrenShortcut context, F2 answers only while the focus is inside this
// window, so two open charts do not both take it.
void TFrmNumeroskop::CreateActions() {
    // F2 shows the path of the grid's current row.
    auto *f2 = new QAction(this);
    f2->setShortcut(QKeySequence(Qt::Key_F2));
    f2->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(f2, &QAction::triggered, this, &TFrmNumeroskop::ShowRechenwegOfCurrentRow);
    addAction(f2);
}

void TFrmNumeroskop::ConnectGrid() {
    // The grid takes F2 as its edit key before any shortcut: it is asked here first.
    strngrdAusgabe->installEventFilter(this);
    // On a right click the row under the pointer becomes the context row, or row 0 when the click
    // hits no row; for row 0 ContextText is empty, so PreparePyramidMenu disables the pyramid
    // commands.
    connect(strngrdAusgabe, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const int row = strngrdAusgabe->GridRowAt(pos);
        strngrdAusgabe->Model()->SetContextRow(row < 0 ? 0 : row);
        PreparePyramidMenu();
        GridMenu->popup(strngrdAusgabe->viewport()->mapToGlobal(pos));
    });
    // Only a double click in grid column 1, the column whose text the pyramids and paths use,
    // opens a pyramid.
    connect(strngrdAusgabe, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (TErgebnisModel::GridColumn(index) == 1)
            OpenPyramidOfCell(TErgebnisModel::GridRow(index));
    });
}

void TFrmNumeroskop::CreateLayout() {
    // The splitter takes all the extra height (stretch 1); the button row keeps its own height at
    // the bottom.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateSplitter(), 1);
    layout->addLayout(CreateButtons());
}

QSplitter *TFrmNumeroskop::CreateSplitter() {
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("Inputs"));
    // The input column stays between 323 and 480 pixels wide. Its minimum height is its parts'
    // size hint, so the scroll area around it scrolls instead of squeezing the fields.
    left->setMinimumWidth(323);
    left->setMaximumWidth(480);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(CreateInputs());
    leftLayout->addWidget(CreateTitleArea(), 1);
    left->setMinimumHeight(left->minimumSizeHint().height());
    // On a low screen the inputs scroll; the buttons below stay in view.
    auto *leftScroll = new QScrollArea(this);
    leftScroll->setObjectName(QStringLiteral("InputScroll"));
    leftScroll->setWidget(left);
    leftScroll->setWidgetResizable(true);
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The minimum adds a vertical scroll bar's width to 323, so the fields keep their 323 pixels
    // even while the bar shows; horizontal scrolling is switched off.
    leftScroll->setMinimumWidth(323 + leftScroll->verticalScrollBar()->sizeHint().width());
    leftScroll->setMaximumWidth(480);
    leftScroll->setStyleSheet(Look::Sheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget#Inputs { background: @background; }")));

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(leftScroll);
    splitter->addWidget(strngrdAusgabe);
    // Only the grid grows when the window widens; 323 and 648 add up to the starting width of 971.
    splitter->setStretchFactor(1, 1);
    splitter->setHandleWidth(4);
    splitter->setSizes({323, 648});
    return splitter;
}

QHBoxLayout *TFrmNumeroskop::CreateButtons() {
    btnSpeichern = new QPushButton(QStringLiteral("Speichern"), this);
    btnSpeichern->setObjectName(QStringLiteral("btnSpeichern"));
    btnDrucken = new QPushButton(QStringLiteral("Drucken"), this);
    btnDrucken->setObjectName(QStringLiteral("btnDrucken"));
    btnSchliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    btnSchliessen->setObjectName(QStringLiteral("btnSchliessen"));
    // Save and print pass false for query, so they act rather than only answer whether they could.
    connect(btnSpeichern, &QPushButton::clicked, this, [this] { Speichern(false); });
    connect(btnDrucken, &QPushButton::clicked, this, [this] { Drucken(false); });
    connect(btnSchliessen, &QPushButton::clicked, this, &TFrmKV::CloseWindow);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 6, 6, 6);
    bottom->addStretch();
    // Each button is at least 96 pixels wide; the stretch added before them pushes the row to the
    // right.
    for (QPushButton *b : {btnSpeichern, btnDrucken, btnSchliessen}) {
        b->setMinimumWidth(96);
        b->setStyleSheet(Look::ButtonSheet());
        bottom->addWidget(b);
    }
    return bottom;
}

TFrmNumeroskop::~TFrmNumeroskop() = default;

QWidget *TFrmNumeroskop::CreateInputs() {
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(3);
    layout->addWidget(Heading(QStringLiteral("Eingaben"), panel));
    // Appended on a new line to the tooltip of each required field.
    const char *required = "\n(Eingabe erforderlich)";
    edtVornamen = AddField(layout, "edtVornamen", "Vorname(n)", true,
                           (std::string("Hier den/die Vornamen eingeben ") + required).c_str());
    edtNachname = AddField(layout, "edtNachname", "Nachname", true,
                           (std::string("Hier den Nachnamen eingeben ") + required).c_str());
    edtGeburtsname = AddField(layout, "edtGeburtsname", "Geburtsname", false, nullptr);
    edtRufname = AddField(layout, "edtRufname", "Rufname", false, "Hier den Rufnamen eingeben");
    edtKosename = AddField(layout, "edtKosename", "Kosename", false, "Hier den Kosenamen eingeben");
    // The date and time fields get a mask in place of the character filters that AddField puts on
    // every other field.
    medtGeburtstag =
        AddField(layout, "medtGeburtstag", "Geburtsdatum", true,
                 (std::string("Hier das Geburtsdatum eingeben ") + required).c_str(), QStringLiteral("99.99.9999;1;_"));
    medtGeburtszeit = AddField(layout, "medtGeburtszeit", "Geburts Zeit", false, "Hier die Geburtszeit eingeben",
                               QStringLiteral("99:99;1;_"));
    edtGeburtsort =
        AddField(layout, "edtGeburtsort", "Geburtsort", true,
                 (std::string("Hier den Ort eingeben, in dem die Person geboren wurde.") + required).c_str());
    edtPraegeort = AddField(layout, "edtPraegeort", "Prägeort", false,
                            "Hier den Prägeort eingeben. also den Ort, der die entsprechende Person \n"
                            "in der Entwicklung ihrer Persönlichkeit geprägt hat.");
    edtWohnort =
        AddField(layout, "edtWohnort", "Wohnort", true, (std::string("Hier den Wohnort eingeben ") + required).c_str());

    // The three name parts recompute together through NamesChanged, since the whole name rows
    // depend on all of them; each of the other text fields recomputes only its own grid row.
    for (QLineEdit *name : {edtVornamen, edtNachname, edtGeburtsname})
        connect(name, &QLineEdit::textChanged, this, &TFrmNumeroskop::NamesChanged);
    const std::pair<QLineEdit *, int> own[] = {{edtRufname, TNumeroskopRechnung::rowRufname},
                                               {edtKosename, TNumeroskopRechnung::rowKosename},
                                               {edtGeburtsort, TNumeroskopRechnung::rowGeburtsort},
                                               {edtPraegeort, TNumeroskopRechnung::rowPraegeort},
                                               {edtWohnort, TNumeroskopRechnung::rowWohnort}};
    // The structured bindings are copied into named captures (field = field, row = row) because
    // C++17 lambdas cannot capture structured bindings directly.
    for (const auto &[field, row] : own)
        connect(field, &QLineEdit::textChanged, this, [this, field = field, row = row] { OwnRowChanged(field, row); });
    connect(medtGeburtstag, &QLineEdit::textChanged, this, &TFrmNumeroskop::DateChanged);
    connect(medtGeburtszeit, &QLineEdit::textChanged, this, &TFrmNumeroskop::TimeChanged);
    return panel;
}

// Builds one labelled row: a 105-pixel caption coloured as required or optional, the field beside
// it, and the field's tooltip repeated on the caption. An empty mask means free text, filtered per
// key by NameCharacter and for pasted or dropped text by ChartTextCharacter. The field's events
// pass through eventFilter, so Return moves on to the next field. The field is returned for the
// caller to keep in its member.
QLineEdit *TFrmNumeroskop::AddField(QVBoxLayout *layout, const char *name, const char *caption, bool required,
                                    const char *hint, const QString &mask) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 4, 0);
    auto *label = new QLabel(QString::fromUtf8(caption), this);
    label->setFixedWidth(105);
    label->setStyleSheet(required ? Look::Sheet(QStringLiteral("color: @required;"))
                                  : Look::Sheet(QStringLiteral("color: @accent;")));
    auto *field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    if (hint) {
        field->setToolTip(QString::fromUtf8(hint));
        label->setToolTip(field->toolTip());
    }
    if (mask.isEmpty()) {
        LineEdits::FilterKeys(field, NameCharacter);
        LineEdits::RestrictCharacters(field, ChartTextCharacter);
    } else
        LineEdits::ApplyMask(field, mask);
    LineEdits::CaretToStartOnFocus(field);
    field->installEventFilter(this);
    label->setBuddy(field);
    row->addWidget(label);
    row->addWidget(field, 1);
    layout->addLayout(row);
    return field;
}

// A heading with a Neu button, then a stack: page 0 is a label saying there are no titles, page 1
// a scroll area whose container holds one frame per title above a stretch. RebuildTitles picks the
// page and refills the container.
QWidget *TFrmNumeroskop::CreateTitleArea() {
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *heading = new QWidget(area);
    auto *headingLayout = new QHBoxLayout(heading);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    headingLayout->setSpacing(0);
    headingLayout->addWidget(Heading(QStringLiteral("Weitere Daten"), heading), 1);
    btnNeu = new QPushButton(QStringLiteral("Neu"), heading);
    btnNeu->setObjectName(QStringLiteral("btnNeu"));
    btnNeu->setFixedSize(44, 24);
    btnNeu->setStyleSheet(Look::ButtonSheet());
    connect(btnNeu, &QPushButton::clicked, this, &TFrmNumeroskop::AddTitle);
    headingLayout->addWidget(btnNeu);
    layout->addWidget(heading);

    m_titleStack = new QStackedWidget(area);
    pnlKeineTitel = new QLabel(QStringLiteral("Keine persönlichen Titel vorhanden"), m_titleStack);
    pnlKeineTitel->setObjectName(QStringLiteral("pnlKeineTitel"));
    pnlKeineTitel->setAlignment(Qt::AlignCenter);
    pnlKeineTitel->setStyleSheet(Look::Sheet(QStringLiteral("color: @accent;")));
    pnlKeineTitel->installEventFilter(this);
    auto *scroll = new QScrollArea(m_titleStack);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        Look::Sheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: @background; }")));
    auto *container = new QWidget(scroll);
    m_framesLayout = new QVBoxLayout(container);
    m_framesLayout->setContentsMargins(0, 0, 0, 0);
    m_framesLayout->setSpacing(0);
    // The stretch stays last; frames are inserted at their index ahead of it, so they pack at the
    // top of the area.
    m_framesLayout->addStretch();
    scroll->setWidget(container);
    m_titleStack->addWidget(pnlKeineTitel);
    m_titleStack->addWidget(scroll);
    // Right clicks on the empty-page label and on the container both offer to add a title.
    for (QWidget *w : {static_cast<QWidget *>(pnlKeineTitel), static_cast<QWidget *>(container)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &pos) { ExecAddTitleMenu(w->mapToGlobal(pos)); });
    }
    layout->addWidget(m_titleStack, 1);
    return area;
}

// The add is queued so that the title dialog opens only after this menu's exec has returned.
void TFrmNumeroskop::ExecAddTitleMenu(const QPoint &globalPos) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Rubrik hinzufügen"), this,
                   [this] { QMetaObject::invokeMethod(this, &TFrmNumeroskop::AddTitle, Qt::QueuedConnection); });
    menu.exec(globalPos);
}

// F2 uses the row of the grid's current cell; with no current cell, the last right-clicked row.
void TFrmNumeroskop::ShowRechenwegOfCurrentRow() {
    const QModelIndex current = strngrdAusgabe->currentIndex();
    ShowRechenweg(current.isValid() ? TErgebnisModel::GridRow(current) : strngrdAusgabe->Model()->ContextRow());
}

// Watches the grid, every field from AddField, each title frame's value field and the empty-titles
// label. F2 on the grid and Return or Enter in a line edit are consumed here. The Enter event on
// the label shows its hint and still passes on, as does every other event, to TFrmKV.
bool TFrmNumeroskop::eventFilter(QObject *watched, QEvent *event) {
    if (watched == strngrdAusgabe && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        ShowRechenwegOfCurrentRow();
        return true;
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return and Enter in any watched line edit move focus to the next field and are
            // consumed.
            focusNextChild();
            return true;
        }
    }
    // The hint balloon shows at the pointer each time it enters the label; the event is not
    // consumed.
    if (watched == pnlKeineTitel && event->type() == QEvent::Enter)
        m_balloon->ShowAt(QCursor::pos(), QString(),
                          QStringLiteral("Klicken Sie auf die rechte Maustaste, \num das Menü zu öffnen"),
                          pnlKeineTitel);
    return TFrmKV::eventFilter(watched, event);
}

// ---- Change handling ----

FString TFrmNumeroskop::CapitalizedField(QLineEdit *field) {
    // The field is rewritten only when capitalizing changes its text. Its signals are blocked
    // meanwhile, so setText does not re-enter the textChanged slot that called this, and the caret
    // is put back at its old position. The field keeps its spaces; the caller gets the capitalized
    // text trimmed.
    const FString typed = Codec::FromQ(field->text());
    const FString capitalized = CapitalizeWords(typed);
    if (!(capitalized == typed)) {
        const int caret = field->cursorPosition();
        const QSignalBlocker block(field);
        field->setText(Codec::ToQ(capitalized));
        field->setCursorPosition(caret);
    }
    return capitalized.Trimmed();
}

void TFrmNumeroskop::NamesChanged() {
    const FString v = CapitalizedField(edtVornamen);
    const FString n = CapitalizedField(edtNachname);
    // The birth name is read back from the field after the rewrite, so ComputeNames gets it
    // capitalized but untrimmed.
    CapitalizedField(edtGeburtsname);
    m_grid.ComputeNames(v, n, Codec::FromQ(edtGeburtsname->text()));
    // The caption shows the first and last names, so it is rebuilt with them.
    UpdateCaption();
    AfterRecompute();
}

void TFrmNumeroskop::OwnRowChanged(QLineEdit *field, int row) {
    m_grid.ComputeOwnRow(row, CapitalizedField(field));
    AfterRecompute();
}

// The date reaches ComputeDate as MaskedText gives it, untrimmed; the time below is handled the
// same way.
void TFrmNumeroskop::DateChanged() {
    m_grid.ComputeDate(Codec::FromQ(LineEdits::MaskedText(medtGeburtstag)));
    AfterRecompute();
}

void TFrmNumeroskop::TimeChanged() {
    m_grid.ComputeTime(Codec::FromQ(LineEdits::MaskedText(medtGeburtszeit)));
    AfterRecompute();
}

// Beside the editor where the screen has room, else below it, else over its left side up to
// the number columns: never over the numbers the window explains.
void TFrmNumeroskop::PlaceBeside(QWidget *window, int narrowest) const {
    // The editor's rectangle is its MDI frame when it has one, so placement clears the frame's
    // title bar and border; everything here is in global coordinates. With no screen the editor's
    // own rectangle serves as the area.
    const QWidget *frame = SubWindow() ? static_cast<const QWidget *>(SubWindow()) : this;
    const QRect editor(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    const QScreen *screen = this->screen();
    const QRect area = screen ? screen->availableGeometry() : editor;
    QSize size = window->size().boundedTo(area.size());
    const int frameAllowance = 16; // the window's own frame, not known before it is shown
    // A narrowest of 0 or less means the window's current width. Otherwise it is raised to the
    // minimum size hint and capped at the width: with a width of 500 and a narrowest of 240, a
    // hint of 200 gives 240, a hint of 300 gives 300, and a width of 220 gives 220.
    narrowest = narrowest <= 0 ? size.width() : qMin(size.width(), qMax(window->minimumSizeHint().width(), narrowest));
    const int roomRight = area.right() - editor.right() - frameAllowance;
    const int roomLeft = editor.left() - area.left() - frameAllowance;
    QPoint at;
    // Right first, then left, each shrinking the window to the room there. On a 1920-wide area
    // whose editor ends at x 1500, roomRight is 1919 − 1500 − 16 = 403 ≥ 240, so the window
    // becomes at most 403 wide at x 1501.
    if (roomRight >= narrowest) {
        size.setWidth(qMin(size.width(), roomRight));
        at = QPoint(editor.right() + 1, editor.top());
    } else if (roomLeft >= narrowest) {
        size.setWidth(qMin(size.width(), roomLeft));
        at = QPoint(editor.left() - frameAllowance - size.width(), editor.top());
    } else if (area.bottom() - editor.bottom() >= size.height()) {
        at = QPoint(editor.left(), editor.bottom() + 1);
    } else {
        // The last resort: the window ends 16 pixels left of the column before colQuersumme and is
        // at least narrowest wide, its left edge clamped to the area.
        const QPoint numbers = strngrdAusgabe->viewport()->mapToGlobal(
            QPoint(strngrdAusgabe->columnViewportPosition(TNumeroskopRechnung::colQuersumme - 1), 0));
        const int room = numbers.x() - frameAllowance - area.left();
        size.setWidth(qMax(narrowest, qMin(size.width(), room)));
        at = QPoint(qMax(area.left(), numbers.x() - frameAllowance - size.width()), editor.top());
    }
    // Finally the position is clamped into the area; the qMax keeps the bound sensible when the
    // window is as wide or as high as the area itself.
    at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() + 1 - size.width())));
    at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() + 1 - size.height())));
    window->resize(size);
    window->move(at);
}

// Row 0 and rows past the grid are ignored. m_rechenwegRow is kept so that each later recompute
// refreshes the path for this row through UpdateRechenweg.
void TFrmNumeroskop::ShowRechenweg(int row) {
    if (row <= 0 || row >= m_grid.RowCount())
        return;
    OpenRechenweg();
    m_rechenwegRow = row;
    UpdateRechenweg();
    m_rechenweg->show();
    m_rechenweg->raise();
}

// The spelling chosen in the variants window, until a row is chosen again.
void TFrmNumeroskop::ShowRechenwegOfVariant(const QString &text) {
    OpenRechenweg();
    // The variants window makes room for the path window beside it.
    if (m_varianten)
        m_varianten->PlaceAside(m_rechenweg);
    // Row 0 keeps UpdateRechenweg from overwriting the variant's path at the next recompute.
    m_rechenwegRow = 0;
    m_rechenweg->ShowPath(QStringLiteral("Schreibweise ") + text, Codec::FromQ(text), TRechenweg::TKind::Text);
    m_rechenweg->show();
    m_rechenweg->raise();
}

void TFrmNumeroskop::OpenRechenweg() {
    // A window asked for now is visible, so an old hidden-aside state must not later show or hide
    // it by mistake.
    m_rechenwegAside = false;
    if (!m_rechenweg) {
        // Created and placed only once; later calls keep the position the user gave it. The
        // activation handler's context object is m_rechenweg, so the connection ends when that
        // view is destroyed. A null active window, which means the whole frame lost focus, changes
        // nothing.
        m_rechenweg = new TRechenwegView(this);
        PlaceBeside(m_rechenweg, 240); // its table reads well down to this width
        // The path belongs to this chart: it steps aside while another window is active.
        if (QMdiSubWindow *sub = SubWindow(); sub && sub->mdiArea())
            connect(sub->mdiArea(), &QMdiArea::subWindowActivated, m_rechenweg, [this](QMdiSubWindow *active) {
                if (!active || !m_rechenweg)
                    return; // the frame itself went to the background
                if (active != SubWindow() && m_rechenweg->isVisible()) {
                    m_rechenwegAside = true;
                    m_rechenweg->hide();
                } else if (active == SubWindow() && m_rechenwegAside) {
                    m_rechenwegAside = false;
                    m_rechenweg->show();
                }
            });
    }
}

TFrmNumeroskop::TPathSource TFrmNumeroskop::PathSource(int row) const {
    // Decides what the path window computes for a grid row: its caption from column 0, the text,
    // the kind of calculation and the part of the text counted. Three groups are tried in order:
    // the part rows, the date rows, then the row's own text.
    const QString caption = Codec::ToQ(m_grid.Cell(row, 0)).trimmed();
    // The personality, heart and monogram numbers count a part of the whole name above them.
    using R = TNumeroskopRechnung;
    using P = TRechenweg::TPart;
    const struct {
        int row, whole;
        P part;
    } kParts[] = {{R::rowPersoenlichkeitszahl, R::rowGesamtName, P::Consonants},
                  {R::rowHerzzahl, R::rowGesamtName, P::Vowels},
                  {R::rowMonogrammzahl, R::rowGesamtName, P::Initials},
                  {R::rowPersoenlichkeitszahlGeburtsname, R::rowGesamtGeburtsname, P::Consonants},
                  {R::rowHerzzahlGeburtsname, R::rowGesamtGeburtsname, P::Vowels},
                  {R::rowMonogrammzahlGeburtsname, R::rowGesamtGeburtsname, P::Initials}};
    // For example, the heart number row is explained from the text of the whole name row, counting
    // only its vowels.
    for (const auto &p : kParts)
        if (row == p.row)
            return {caption, m_grid.Cell(p.whole, 1).Trimmed(), TRechenweg::TKind::Text, p.part};
    // The rows from the birth date: as typed, so that an incomplete date can say so.
    using K = TRechenweg::TKind;
    const std::pair<int, K> kDateRows[] = {{R::rowSchicksalszahl, K::Schicksal},
                                           {R::rowTag, K::Tag},
                                           {R::rowMonat, K::Monat},
                                           {R::rowJahr, K::Jahr},
                                           {R::rowSternzeichen, K::Sternzeichen}};
    for (const auto &[dateRow, kind] : kDateRows)
        if (row == dateRow)
            return {caption, Codec::FromQ(LineEdits::MaskedText(medtGeburtstag)), kind, P::Whole};
    // Another row computes from its own text when it shows numbers for it.
    const bool own = !m_grid.Cell(row, 2).Trimmed().IsEmpty() && !m_grid.Cell(row, 1).Trimmed().IsEmpty();
    const int type = m_grid.RowType(row);
    const TRechenweg::TKind kind = type == 1   ? TRechenweg::TKind::Datum
                                   : type == 2 ? TRechenweg::TKind::Zeit
                                   : type == 3 ? TRechenweg::TKind::Zahlen
                                               : TRechenweg::TKind::Text;
    return {caption, own ? m_grid.Cell(row, 1) : FString(), kind, TRechenweg::TPart::Whole};
}

void TFrmNumeroskop::UpdateRechenweg() {
    // Nothing happens without a path window, with m_rechenwegRow 0 (a variant is shown), or when
    // that row is no longer in the grid.
    if (!m_rechenweg || m_rechenwegRow <= 0 || m_rechenwegRow >= m_grid.RowCount())
        return;
    const TPathSource source = PathSource(m_rechenwegRow);
    m_rechenweg->ShowPath(source.caption, source.text, source.kind, source.part);
}

QStringList TFrmNumeroskop::PathLines() const {
    // The paths of all rows from 1 on, in grid order, for the appendix of the printed chart.
    QStringList lines;
    for (int row = 1; row < m_grid.RowCount(); ++row) {
        const TPathSource source = PathSource(row);
        lines << TRechenwegView::Lines(source.caption, source.text, source.kind, source.part);
    }
    return lines;
}

void TFrmNumeroskop::AfterRecompute() {
    // Runs after every edit: model refresh, column widths, then the open path. The fields are
    // copied into m_chart only while m_fieldsFeedChart is set; ShowChart clears it while filling
    // the fields, so the textChanged signals raised by loading do not write half-loaded fields
    // back. The ten fields stand in the order of m_chart's texts, the same order ShowChart uses.
    strngrdAusgabe->Model()->Refresh();
    strngrdAusgabe->AdaptColumnWidths();
    UpdateRechenweg(); // the open path follows its row
    if (!m_fieldsFeedChart)
        return;
    const QLineEdit *fields[] = {edtVornamen,    edtNachname,     edtGeburtsname, edtRufname,   edtKosename,
                                 medtGeburtstag, medtGeburtszeit, edtGeburtsort,  edtPraegeort, edtWohnort};
    for (int i = 0; i < TNumeroskop::kTextCount; ++i)
        m_chart.Text(i) = Codec::FromQ(LineEdits::MaskedText(fields[i]).trimmed());
}

void TFrmNumeroskop::UpdateCaption() {
    // With Vornamen "Anna" and Nachname "Berg" the title is the window number followed by
    // "Numeroskop für Anna Berg".
    const QString v = edtVornamen->text().trimmed();
    const QString n = edtNachname->text().trimmed();
    QString caption = WindowNumber() + QStringLiteral("Numeroskop");
    if (!v.isEmpty() || !n.isEmpty())
        caption += QStringLiteral(" für ") + v;
    caption += u' ' + n;
    setWindowTitle(caption);
}

// ---- Showing a chart and the titles ----

void TFrmNumeroskop::ShowChart(const TNumeroskop &chart) {
    // Title edits call this with m_chart itself; then the chart and m_storedKey are left as they
    // are. Another chart is copied in, and m_storedKey becomes its key only if the store finds it,
    // so StoreAndSave can tell whether a found chart is this one.
    if (&chart != &m_chart) {
        m_chart.Assign(chart);
        m_storedKey = Host().NumeroskopStore().Find(chart) ? chart.Key() : FString();
    }
    m_fieldsFeedChart = false;
    QLineEdit *fields[] = {edtVornamen,    edtNachname,     edtGeburtsname, edtRufname,   edtKosename,
                           medtGeburtstag, medtGeburtszeit, edtGeburtsort,  edtPraegeort, edtWohnort};
    for (int i = 0; i < TNumeroskop::kTextCount; ++i) {
        const QString text = Codec::ToQ(m_chart.Text(i));
        // Only fields whose text differs are set, so an unchanged field raises no textChanged and
        // no recompute.
        if (LineEdits::MaskedText(fields[i]).trimmed() != text)
            LineEdits::SetMaskedText(fields[i], text);
        fields[i]->home(false); // a long text shows from its beginning
    }
    // The titles are rebuilt first, then the date and time rows get their types again and the
    // fields start feeding m_chart once more.
    RebuildTitles();
    m_grid.SetRowType(TNumeroskopRechnung::rowGeburtsdatum, 1);
    m_grid.SetRowType(TNumeroskopRechnung::rowGeburtszeit, 2);
    m_fieldsFeedChart = true;
}

void TFrmNumeroskop::RebuildTitles() {
    // The stack shows page 0 when the chart has no titles. The old frames leave the layout at once
    // but are deleted later, and the grid's title rows are rebuilt before new frames are made.
    m_titleStack->setCurrentIndex(m_chart.TitleCount() == 0 ? 0 : 1);
    // A frame may still be on the stack (its menu, its event handler): it goes later.
    for (TFramePT *frame : m_frames) {
        m_framesLayout->removeWidget(frame);
        frame->hide();
        frame->deleteLater();
    }
    m_frames.clear();
    m_grid.BuildTitleRows(m_chart);
    strngrdAusgabe->Model()->Refresh();
    QWidget *container = m_framesLayout->parentWidget();
    int widest = 0;
    TNumeroskop::TPT title;
    // GetTitle returns false past the last title, which ends the loop; i is the index each frame
    // reports back through its signals.
    for (int i = 0; m_chart.GetTitle(i, title); ++i) {
        auto *frame = new TFramePT(i, Codec::ToQ(title.Name), Codec::ToQ(title.Value), title.Type, container);
        connect(frame, &TFramePT::valueEdited, this, &TFrmNumeroskop::TitleValueChanged);
        frame->ValueField()->installEventFilter(this);
        // Queued: the commands rebuild the frames, so they run after the frame's menu has closed.
        connect(frame, &TFramePT::changeRequested, this, &TFrmNumeroskop::ChangeTitle, Qt::QueuedConnection);
        connect(frame, &TFramePT::deleteRequested, this, &TFrmNumeroskop::DeleteTitle, Qt::QueuedConnection);
        frame->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(frame, &QWidget::customContextMenuRequested, this,
                [this, frame](const QPoint &pos) { ExecAddTitleMenu(frame->mapToGlobal(pos)); });
        // Inserted at its index, ahead of the stretch that stays last.
        m_framesLayout->insertWidget(i, frame);
        widest = qMax(widest, frame->CaptionTextWidth());
        m_frames.push_back(frame);
    }
    // Every caption gets the widest caption plus 8, and never less than the 105 pixels of the
    // input labels: a widest caption of 130 gives 138, one of 60 gives 105.
    for (TFramePT *frame : m_frames)
        frame->SetCaptionWidth(qMax(105, widest + 8));
    m_framesLayout->activate();
    strngrdAusgabe->AdaptColumnWidths();
}

void TFrmNumeroskop::TitleValueChanged(int index) {
    TNumeroskop::TPT title;
    // An index with no title or no frame is ignored.
    if (!m_chart.GetTitle(index, title) || index >= static_cast<int>(m_frames.size()))
        return;
    QLineEdit *field = m_frames[static_cast<size_t>(index)]->ValueField();
    // The value is read before capitalizing; InputRules::TitleValue turns it into the stored value
    // for the title's type, and the grid then recomputes the title at that index.
    const FString typed = Codec::FromQ(LineEdits::MaskedText(field));
    if (title.Type == TTitleType::Text)
        CapitalizedField(field); // the capitals show in the field as they are typed
    title.Value = InputRules::TitleValue(typed, title.Type);
    m_chart.AddOrUpdateTitle(title);
    m_grid.ComputeTitle(index, m_chart);
    AfterRecompute();
}

bool TFrmNumeroskop::AskToRepeat(const QString &caption) {
    // Yes is the default answer, so Return repeats.
    return Dialogs::Message(this, QStringLiteral("Der Titel existiert bereits. Vorgang wiederholen ?"), caption,
                            Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No, Dialogs::Yes) == Dialogs::Yes;
}

void TFrmNumeroskop::AddTitle() {
    // The dialog is made once and kept, so the type chosen last stays selected. A cancel or an
    // empty name ends the loop. A new name is added with an empty value, and ShowChart rebuilds
    // the frames to show it. A name already present asks whether to try again, and the dialog
    // reopens with that name still in it.
    if (!m_addDialog)
        m_addDialog = new TfrmPersTitel(this);
    m_addDialog->setWindowTitle(QStringLiteral("Rubrik hinzufügen"));
    // The type stays as last chosen; the name starts empty (a repeat keeps it, below).
    m_addDialog->SetBezeichnung(QString());
    for (;;) {
        if (Dialogs::Exec(m_addDialog) != QDialog::Accepted)
            return;
        const QString name = m_addDialog->Bezeichnung().trimmed();
        if (name.isEmpty())
            return;
        if (!m_chart.HasTitle(Codec::FromQ(name))) {
            m_chart.AddOrUpdateTitle({Codec::FromQ(name), FString(), m_addDialog->SelectedType()});
            ShowChart(m_chart);
            return;
        }
        if (!AskToRepeat(QStringLiteral("Titel hinzufügen fehlgeschlagen")))
            return;
    }
}

void TFrmNumeroskop::ChangeTitle(int index) {
    TNumeroskop::TPT title;
    if (!m_chart.GetTitle(index, title))
        return;
    // Each round resets the dialog to the title's current name and type. An empty name, or name
    // and type both unchanged, ends with no change. When RenameTitle fails, the question says the
    // title already exists and offers another try.
    if (!m_changeDialog)
        m_changeDialog = new TfrmPersTitel(this);
    for (;;) {
        m_changeDialog->SelectType(title.Type);
        m_changeDialog->SetBezeichnung(Codec::ToQ(title.Name));
        m_changeDialog->setWindowTitle(QStringLiteral("Rubrik ändern"));
        if (Dialogs::Exec(m_changeDialog) != QDialog::Accepted)
            return;
        const FString newName = Codec::FromQ(m_changeDialog->Bezeichnung().trimmed());
        const TTitleType type = m_changeDialog->SelectedType();
        // As for a new title: no empty name.
        if (newName.IsEmpty() || (newName == title.Name && type == title.Type))
            return;
        if (m_chart.RenameTitle(title.Name, newName, type)) {
            ShowChart(m_chart);
            return;
        }
        if (!AskToRepeat(QStringLiteral("Umbenennung fehlgeschlagen")))
            return;
    }
}

void TFrmNumeroskop::DeleteTitle(int index) {
    TNumeroskop::TPT title;
    if (!m_chart.GetTitle(index, title))
        return;
    // No is the default, so Return keeps the title.
    if (Dialogs::Message(this,
                         QStringLiteral("Möchten Sie die Rubrik\n'") + Codec::ToQ(title.Name) +
                             QStringLiteral("'\nwirklich löschen?"),
                         QStringLiteral("Rubrik löschen"), Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No,
                         Dialogs::No) != Dialogs::Yes)
        return;
    m_chart.DeleteTitle(index);
    ShowChart(m_chart);
}

// ---- Pyramids of grid cells ----

QString TFrmNumeroskop::ContextText() const {
    // The trimmed text of the context row; empty for row 0 or a row outside the grid.
    const int row = strngrdAusgabe->Model()->ContextRow();
    return row > 0 && row < m_grid.RowCount() ? Codec::ToQ(m_grid.Cell(row, 1)).trimmed() : QString();
}

void TFrmNumeroskop::PreparePyramidMenu() {
    // A text is usable for pyramids when it has at least two characters and is not the date or
    // time row. Save is offered only for a text not stored yet and Open only for a pyramid not
    // open; Close is enabled exactly when a usable text's pyramid is already open. The name
    // variants need a name row with text.
    const int row = strngrdAusgabe->Model()->ContextRow();
    const QString text = ContextText();
    const bool usable =
        text.size() >= 2 && row != TNumeroskopRechnung::rowGeburtsdatum && row != TNumeroskopRechnung::rowGeburtszeit;
    mniPyramideSpeichern->setEnabled(usable && !Host().PyramidenStore().Contains(Codec::FromQ(text)));
    mniPyramideOeffnen->setEnabled(usable && !Host().IsPyramideOpen(text));
    mniPyramideSchliessen->setEnabled(usable && !mniPyramideOeffnen->isEnabled());
    mniNamensvarianten->setEnabled(IsNameRow(row) && !text.trimmed().isEmpty());
}

void TFrmNumeroskop::SavePyramidOf(const QString &text) {
    // When WordRefusal::Show returns true, nothing is stored; otherwise the word is added, the
    // store is saved, and the status bar reports it.
    TWoerterbuch &store = Host().PyramidenStore();
    if (WordRefusal::Show(this, QStringLiteral("Mischfeld-Pyramide speichern"), store.Refusal(Codec::FromQ(text)), text,
                          WordRefusal::TStore::Pyramiden))
        return;
    store.Add(Codec::FromQ(text));
    store.Save();
    Host().ShowStatus(QStringLiteral("Mischfeld-Pyramide %1 gespeichert.").arg(Dialogs::Quoted(text)));
}

bool TFrmNumeroskop::IsNameRow(int row) {
    using R = TNumeroskopRechnung;
    for (const int name : {R::rowVornamen, R::rowNachname, R::rowGesamtName, R::rowGeburtsname, R::rowGesamtGeburtsname,
                           R::rowRufname, R::rowKosename})
        if (row == name)
            return true;
    return false;
}

void TFrmNumeroskop::ShowNamensvarianten(int row) {
    // Right-clicking the Nachname row, for example, searches the text of the whole name row; only
    // when that is empty is the row's own text used.
    if (!IsNameRow(row))
        return;
    // A part of the name is searched as the whole name it belongs to.
    using R = TNumeroskopRechnung;
    const int whole = row == R::rowVornamen || row == R::rowNachname ? R::rowGesamtName
                      : row == R::rowGeburtsname                     ? R::rowGesamtGeburtsname
                                                                     : row;
    QString name = Codec::ToQ(m_grid.Cell(whole, 1)).trimmed();
    if (name.isEmpty())
        name = Codec::ToQ(m_grid.Cell(row, 1)).trimmed();
    if (name.isEmpty())
        return;
    // The window is made once, closing deletes it, and it is placed beside the chart only when
    // made; later calls reuse it with a new name.
    if (!m_varianten) {
        m_varianten = new TFrmNamensvarianten(Host(), this);
        m_varianten->setAttribute(Qt::WA_DeleteOnClose);
        PlaceBeside(m_varianten);
        m_varianten->FollowChart(SubWindow());
        connect(m_varianten, &TFrmNamensvarianten::VariantChosen, this, &TFrmNumeroskop::ShowRechenwegOfVariant);
    }
    // The wish stays empty until the user chooses one.
    m_varianten->ShowName(name, 0);
    m_varianten->show();
    m_varianten->raise();
}

void TFrmNumeroskop::OpenPyramidOfCell(int row) {
    // The cell's text is passed untrimmed, unlike ContextText.
    if (row <= 0 || row >= m_grid.RowCount())
        return;
    // The cell's text as it stands; the row's type says whether it is a date or a time.
    Host().OpenPyramide({Codec::ToQ(m_grid.Cell(row, 1)), m_grid.RowType(row)});
}

// ---- Save, print, close ----

namespace {

// "Max Mustermann": whose chart it is, as messages name it.
QString PersonOf(const TNumeroskop &chart) {
    // simplified() drops the space when a name is missing: "" and "Berg" give "Berg".
    return QString(Codec::ToQ(chart.Vorname) + u' ' + Codec::ToQ(chart.Nachname)).simplified();
}

} // namespace

bool TFrmNumeroskop::StoreAndSave() {
    // Another stored chart with the same key is replaced only when the user says so.
    TNumeroskopList &store = Host().NumeroskopStore();
    // The question comes only when the store finds a chart matching m_chart whose key is not
    // m_storedKey, so resaving the chart this window stored or loaded goes ahead silently. No is
    // the default.
    if (store.Find(m_chart) && !(m_chart.Key() == m_storedKey) &&
        Dialogs::Message(this,
                         QStringLiteral("Ein Numeroskop für %1 %2 mit diesem Geburtsdatum ist bereits gespeichert. "
                                        "Soll es ersetzt werden?")
                             .arg(Codec::ToQ(m_chart.Vorname), Codec::ToQ(m_chart.Nachname)),
                         QStringLiteral("Numeroskop speichern"), Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No,
                         Dialogs::No) != Dialogs::Yes)
        return false;
    // A refusal by the store and an exception from storing or saving each end with a message and
    // false.
    try {
        // The fields keep out what the file cannot hold; the store refuses it all the same.
        if (!store.Store(m_chart)) {
            Dialogs::Message(this,
                             QStringLiteral("Das Numeroskop kann nicht gespeichert werden: Es enthält ein Zeichen, "
                                            "das die Numeroskop-Datei nicht aufnehmen kann (ein \"=\" im Namen "
                                            "eines Titels oder ein Nullzeichen)."),
                             QStringLiteral("Numeroskop speichern"), Dialogs::Icon::Warning, Dialogs::Ok, Dialogs::Ok);
            return false;
        }
        store.Save();
    } catch (const std::exception &e) {
        Dialogs::ShowError(this, QString::fromUtf8(e.what()));
        return false;
    }
    // From now on, saving this chart again replaces it without asking.
    m_storedKey = m_chart.Key();
    // Quiet: the window stays as it was, the status bar says it once.
    Host().ShowStatus(QStringLiteral("Numeroskop für %1 gespeichert.").arg(Dialogs::Quoted(PersonOf(m_chart))));
    return true;
}

bool TFrmNumeroskop::CompleteOrSay(const QString &action) {
    // Returns true at once for a complete chart; otherwise it says which fields are missing and
    // returns false.
    if (m_chart.IsComplete())
        return true;
    Dialogs::Message(this, kIncomplete.arg(action), QStringLiteral("Numeroskop unvollständig"),
                     Dialogs::Icon::Information, Dialogs::Ok, Dialogs::Ok);
    return false;
}

bool TFrmNumeroskop::Speichern(bool query) {
    // With query true nothing is done; the result is true in both cases and says nothing about
    // whether saving worked.
    if (!query && CompleteOrSay(QStringLiteral("gespeichert")))
        StoreAndSave();
    return true;
}

bool TFrmNumeroskop::Drucken(bool query) {
    // As for saving, only a complete chart is printed when query is false.
    if (!query && CompleteOrSay(QStringLiteral("gedruckt")))
        Print();
    return true;
}

void TFrmNumeroskop::Print() {
    // The document name and PDF file name come from the title in the grid's heading connection.
    const QString title = TGridConnection(m_grid, TGridConnection::Ueberschrift).Value(0, QStringLiteral("Titel"));
    QPrinter printer(QPrinter::HighResolution);
    TReport::SetUpPage(printer);
    if (!Host().ConfigurePrinter(printer)) {
        // No printer on this system: the report goes into a PDF file.
        const QString file = Dialogs::SaveFileName(this, QStringLiteral("Numeroskop als PDF-Datei speichern"),
                                                   Folders::DocumentsFolder() + title + QStringLiteral(".pdf"),
                                                   QStringLiteral("PDF-Datei (*.pdf)"), QStringLiteral("pdf"));
        if (file.isEmpty())
            return;
        if (!Dialogs::ConfirmOverwrite(this, file, QStringLiteral("Numeroskop als PDF-Datei speichern")))
            return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
    printer.setDocName(title);
    const TReport &report = Host().Report();
    // The path lines are built once, before the preview renders.
    const TLinesConnection path(PathLines());
    bool written = false;
    // The preview may render several times; written records only the pass onto &printer, which is
    // the real output. m_appendPath is toggled by the preview's checkbox and read at each pass.
    const bool printed = Dialogs::Preview(this, &printer,
                                          [&](QPrinter *device) {
                                              TChartPages pages(report);
                                              pages.Add(m_grid, m_appendPath ? &path : nullptr);
                                              const bool rendered = pages.Render(*device);
                                              if (device == &printer)
                                                  written = rendered;
                                          },
                                          {{QStringLiteral("Rechenweg anhängen"), &m_appendPath}});
    // Only a finished print into a PDF file is reported.
    if (printed && printer.outputFormat() == QPrinter::PdfFormat)
        SayPdfWritten(printer.outputFileName(), written);
}

void TFrmNumeroskop::SayPdfWritten(const QString &file, bool written) {
    // Success is reported only when the last render worked and the file exists; otherwise an error
    // names the file.
    const QString name = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    if (written && QFileInfo::exists(file))
        Host().ShowStatus(QStringLiteral("PDF-Datei '%1' geschrieben.").arg(name));
    else
        Dialogs::ShowError(this, QStringLiteral("Die PDF-Datei %1 kann nicht geschrieben werden.").arg(name));
}

bool TFrmNumeroskop::CloseAllowed() {
    // An incomplete chart closes without a question, since it cannot be saved. A stored chart
    // without differences closes too; otherwise the user is asked to save the changes or the new
    // chart.
    if (!m_chart.IsComplete())
        return true;
    QString text, caption;
    if (const std::optional<TNumeroskop> stored = Host().NumeroskopStore().Find(m_chart)) {
        if (!stored->Differs(m_chart))
            return true;
        text = QStringLiteral("Möchten Sie die Änderungen am Numeroskop für %1 speichern?");
        caption = QStringLiteral("Numeroskop geändert");
    } else {
        text = QStringLiteral("Möchten Sie das Numeroskop für %1 speichern?");
        caption = QStringLiteral("Neues Numeroskop");
    }
    text = text.arg(PersonOf(m_chart));
    // Asked while the program closes every window: the chart meant is the one in front.
    if (QMdiSubWindow *sub = SubWindow()) {
        if (sub->isMinimized())
            sub->showNormal();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
    }
    // Yes closes only if saving succeeded; No closes without saving; Cancel or closing the message
    // box keeps the window open.
    switch (Dialogs::Message(this, text, caption, Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No | Dialogs::Cancel,
                             Dialogs::Yes)) {
    case Dialogs::Yes: return StoreAndSave();
    case Dialogs::No: return true;
    default: return false;
    }
}

void TFrmNumeroskop::closeEvent(QCloseEvent *event) {
    // The window closes only when CloseAllowed agrees.
    if (CloseAllowed())
        event->accept();
    else
        event->ignore();
}

void TFrmNumeroskop::keyPressEvent(QKeyEvent *event) {
    // Return and Enter that reach the window itself also move focus to the next field, as
    // eventFilter does for the line edits.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    TFrmKV::keyPressEvent(event);
}
