/*
 * Builds the pyramid window from two frames, the pyramid view and the word frame, plus an input
 * bar and a button bar, then wires them together. Each edit of the input goes through ShowPyramid,
 * which normalizes the text, feeds it to m_pyramid, reloads both frames, marks the word frame's
 * selected triangle code again and lets UpdateButtons decide which buttons are enabled. m_kind
 * indexes kKinds for the accepted characters, the title and the help page. A text with too many
 * digits is refused by the field and reported once, through a queued message. A triangle chosen in
 * the word frame is marked in the view, and it is sent on through triangleCodeChosen only when
 * propagate is set.
 */
#include "pyramids/FrmDreiecke.h"

#include <limits>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "app/DocumentHost.h"
#include "dictionary/FrameWB.h"
#include "dictionary/Woerterbuch.h"
#include "dictionary/WordRefusal.h"
#include "engine/FormatedText.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/LineEdits.h"
#include "platform/Look.h"
#include "pyramids/FrameDreiecke.h"

namespace {

// One row per input kind: the title prefix, the characters the field takes (UTF-8), and the help
// context number.
struct TKindInfo {
    const char *title;
    const char *accepted;
    int helpContext;
};

// Indexed by TInputKind, so the rows must keep the enum's order: Letters, Numbers,
// LettersAndNumbers, Date.
const TKindInfo kKinds[] = {
    {"Buchstaben Mischfeld-Pyramide zu ", "ABCDEFGHIJKLMONPQRSTUVWXYZÄÖÜäöüß ", 5},
    {"Zahlen Mischfeld-Pyramide zu ", "1234567890", 5},
    {"Buchstaben-Zahl Mischfeld-Pyramide zu ", "0123456789ABCDEFGHIJKLMONPQRSTUVWXYZÄÖÜäöüß ", 5},
    {"Datum Mischfeld-Pyramide zu ", "1234567890", 8},
};

} // namespace

TFrmDreiecke::TFrmDreiecke(TDocumentHost &host) : TFrmKV(host, host.DocumentOwner()) {
    setObjectName(QStringLiteral("FrmDreiecke"));
    SetHelpContext(5);
    // The background is painted here, and the button look is set on the buttons: a style sheet
    // on the window would send every child's painting through the slower style sheet style.
    // It covers the whole window, so a child's repaint stops here instead of the frame's.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(860, 619);

    // The order matters: CreateMenus hands its menu to FrameWB1, CreateButtonBar styles btnAddToWB
    // from the input bar, and ConnectSignals needs every widget to exist.
    CreateFrames();
    CreateMenus();
    QWidget *inputBar = CreateInputBar();
    QWidget *buttonBar = CreateButtonBar();
    CreateLayout(inputBar, buttonBar);
    ConnectSignals();
    // FormCreate
    ShowInputPanel(true);
    setWindowTitle(KindTitle().trimmed());
    setFocusProxy(Text);
}

void TFrmDreiecke::CreateFrames() {
    FrameDreiecke1 = new TFrameDreiecke(Host(), this);
    FrameDreiecke1->setObjectName(QStringLiteral("FrameDreiecke1"));
    // m_pyramid is a member and so already exists here, before any text has been shown.
    FrameWB1 = new TFrameWB(Host().WoerterbuchStore(), m_pyramid.PairCounts(), this);
    FrameWB1->setObjectName(QStringLiteral("FrameWB1"));
    // FitToPyramid adds this fixed width to the pyramid's own width.
    FrameWB1->setFixedWidth(446);
}

void TFrmDreiecke::CreateMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("Pyramide anzeigen"), this, &TFrmDreiecke::Pyramideanzeigen1Click);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Löschen"), this, &TFrmDreiecke::Lschen1Click);
    // The word frame shows this menu for its words; both actions work on FrameWB1->SelectedWord().
    FrameWB1->SetWordMenu(PopupMenu1);
}

// The input panel and, at the right, the add button's panel.
QWidget *TFrmDreiecke::CreateInputBar() {
    auto *inputBar = new QWidget(this);
    // FitToPyramid's height sum counts this 36 and the button bar's 49.
    inputBar->setFixedHeight(36);
    auto *inputLayout = new QHBoxLayout(inputBar);
    inputLayout->setContentsMargins(4, 2, 4, 2);
    InputPanel = new QWidget(inputBar);
    InputPanel->setObjectName(QStringLiteral("InputPanel"));
    auto *panelLayout = new QHBoxLayout(InputPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("EINGABE:"), InputPanel);
    label->setStyleSheet(Look::Sheet(QStringLiteral("color: @accent; font-weight: bold; font-size: 14px;")));
    // Must follow the creation of InputPanel, which becomes the field's parent.
    CreateInputField();
    panelLayout->addWidget(label);
    panelLayout->addWidget(Text, 1);
    m_addPanel = new QWidget(inputBar);
    auto *addLayout = new QHBoxLayout(m_addPanel);
    addLayout->setContentsMargins(0, 0, 0, 0);
    // Alt+W opens the main window's menu "Wörterbuch"; Z is the key of no menu.
    btnAddToWB = new QPushButton(QStringLiteral("&Zum Wörterbuch hinzufügen"), m_addPanel);
    btnAddToWB->setObjectName(QStringLiteral("btnAddToWB"));
    // Enabled only by UpdateButtons, once a pyramid with pairs exists.
    btnAddToWB->setEnabled(false);
    addLayout->addWidget(btnAddToWB);
    inputLayout->addWidget(InputPanel, 1);
    inputLayout->addWidget(m_addPanel);
    return inputBar;
}

void TFrmDreiecke::CreateInputField() {
    Text = new QLineEdit(InputPanel);
    Text->setObjectName(QStringLiteral("Text"));
    Text->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    // Keys are checked per character against the current kind through Accepts.
    LineEdits::FilterKeys(Text, [this](QChar c) { return Accepts(c); });
    // A paste or a drop brings no character that the stores cannot hold, and no text longer than
    // a pyramid is built for: such an edit is refused whole and said (Qt's own limit of 32,767
    // characters would cut a paste silently, so it is lifted; the pyramid's bound is the one).
    Text->setMaxLength(std::numeric_limits<int>::max());
    // Beyond what the field shows at once by far, where a letter's kerning is not seen.
    LineEdits::EaseLongText(Text, 2000);
    // The first check asks whether each character can be held by the dictionary store. The second
    // checks the whole resulting text: if its normalized digit count exceeds kMaxDigits, the count
    // is kept in m_refusedDigits and the edit is refused, and the inputRejected handler then
    // reports it.
    LineEdits::RestrictCharacters(
        Text, [](QChar c) { return Codec::Takes(c, TWoerterbuch::CanHold); },
        [this](const QString &text) {
            const size_t digits = PyramidDigits(text);
            if (digits <= TDreiecke::kMaxDigits)
                return true;
            m_refusedDigits = digits;
            return false;
        });
}

QWidget *TFrmDreiecke::CreateButtonBar() {
    auto *buttonBar = new QWidget(this);
    buttonBar->setFixedHeight(49);
    auto *buttons = new QHBoxLayout(buttonBar);
    buttons->setContentsMargins(6, 6, 6, 6);
    btnSave = new QPushButton(QStringLiteral("Speichern"), buttonBar);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setEnabled(false);
    btnClose =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Schließen"), buttonBar);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    for (QPushButton *button : {btnAddToWB, btnSave, btnClose})
        button->setStyleSheet(Look::ButtonSheet());
    return buttonBar;
}

void TFrmDreiecke::CreateLayout(QWidget *inputBar, QWidget *buttonBar) {
    auto *topArea = new QHBoxLayout;
    topArea->setContentsMargins(0, 0, 0, 0);
    topArea->setSpacing(4);
    // Stretch 1 gives all spare width to the pyramid view, while the word frame keeps its fixed
    // width.
    topArea->addWidget(FrameDreiecke1, 1);
    topArea->addWidget(FrameWB1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(2);
    layout->addLayout(topArea, 1);
    layout->addWidget(inputBar);
    layout->addWidget(buttonBar);
}

void TFrmDreiecke::ConnectSignals() {
    connect(FrameWB1, &TFrameWB::wordActivated, this, &TFrmDreiecke::Pyramideanzeigen1Click);
    // A click on a cell that is not the top left digit of a small triangle gives an empty code and
    // changes nothing.
    connect(FrameDreiecke1, &TFrameDreiecke::NummernClick, this, [this] {
        const QString code = FrameDreiecke1->TriangleCodeOfCurrentCell();
        if (!code.isEmpty())
            FrameWB1->SelectTriangle(code);
    });
    connect(Text, &QLineEdit::inputRejected, this, [this] {
        // m_refusedDigits is nonzero only after the length check refused an edit, so a refusal for
        // a single character shows no message.
        if (m_refusedDigits)
            SayTooLong(m_refusedDigits, true);
    });
    // propagate is false here, so typing never pushes a code to the other pyramid windows.
    connect(Text, &QLineEdit::textChanged, this, [this] { ShowPyramid(LineEdits::MaskedText(Text), false); });
    connect(btnAddToWB, &QPushButton::clicked, this, &TFrmDreiecke::btnAddToWBClick);
    connect(btnSave, &QPushButton::clicked, this, [this] { Speichern(false); });
    connect(btnClose, &QPushButton::clicked, this, &TFrmKV::CloseWindow);
    connect(FrameWB1, &TFrameWB::triangleChanged, this, &TFrmDreiecke::TriangleChanged);
}

bool TFrmDreiecke::Accepts(QChar c) const {
    // The typed character is upper-cased before the lookup, so 'a' passes as 'A'. Numbers and Date
    // accept digits only.
    return QString::fromUtf8(kKinds[m_kind].accepted).contains(c.toUpper()) ||
           (c == u'ß' && m_kind != Numbers && m_kind != Date);
}

QString TFrmDreiecke::KindTitle() const {
    return WindowNumber() + QString::fromUtf8(kKinds[m_kind].title);
}

void TFrmDreiecke::SetInputKind(TInputKind kind) {
    m_kind = kind;
    if (kind == Date) {
        // A validator would conflict with the mask, which already limits a date to digits.
        Text->setValidator(nullptr); // the mask takes digits only
        LineEdits::ApplyMask(Text, QStringLiteral("99.99.9999"));
    }
    Text->clear();
    // UpdateButtons also checks isVisibleTo, so the hidden button stays disabled for the other
    // kinds.
    btnAddToWB->setVisible(kind == Letters);
    SetHelpContext(kKinds[kind].helpContext);
    setWindowTitle(KindTitle().trimmed());
}

void TFrmDreiecke::SetInputText(const QString &text) {
    LineEdits::SetMaskedText(Text, text);
}

void TFrmDreiecke::ShowInputPanel(bool visible) {
    m_inputPanelVisible = visible;
    InputPanel->setVisible(visible);
    InputPanel->setEnabled(visible);
    // While the input panel shows, the add panel keeps 235 pixels; without the panel its width
    // limits are lifted.
    if (visible)
        m_addPanel->setFixedWidth(175 + 60);
    else
        m_addPanel->setMaximumWidth(QWIDGETSIZE_MAX), m_addPanel->setMinimumWidth(0);
}

QString TFrmDreiecke::TextToSave() const {
    // The shown text is the one ShowPyramid stored last.
    return m_inputPanelVisible ? LineEdits::MaskedText(Text) : m_shownText.trimmed();
}

size_t TFrmDreiecke::PyramidDigits(const QString &text) {
    // Counted after NormalizeText, where Ä, Ö, Ü and ß count as two digits each, as TooLongText
    // says.
    return NormalizeText(Codec::FromQ(text)).Length();
}

QString TFrmDreiecke::TooLongText(size_t digits, bool input) {
    // German grouping, so 12345 is printed as "12.345".
    const QLocale german(QLocale::German, QLocale::Germany);
    return QStringLiteral("Der Text ist zu lang für eine Mischfeld-Pyramide.\n\n"
                          "Eine Pyramide hat höchstens %1 Stellen (ein Buchstabe oder eine Ziffer ist eine "
                          "Stelle, Ä, Ö, Ü und ß sind zwei); dieser Text hat %2.\n\n%3")
        .arg(german.toString(static_cast<qulonglong>(TDreiecke::kMaxDigits)),
             german.toString(static_cast<qulonglong>(digits)),
             input ? QStringLiteral("Er wurde nicht übernommen; die Eingabe bleibt, wie sie war.")
                   : QStringLiteral("Die Pyramide wird nicht gezeigt."));
}

void TFrmDreiecke::SayTooLong(size_t digits, bool input) {
    // Cleared at once, so a later refusal of a single character is not reported with this old
    // count.
    m_refusedDigits = 0;
    // Asked after the key or the paste has been handled, and once for a burst of them.
    if (m_tooLongQueued)
        return;
    m_tooLongQueued = true;
    // A second call before this timer fires returns early, and the first call's digit count is the
    // one shown.
    QTimer::singleShot(0, this, [this, digits, input] {
        m_tooLongQueued = false;
        // A user's edit has been undone by now; a text the program put into the field stays there
        // (a saved pyramid opened for editing), and then only the pyramid is missing.
        const bool undone = input && PyramidDigits(LineEdits::MaskedText(Text)) <= TDreiecke::kMaxDigits;
        Dialogs::Message(this, TooLongText(digits, undone), QStringLiteral("Mischfeld-Pyramide"),
                         Dialogs::Icon::Warning);
    });
}

void TFrmDreiecke::ShowPyramid(const QString &text, bool propagate) {
    // Kept for TextToSave when the window has no input panel.
    m_shownText = text;
    const FString source = Codec::FromQ(text);
    m_pyramidKey = NormalizeText(source);
    // A Date text skips the length check.
    if (m_kind != Date && m_pyramidKey.Length() > TDreiecke::kMaxDigits) {
        // A text from elsewhere (a chart, the pyramid store) that the input would not take: no
        // pyramid, and it is said.
        SayTooLong(m_pyramidKey.Length(), false);
        // An empty pyramid has no pair counts, so UpdateButtons disables both buttons.
        m_pyramid.SetText(FString());
    } else {
        m_pyramid.SetInput(source, m_kind == Date);
    }
    FString tested = source;
    if (m_kind == Date) {
        setWindowTitle(WindowNumber() + QString::fromUtf8(kKinds[Date].title) + text);
        // For a date, the dictionary lookup in UpdateButtons uses the date's group text instead of
        // the raw input.
        tested = TDreiecke::DateGroupsText(source);
    } else {
        setWindowTitle(KindTitle() + text);
    }
    FrameDreiecke1->LoadPyramid(m_pyramid);
    FrameWB1->ShowTriangles(m_pyramid);
    // The word frame's current selection is marked again in the new pyramid, and propagate is
    // passed along.
    ShowTriangleCode(FrameWB1->SelectedTriangle(), propagate);
    UpdateButtons(tested);
}

void TFrmDreiecke::UpdateButtons(const FString &testedText) {
    // The add button is enabled only when the pyramid has pairs, the dictionary lacks the tested
    // text, and the button is visible, which happens for Letters only.
    btnAddToWB->setEnabled(!m_pyramid.PairCounts().empty() && !Host().WoerterbuchStore().Contains(testedText) &&
                           btnAddToWB->isVisibleTo(this));
    // Speichern(true) only queries; it stores nothing.
    btnSave->setEnabled(Speichern(true));
}

void TFrmDreiecke::ShowTriangleCode(const QString &code, bool propagate) {
    FrameDreiecke1->HighlightTriangles(code, m_pyramid);
    if (propagate)
        emit triangleCodeChosen(code);
}

void TFrmDreiecke::TriangleChanged() {
    // m_propagateSelection is false only while FollowTriangleCode runs, so a code taken from
    // another window is not sent out again.
    ShowTriangleCode(FrameWB1->SelectedTriangle(), m_propagateSelection);
}

void TFrmDreiecke::FollowTriangleCode(const QString &code) {
    m_propagateSelection = false;
    FrameWB1->SelectTriangle(code);
    m_propagateSelection = true;
}

void TFrmDreiecke::FitToPyramid() {
    const QSize pyramid = FrameDreiecke1->PyramidSize();
    // For example, a 400×300 pyramid gives a width of 400 + 446 + 32 = 878 and a height of 300 +
    // 36 + 49 + 24 = 409.
    int width = pyramid.width() + FrameWB1->width() + 8 + 24;
    int height = pyramid.height() + 36 + 49 + 24;
    height = qMax(height, FrameWB1->minimumHeight() + 36 + 49 + 16);
    QMdiSubWindow *sub = SubWindow();
    // Never larger than the frame's client area: long texts scroll inside the view.
    const QSize client = Host().ClientSize();
    // The window decoration is the subwindow's size minus this widget's size, or 12×34 when there
    // is no subwindow.
    const QSize frame = sub ? sub->size() - size() : QSize(12, 34);
    width = qMin(width, client.width() - frame.width());
    height = qMin(height, client.height() - frame.height());
    // Applied after the client cap, so the minimum size hint wins over the client area.
    width = qMax(width, minimumSizeHint().width());
    height = qMax(height, minimumSizeHint().height());
    if (sub)
        sub->resize(QSize(width, height) + (sub->size() - size()));
    else
        resize(width, height);
}

bool TFrmDreiecke::Speichern(bool query) {
    const QString text = TextToSave();
    if (query) {
        // Nothing is saved for a pyramid without pairs or for a text the pyramid store already
        // holds.
        if (m_pyramid.PairCounts().empty() || Host().PyramidenStore().Contains(Codec::FromQ(text)))
            return false;
        if (m_kind == Date) {
            QString compact = text;
            compact.remove(u' ');
            // A full date of the form 99.99.9999 has 10 characters; with spaces removed, a partly
            // typed date is shorter.
            return compact.size() == 10;
        }
        return true;
    }
    // The save repeats the query, so Esc or a stale button cannot store an empty or duplicate
    // text.
    if (!Speichern(true))
        return false;
    // A text the store refuses is said so; "Speichern" stays, and no file is written.
    TWoerterbuch &store = Host().PyramidenStore();
    if (WordRefusal::Show(this, QStringLiteral("Mischfeld-Pyramide speichern"), store.Refusal(Codec::FromQ(text)), text,
                          WordRefusal::TStore::Pyramiden))
        return false;
    store.Add(Codec::FromQ(text));
    // The button is disabled before the file is written.
    btnSave->setEnabled(false);
    store.Save();
    Host().ShowStatus(QStringLiteral("Mischfeld-Pyramide %1 gespeichert.").arg(Dialogs::Quoted(text)));
    return true;
}

void TFrmDreiecke::btnAddToWBClick() {
    // Like "Speichern": a window without input panel adds the text it shows.
    const QString text = TextToSave();
    TWoerterbuch &dictionary = Host().WoerterbuchStore();
    if (WordRefusal::Show(this, QStringLiteral("Zum Wörterbuch hinzufügen"), dictionary.Refusal(Codec::FromQ(text)),
                          text, WordRefusal::TStore::Woerterbuch))
        return;
    dictionary.Add(Codec::FromQ(text));
    // Refreshes the word list of the selected triangle so that the new word appears.
    FrameWB1->ShowWords(FrameWB1->SelectedTriangle());
    dictionary.Save();
    btnAddToWB->setEnabled(false);
    Host().ShowStatus(QStringLiteral("Das Wort %1 wurde ins Wörterbuch aufgenommen.").arg(Dialogs::Quoted(text)));
    // propagate is true, so the other pyramid windows mark the code again.
    ShowTriangleCode(FrameWB1->SelectedTriangle(), true);
}

void TFrmDreiecke::Pyramideanzeigen1Click() {
    const QString word = FrameWB1->SelectedWord();
    if (!word.isEmpty())
        Host().OpenPyramide({word});
}

void TFrmDreiecke::Lschen1Click() {
    const QString word = FrameWB1->SelectedWord();
    if (word.isEmpty())
        return;
    if (Dialogs::Message(
            this,
            QStringLiteral("Soll der Wörterbucheintrag \n") + word + QStringLiteral("\nwirklich gelöscht werden ?"),
            QStringLiteral("Warnung"), Dialogs::Icon::Warning, Dialogs::Yes | Dialogs::No, Dialogs::No) != Dialogs::Yes)
        return;
    Host().WoerterbuchStore().Remove(Codec::FromQ(word));
    // Every other change of the dictionary is written at once; so is this one.
    Host().WoerterbuchStore().Save();
    // The triangle list is rebuilt so that the removed word's counts disappear.
    FrameWB1->ShowTriangles(m_pyramid);
    ShowTriangleCode(FrameWB1->SelectedTriangle(), true);
}

void TFrmDreiecke::paintEvent(QPaintEvent *event) {
    Look::PaintBackground(this, event->region());
}

void TFrmDreiecke::showEvent(QShowEvent *event) {
    TFrmKV::showEvent(event);
    // A hidden input field is not given focus.
    if (m_inputPanelVisible)
        Text->setFocus();
}

void TFrmDreiecke::keyPressEvent(QKeyEvent *event) {
    // "Speichern" is also the window's cancel button: Esc presses it.
    if (event->key() == Qt::Key_Escape) {
        if (btnSave->isEnabled())
            btnSave->click();
        // Esc is consumed even when Speichern is disabled, so TFrmKV::keyPressEvent never receives
        // it.
        event->accept();
        return;
    }
    TFrmKV::keyPressEvent(event);
}
