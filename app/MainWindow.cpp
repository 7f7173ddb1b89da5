/*
 * Runs the main frame: it builds the actions and menus, holds the document windows in an MDI
 * client area, and handles help, printing, backup, restore and dictionary commands. The data store
 * loads in the background. WhenLoaded holds back commands that need it, and LoadDone passes them
 * on to the queue of asks. AskPending, driven by a single-shot timer, runs that queue one item at
 * a time, and only when no dialog is open and nothing else is busy. DocumentWindows lists the
 * document windows with the most recently activated first; the window menu, window placement, help
 * and the Save/Print enabling all rely on that order. m_busy, m_asks and m_restoresAsked are
 * shared by these paths, so that one restore never starts inside another.
 */
#include "app/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QPrinterInfo>
#include <QScreen>
#include <QStatusBar>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "app/ClientArea.h"
#include "app/HelpWindow.h"
#include "app/ResourceReader.h"
#include "app/FrmKV.h"
#include "charts/FrmNumeroskop.h"
#include "charts/FrmTerminsuche.h"
#include "charts/InputRules.h"
#include "charts/Report.h"
#include "charts/NumeroskopTransfer.h"
#include "charts/Numeroskopauswahl.h"
#include "dictionary/FrmOpenWB.h"
#include "dictionary/FrmWBImport.h"
#include "dictionary/FrmWortEingabe.h"
#include "engine/FormatedText.h"
#include "interpretations/AboutBox.h"
#include "interpretations/FormZahlendeutung.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/HelpKey.h"
#include "platform/SingleInstance.h"
#include "pyramids/FrmDreiecke.h"
#include "pyramids/FrmOpenMFP.h"

namespace {

// "&" in a window caption is shown as itself in the window menu; a pyramid of a long text would
// make the menu wider than any screen.
QString MenuText(const QString &caption) {
    // The caption is cut before the ampersands are doubled, so the cut can never split a doubled
    // pair.
    return Dialogs::Excerpt(caption).replace(u'&', QStringLiteral("&&"));
}

} // namespace

// Setup order matters. The client area and timers exist before CreateActions, and CreateMenus
// creates mnuFenster before UpdateWindowMenuState reads it.
TMain::TMain(QWidget *parent) : QMainWindow(parent), m_data(std::make_unique<TDatenordner>()) {
    // A missing resource still ends the program before its window shows; reading the texts
    // waits until a number is interpreted, which keeps them out of the start-up.
    for (int n = 1; n <= 9; ++n)
        Resource::TCustomResource::Require(QStringLiteral("Zahl%1").arg(n), QStringLiteral("TEXT"));

    m_report = std::make_unique<TReport>();
    setObjectName(QStringLiteral("Main"));
    setWindowIcon(QApplication::windowIcon());
    // resize is clamped to the minimum size, so the requested width of 808 becomes 824; the height
    // of 688 is above the minimum and stays.
    setMinimumSize(824, 213);
    resize(808, 658 + 30);
    m_clientArea = new TClientArea(this);
    setCentralWidget(m_clientArea);
    // Each change of the active sub-window enables or disables Save and Print again for the window
    // now in front.
    connect(m_clientArea, &QMdiArea::subWindowActivated, this, &TMain::Datei1Click);
    // The ask timer is single-shot and restarted explicitly: with 0 to run the next ask in the
    // next event-loop round, or with 200 ms to check again later while a dialog is open.
    m_askTimer = new QTimer(this);
    m_askTimer->setSingleShot(true);
    connect(m_askTimer, &QTimer::timeout, this, &TMain::AskPending);
    // LoadDone receives the load's notices once the store has finished reading. It stops the
    // progress display and moves the commands held back by WhenLoaded into the ask queue.
    connect(m_data.get(), &TDatenordner::loaded, this, &TMain::LoadDone);
    // Progress is polled every 100 ms, but only after FormCreate finds the load still running.
    m_loadTimer = new QTimer(this);
    m_loadTimer->setInterval(100);
    connect(m_loadTimer, &QTimer::timeout, this, &TMain::ShowLoadProgress);

    CreateActions();
    CreateMenus();
    // Made at once, so that the frame's room does not change with the first note.
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // The active document window's access keys win over the menu bar's.
    qApp->installEventFilter(this);
    // The dialogs' own F1 (a modal dialog blocks the menu's) ends here.
    // A dialog of the main window's own commands has no page of its own: it shows the first.
    HelpKey::SetHandler([this](QWidget *, int context) { ShowHelpTopic(context != 0 ? context : 1); });
    // With no document window yet, the window menu starts disabled and Datei1Click disables Save
    // and Print.
    UpdateWindowMenuState();
    Datei1Click();
}

TMain::~TMain() {
    // The help handler is cleared first because the lambda it holds captures this.
    HelpKey::SetHandler(nullptr);
    // The lists show the stores and open windows through this window.
    delete m_chartList;
    delete m_wordList;
    delete m_pyramidList;
    // The document windows go first, while the stores they use and the window menu they
    // report to still exist.
    disconnect(m_clientArea, nullptr, this, nullptr);
    // Deleting the client area deletes its sub-windows and the document windows inside them.
    // Because the activation signal was disconnected just before, Datei1Click does not run on an
    // area that is being torn down.
    delete m_clientArea;
    m_clientArea = nullptr;
}

// A command listed in withoutStores is connected directly. Every other command is wrapped in
// WhenLoaded, so a click during the load is queued and runs only after the stores have been read.
void TMain::CreateActions() {
    // Commands that need no store (help, the printer, quitting) run at once, also while the
    // stores are still being read; every other one waits for them.
    static const QStringList withoutStores = {QStringLiteral("actDruckerwaehlen"), QStringLiteral("actBeenden"),
                                              QStringLiteral("actHelpAnleitung"), QStringLiteral("actHelpdeutungen"),
                                              QStringLiteral("actHelpAbout")};
    // handler is a member-function pointer, and the auto parameter lets one lambda accept each
    // handler's type. The deferred form calls it later through this->*handler, with the pointer
    // captured by value.
    auto make = [this](QAction *&action, const char *name, const char *caption, auto handler) {
        action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(QString::fromLatin1(name));
        if (withoutStores.contains(action->objectName()))
            connect(action, &QAction::triggered, this, handler);
        else
            connect(action, &QAction::triggered, this,
                    [this, handler] { WhenLoaded([this, handler] { (this->*handler)(); }); });
    };
    make(actSpeichern, "actSpeichern", "&Speichern", &TMain::Speichern1Click);
    make(actDruckerwaehlen, "actDruckerwaehlen", "&Drucker auswählen...", &TMain::Druckereinstellung1Click);
    make(actDrucken, "actDrucken", "D&rucken", &TMain::Drucken1Click);
    // Extras only gives its text to a submenu title, so it gets no handler.
    actExtras = new QAction(QStringLiteral("&Extras"), this);
    actExtras->setObjectName(QStringLiteral("actExtras"));
    make(actDatenSichern, "actDatenSichern", "Daten &sichern...", &TMain::Export1Click);
    make(actDatenRestore, "actDatenRestore", "Daten zu&rückspielen", &TMain::Datenzurckspielen1Click);
    make(actBeenden, "actBeenden", "&Beenden", &TMain::Beenden1Click);
    make(actMFPWorte, "actMFPWorte", "Eingabe &Buchstaben...", &TMain::NamenundWrter1Click);
    make(actEingabeZahlen, "actEingabeZahlen", "&Eingabe Zahlen..", &TMain::actEingabeZahlenExecute);
    make(actEingabeBuchstaben_zahlen, "actEingabeBuchstaben_zahlen", "E&ingabe Buchstaben und Zahlen...",
         &TMain::actEingabeBuchstaben_zahlenExecute);
    make(actMFPDatum, "actMFPDatum", "Eingabe &Datum...", &TMain::Geburtstag1Click);
    make(actMFPOpen, "actMFPOpen", "Ö&ffnen", &TMain::mniffnen1Click);
    make(actNumeroskoperstellen, "actNumeroskoperstellen", "&Erstellen...", &TMain::Numeroskop1Click);
    make(actNumeroskopOpen, "actNumeroskopOpen", "Ö&ffnen", &TMain::Numeroskop2Click);
    make(actWBopen, "actWBopen", "Ö&ffnen...", &TMain::Wrterbuch2Click);
    make(actWBImport, "actWBImport", "&Importieren...", &TMain::Importieren1Click);
    make(actWBExport, "actWBExport", "&Exportieren...", &TMain::Exportieren1Click);
    make(actWBRestore, "actWBRestore", "Wieder&herstellen", &TMain::Wiederherstellen1Click);
    make(actHelpAnleitung, "actHelpAnleitung", "&Anleitung", &TMain::Anleitung1Click);
    // As an application shortcut, F1 also works while a selection list or the help window is the
    // active window, not only in the main window.
    actHelpAnleitung->setShortcut(QKeySequence(Qt::Key_F1));
    actHelpAnleitung->setShortcutContext(Qt::ApplicationShortcut);
    make(actHelpdeutungen, "actHelpdeutungen", "Zahlen- &Deutungen", &TMain::ZahlenDeutungen1Click);
    make(actHelpAbout, "actHelpAbout", "Ü&ber...", &TMain::ber1Click);
}

namespace {

void StyleMenuBar(QMenuBar *bar) {
    // The style sheet below selects the bar by this object name, so a different name would leave
    // the bar unstyled.
    bar->setObjectName(QStringLiteral("actmmb1"));
    QFont menuFont(QStringLiteral("Segoe UI"));
    menuFont.setPixelSize(12);
    bar->setFont(menuFont);
    // The menu bar's own gradient: from the menu colour down to the caption's gradient colour.
    bar->setStyleSheet(
        QStringLiteral("QMenuBar#actmmb1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 #F0F0F0, stop:1 #B9D1EA); border: 1px outset #D8D8D8; padding: 2px; }"
                       "QMenuBar#actmmb1::item { background: transparent; padding: 4px 10px; color: #1E1E1E; }"
                       "QMenuBar#actmmb1::item:selected { background: #FFFFFF; border: 1px solid #A0A0A0; }"
                       "QMenuBar#actmmb1::item:disabled { color: #8A8A8A; }"));
}

} // namespace

void TMain::CreateMenus() {
    QMenuBar *bar = menuBar();
    StyleMenuBar(bar);

    QMenu *datei = bar->addMenu(QStringLiteral("&Datei"));
    datei->addAction(actSpeichern);
    datei->addSeparator();
    datei->addAction(actDruckerwaehlen);
    datei->addAction(actDrucken);
    datei->addSeparator();
    // The submenu is a new menu that only copies actExtras' text. Its menu action is given the
    // same object name.
    QMenu *extras = datei->addMenu(actExtras->text());
    extras->menuAction()->setObjectName(QStringLiteral("actExtras"));
    extras->addAction(actDatenSichern);
    extras->addAction(actDatenRestore);
    datei->addSeparator();
    datei->addAction(actBeenden);
    // Save and Print are rechecked each time the File menu opens, since the front window's ability
    // to save or print can change without any change of activation.
    connect(datei, &QMenu::aboutToShow, this, &TMain::Datei1Click);

    QMenu *mfp = bar->addMenu(QStringLiteral("&Mischfeld-Pyramiden"));
    mfp->addAction(actMFPWorte);
    mfp->addAction(actEingabeZahlen);
    mfp->addAction(actEingabeBuchstaben_zahlen);
    mfp->addSeparator();
    mfp->addAction(actMFPDatum);
    mfp->addSeparator();
    mfp->addAction(actMFPOpen);

    QMenu *nsk = bar->addMenu(QStringLiteral("&Numeroskop"));
    nsk->addAction(actNumeroskoperstellen);
    nsk->addSeparator();
    nsk->addAction(actNumeroskopOpen);
    AddTransferCommands(nsk);
    nsk->addSeparator();
    // This action is created here instead of in CreateActions, so it is wrapped in WhenLoaded by
    // hand.
    nsk->addAction(QStringLiteral("&Terminsuche..."), this, [this] { WhenLoaded([this] { OpenTerminsuche(); }); })
        ->setObjectName(QStringLiteral("actTerminsuche"));

    QMenu *wb = bar->addMenu(QStringLiteral("&Wörterbuch"));
    wb->addAction(actWBopen);
    wb->addSeparator();
    wb->addAction(actWBImport);
    wb->addAction(actWBExport);
    wb->addSeparator();
    wb->addAction(actWBRestore);

    // The window menu gets its entries only when it is opened; UpdateWindowMenu rebuilds them
    // every time.
    mnuFenster = bar->addMenu(QStringLiteral("&Fenster"));
    mnuFenster->setObjectName(QStringLiteral("mnuFenster"));
    connect(mnuFenster, &QMenu::aboutToShow, this, &TMain::UpdateWindowMenu);

    QMenu *hilfe = bar->addMenu(QStringLiteral("&Hilfe"));
    hilfe->addAction(actHelpAnleitung);
    hilfe->addSeparator();
    hilfe->addAction(actHelpdeutungen);
    hilfe->addSeparator();
    hilfe->addAction(actHelpAbout);
}

// With a chart open, the one in front (or last in front) gives the wish.
void TMain::OpenTerminsuche() {
    const TNumeroskopRechnung *chart = nullptr;
    // DocumentWindows lists the front window first, so the first chart editor found is the one in
    // front or the one most recently in front. chart stays null when no chart editor is open.
    for (TFrmKV *window : DocumentWindows())
        if (auto *editor = qobject_cast<TFrmNumeroskop *>(window); editor && !chart)
            chart = &editor->Grid();
    TFrmTerminsuche::Open(*this, chart);
}

// The charts' export and import; asked once the menu's handler has returned.
void TMain::AddTransferCommands(QMenu *menu) {
    menu->addSeparator();
    QAction *exportAction = menu->addAction(QStringLiteral("Numeroskope e&xportieren..."));
    exportAction->setObjectName(QStringLiteral("actNumeroskopeExportieren"));
    connect(exportAction, &QAction::triggered, this, [this] {
        WhenLoaded([this] {
            // Two stages: WhenLoaded holds the command while the stores load, and invokeMethod
            // then posts it, so even a click after the load runs from the event loop. A new
            // TNumeroskopTransfer is built for each run.
            QMetaObject::invokeMethod(
                this, [this] { TNumeroskopTransfer(*this, this).ExportAll(); }, Qt::QueuedConnection);
        });
    });
    QAction *importAction = menu->addAction(QStringLiteral("Numeroskope &importieren..."));
    importAction->setObjectName(QStringLiteral("actNumeroskopeImportieren"));
    connect(importAction, &QAction::triggered, this, [this] {
        WhenLoaded([this] {
            QMetaObject::invokeMethod(
                this, [this] { TNumeroskopTransfer(*this, this).Import(); }, Qt::QueuedConnection);
        });
    });
}

// ---- Start-up ----

void TMain::FormCreate() {
    // The title is set before loading begins.
    setWindowTitle(VersionsInfo.ProductName() + QStringLiteral(" V") + VersionsInfo.ProductVersion());
    // The progress note appears only if Load returns while the load is still running.
    m_data->Load();
    if (m_data->IsLoading())
        m_loadTimer->start();
}

void TMain::ShowLoadProgress() {
    // Example: 42 percent shows "Daten werden geladen … 42 %" in the status bar.
    statusBar()->showMessage(QStringLiteral("Daten werden geladen … %1 %").arg(m_data->LoadedPercent()));
}

void TMain::LoadDone(const QList<TDatenordner::TNotice> &notices) {
    m_loadTimer->stop();
    // Only the progress note is cleared; any other message shown in the meantime stays.
    if (statusBar()->currentMessage().startsWith(QStringLiteral("Daten werden geladen")))
        statusBar()->clearMessage();
    // What the load has to say comes first, then what was asked for meanwhile (a restore
    // from outside), then the commands chosen while the stores were read, each in its turn.
    std::deque<std::function<void()>> asks;
    // Notices that are not deferred come first, then the deferred ones, each group in its original
    // order. Example: notices A (deferred), B and C (deferred) are queued as B, A, C.
    for (const bool deferred : {false, true})
        for (const TDatenordner::TNotice &notice : notices)
            if (notice.deferred == deferred)
                asks.push_back([this, notice] { SayNow(notice); });
    // Asks gathered during the load, such as restore requests, follow the notices, and the
    // commands held by WhenLoaded come last. The combined queue replaces m_asks.
    asks.insert(asks.end(), m_asks.begin(), m_asks.end());
    asks.insert(asks.end(), m_afterLoad.begin(), m_afterLoad.end());
    m_asks = std::move(asks);
    // WhenLoaded set the busy cursor once, for the first held command, so it is restored once
    // here.
    if (!m_afterLoad.empty())
        QApplication::restoreOverrideCursor();
    m_afterLoad.clear();
    // AskPending runs the queue from the next event-loop round, one ask per timer shot.
    m_askTimer->start(0);
}

void TMain::WhenLoaded(std::function<void()> command) {
    // After the load the command runs at once, inside the caller.
    if (!m_data->IsLoading()) {
        command();
        return;
    }
    // The busy cursor is pushed only for the first held command, which matches the single restore
    // in LoadDone.
    if (m_afterLoad.empty())
        QApplication::setOverrideCursor(Qt::BusyCursor);
    m_afterLoad.push_back(std::move(command));
}

void TMain::SayNow(const TDatenordner::TNotice &notice) {
    using TKind = TDatenordner::TNotice::TKind;
    // A notice with a caption gets a message box whose icon follows its kind. Without a caption,
    // an error goes to ShowError and anything else to Inform.
    if (!notice.caption.isEmpty())
        Dialogs::Message(this, notice.text, notice.caption,
                         notice.kind == TKind::Warning ? Dialogs::Icon::Warning
                         : notice.kind == TKind::Error ? Dialogs::Icon::Error
                                                       : Dialogs::Icon::Information,
                         Dialogs::Ok, Dialogs::Ok);
    else if (notice.kind == TKind::Error)
        Dialogs::ShowError(this, notice.text);
    else
        Dialogs::Inform(this, notice.text);
}

void TMain::Say(const QList<TDatenordner::TNotice> &notices) {
    for (const TDatenordner::TNotice &notice : notices) {
        // Deferred notices join the ask queue behind whatever is already waiting; the others are
        // shown immediately, in order.
        if (notice.deferred)
            AskLater([this, notice] { SayNow(notice); });
        else
            SayNow(notice);
    }
}

QString TMain::ZahlText(const QString &text) const {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Only 1 to 9 are accepted after trimming. Example: " 7 " gives the text of resource Zahl7,
    // while "0", "10" or "x" give an empty string.
    if (!ok || n < 1 || n > 9)
        return {};
    // Slot n - 1 holds the resource for number n. It is created on first use and kept for later
    // calls.
    auto &resource = ZahlTexte[static_cast<size_t>(n - 1)];
    if (!resource)
        resource = std::make_unique<Resource::TString>(QStringLiteral("Zahl%1").arg(n));
    return Codec::ToQ(resource->Text());
}

// ---- Document windows ----

QMdiArea *TMain::ClientArea() const {
    return m_clientArea;
}

QList<TFrmKV *> TMain::DocumentWindows() const {
    QList<TFrmKV *> windows;
    // With ActivationHistoryOrder the most recently activated window comes last, so walking the
    // list backwards puts the front window first.
    const QList<QMdiSubWindow *> history = m_clientArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    // Sub-windows whose widget is not a TFrmKV are left out.
    for (auto it = history.crbegin(); it != history.crend(); ++it)
        if (auto *w = qobject_cast<TFrmKV *>((*it)->widget()))
            windows.append(w);
    return windows;
}

TFrmKV *TMain::ActiveDocument() const {
    const QList<TFrmKV *> windows = DocumentWindows();
    // This is the most recently activated document window, or null when none is open.
    return windows.isEmpty() ? nullptr : windows.first();
}

void TMain::ShowDocument(TFrmKV *window) {
    QMdiSubWindow *sub = window->SubWindow();
    // Only a window not yet in the client area gets a new sub-window. For one already shown, the
    // steps below just restore and activate it.
    if (!sub) {
        sub = m_clientArea->addSubWindow(window);
        // Closing the sub-window deletes it together with the document window inside.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(windowIcon());
        // No larger than the frame, so that a small screen shows the window's buttons.
        const QSize client = m_clientArea->viewport()->size();
        // The size is at least the window plus 12×34 for the frame, and at least the sub-window's
        // size hint, but no larger than the viewport. Example: a 600×400 window needs at least
        // 612×434; in a 500×700 viewport it becomes 500 wide.
        sub->resize(sub->sizeHint().expandedTo(window->size() + QSize(12, 34)).boundedTo(client));
        // New windows open centred over the frame; PlaceNewWindow then moves older ones aside.
        sub->move(qMax(0, (client.width() - sub->width()) / 2), qMax(0, (client.height() - sub->height()) / 2));
        // A closed window leaves the window menu empty when it was the last.
        connect(sub, &QObject::destroyed, this, &TMain::UpdateWindowMenuState, Qt::QueuedConnection);
        // A code chosen in one pyramid window is passed on to the other pyramid windows.
        if (auto *pyramid = qobject_cast<TFrmDreiecke *>(window))
            connect(pyramid, &TFrmDreiecke::triangleCodeChosen, this,
                    [this, pyramid](const QString &code) { FollowTriangleCode(pyramid, code); });
    }
    UpdateWindowMenuState();
    // Called after the new window has been centred, so older windows sitting at the same place
    // move aside.
    PlaceNewWindow(window);
    // Without this a minimized window would stay an icon even though it has been activated.
    if (sub->isMinimized())
        sub->showNormal();
    sub->show();
    window->show();
    m_clientArea->setActiveSubWindow(sub);
    window->setFocus();
    // Opened from a selection list, the window comes in front of the list, which stays where
    // it is.
    if (QApplication::activeWindow() != this && !QApplication::activeModalWidget() && !isMinimized()) {
        raise();
        activateWindow();
    }
    // The front window has changed, so Save and Print are rechecked.
    Datei1Click();
}

void TMain::UpdateWindowMenu() {
    // Old entries are removed now and deleted once control is back in the event loop.
    for (QAction *entry : mnuFenster->actions()) {
        mnuFenster->removeAction(entry);
        entry->deleteLater();
    }
    for (TFrmKV *w : DocumentWindows()) {
        auto *entry = new QAction(MenuText(w->windowTitle()), mnuFenster);
        entry->setData(QVariant::fromValue<QObject *>(w));
        // Using w as the connection's context means that once the window is destroyed, its entry
        // no longer calls menuFensterClick.
        connect(entry, &QAction::triggered, w, [this, w] { menuFensterClick(w); });
        mnuFenster->addAction(entry);
    }
    UpdateWindowMenuState();
}

void TMain::UpdateWindowMenuState() {
    // The menu entry is enabled exactly when at least one document window is open.
    mnuFenster->menuAction()->setEnabled(!DocumentWindows().isEmpty());
}

void TMain::FollowTriangleCode(TFrmDreiecke *from, const QString &code) {
    // The window that chose the code is skipped, and every other pyramid window follows it.
    for (TFrmKV *window : DocumentWindows())
        if (auto *other = qobject_cast<TFrmDreiecke *>(window); other && other != from)
            other->FollowTriangleCode(code);
}

QSize TMain::ClientSize() const {
    return m_clientArea->viewport()->size();
}

void TMain::menuFensterClick(TFrmKV *window) {
    QMdiSubWindow *sub = window ? window->SubWindow() : nullptr;
    if (!sub)
        return;
    // A minimized window is restored first. A window that is not maximized is then centred, which
    // shifts all windows together.
    if (sub->isMinimized())
        sub->showNormal();
    if (!sub->isMaximized())
        CenterChildWindow(window);
    m_clientArea->setActiveSubWindow(sub);
    sub->raise();
}

void TMain::PlaceNewWindow(TFrmKV *window) {
    QMdiSubWindow *placed = window ? window->SubWindow() : nullptr;
    if (!placed)
        return;
    // Older windows move only when one of them sits at exactly the same position as the placed
    // window.
    const QList<TFrmKV *> windows = DocumentWindows();
    bool covered = false;
    for (TFrmKV *w : windows)
        if (w != window && w->SubWindow() && w->SubWindow()->pos() == placed->pos())
            covered = true;
    if (!covered)
        return;
    const QSize client = m_clientArea->viewport()->size();
    const int scrollExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (TFrmKV *w : windows) {
        QMdiSubWindow *sub = w->SubWindow();
        if (w == window || !sub)
            continue;
        // Each older window moves 16 px up and to the left. One that would go above the top jumps
        // to the bottom-right corner, inside the scroll bar width. Example: a window at (10,100)
        // moves to (0,84), because a left of -6 is clamped to 0. A 300×200 window at (40,8) in an
        // 800×600 viewport with a 17 px scroll bar moves to (483,383).
        int top = sub->y() - 16;
        int left = sub->x() - 16;
        if (top < 0) {
            top = client.height() - sub->height() - scrollExtent;
            left = client.width() - sub->width() - scrollExtent;
        }
        sub->move(qMax(left, 0), top);
    }
}

void TMain::CenterChildWindow(TFrmKV *window) {
    QMdiSubWindow *target = window ? window->SubWindow() : nullptr;
    if (!target)
        return;
    const QSize client = m_clientArea->viewport()->size();
    // The shift centres the target but never moves its top-left corner to a negative position.
    // Example: in an 800×600 viewport, a 400×300 target at (300,250) gets dx = -100 and dy = -100.
    int dy = (client.height() - target->height()) / 2 - target->y();
    if (target->y() + dy < 0)
        dy = -target->y();
    int dx = (client.width() - target->width()) / 2 - target->x();
    if (target->x() + dx < 0)
        dx = -target->x();
    // Every sub-window moves by the same shift, so the windows keep their positions relative to
    // each other.
    for (TFrmKV *w : DocumentWindows())
        if (QMdiSubWindow *sub = w->SubWindow())
            sub->move(sub->pos() + QPoint(dx, dy));
}

// ---- Help ----

namespace {

// Where a window's push buttons are (global).
QList<QRect> ButtonsOf(const QWidget *window) {
    QList<QRect> buttons;
    // Only visible buttons count; their rectangles are in global coordinates, like the screen area
    // they are compared with.
    for (const QPushButton *button : window->findChildren<QPushButton *>())
        if (button->isVisible())
            buttons << QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    return buttons;
}

// No room beside the dialog: the largest part of the screen that holds none of the dialog's
// buttons (up to the help's size), so that they stay in view. Its edges are the screen's and
// the buttons'; only a screen with no such part of a readable size gets the help over them.
QRect HelpPlaceClearOf(const QList<QRect> &buttons, QSize help, const QRect &room) {
    // Candidate edges are the room's own edges and the lines just outside each button.
    QList<int> lefts{room.left()}, rights{room.right()}, tops{room.top()}, bottoms{room.bottom()};
    for (const QRect &b : buttons) {
        lefts << b.right() + 1;
        rights << b.left() - 1;
        tops << b.bottom() + 1;
        bottoms << b.top() - 1;
    }
    // A part is usable only if it meets no button at all.
    const auto clear = [&](const QRect &r) {
        return std::none_of(buttons.cbegin(), buttons.cend(), [&](const QRect &b) { return b.intersects(r); });
    };
    QRect best;
    qint64 bestArea = 0;
    // Every combination of candidate edges is tried. With k buttons that is (k+1)^4 rectangles;
    // for example, 3 buttons give 256.
    for (int l : lefts)
        for (int r : rights)
            for (int t : tops)
                for (int b : bottoms) {
                    const QRect part = QRect(QPoint(l, t), QPoint(r, b)).intersected(room);
                    // A part is used only up to the help's size, anchored at its top-left corner,
                    // so anything larger than the help gains nothing. Among equal areas the first
                    // one found is kept.
                    const QSize used = part.size().boundedTo(help);
                    const qint64 area = qint64(used.width()) * used.height();
                    // A part counts as readable only from 300×150 upward.
                    if (used.width() >= 300 && used.height() >= 150 && area > bestArea && clear(part)) {
                        best = QRect(part.topLeft(), used);
                        bestArea = area;
                    }
                }
    if (bestArea > 0)
        return best;
    // Fallback: the help is cut to the room's size and placed in the room's top-right corner.
    help = help.boundedTo(room.size());
    return {QPoint(room.right() + 1 - help.width(), room.top()), help};
}

// Right of the dialog where the screen has room, else left of it, narrowed to the wider side
// when that still reads well, else clear of the dialog's buttons.
QRect HelpPlaceBeside(const QRect &dialog, const QList<QRect> &buttons, QSize help, const QScreen *screen) {
    constexpr int kNarrowest = 420;
    // Without a screen, the dialog's own rectangle serves as the room.
    const QRect room = screen ? screen->availableGeometry() : dialog;
    // These are the free widths on each side of the dialog. Example: with a room spanning x 0 to
    // 1919 and a dialog spanning 600 to 1199, right is 720 and left is 600.
    const int right = room.right() - dialog.right();
    const int left = dialog.left() - room.left();
    int x;
    if (right >= help.width()) {
        x = dialog.right() + 1;
    } else if (left >= help.width()) {
        x = dialog.left() - help.width();
    } else if (std::max(left, right) >= kNarrowest) {
        help.setWidth(std::max(left, right));
        x = right >= left ? dialog.right() + 1 : room.left();
    } else {
        return HelpPlaceClearOf(buttons, help, room);
    }
    // The help is aligned with the dialog's top and moved up so its bottom stays in the room, but
    // never above the room's top. The inner max keeps the lower bound of clamp at or below the
    // upper bound when the help is taller than the room.
    const int y = std::clamp(dialog.top(), room.top(), std::max(room.top(), room.bottom() + 1 - help.height()));
    return {QPoint(x, y), help};
}

} // namespace

void TMain::ShowHelpTopic(int context) {
    // Any visible help window, matched by its title, is closed, so the new one is the only one
    // showing.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->windowTitle() == QLatin1String("Kalvora Hilfe") && top->isVisible())
            top->close();
    // Over a modal dialog the help belongs to it: otherwise the dialog would block it. It then
    // closes with the dialog.
    QWidget *modal = QApplication::activeModalWidget();
    // The parent is the active modal dialog, or none at all.
    m_help = new THelpWindow(modal);
    m_help->setWindowIcon(windowIcon());
    // Beside the window it explains: a modal dialog, or a selection list in front.
    QWidget *front = modal ? modal : QApplication::activeWindow();
    if (front && front != this && front->isVisible()) {
        // Placed by its frame, so that its title bar stays on the screen.
        const QRect frame = front->frameGeometry(), inner = front->geometry();
        const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                               frame.bottom() - inner.bottom());
        // The help's size grown by those margins.
        const QRect place = HelpPlaceBeside(frame, ButtonsOf(front), m_help->size().grownBy(margins), front->screen());
        m_help->setGeometry(place.marginsRemoved(margins));
    }
    // A dialog kept for the whole run (the word entry) only hides: its help closes with it.
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        connect(dialog, &QDialog::finished, m_help.data(), &QWidget::close);
    m_help->ShowTopic(context);
    // Fitted to the screen after placement, so a size taken from a larger screen is corrected.
    Dialogs::FitToScreen(m_help);
    m_help->show();
    m_help->raise();
}

void TMain::Anleitung1Click() {
    // A selection list in front: its page.
    if (QWidget *front = QApplication::activeWindow(); front && front != this && HelpKey::ContextOf(front) != 0) {
        ShowHelpTopic(HelpKey::ContextOf(front));
        return;
    }
    QMdiSubWindow *active = m_clientArea->activeSubWindow();
    auto *window = active ? qobject_cast<TFrmKV *>(active->widget()) : nullptr;
    // Otherwise the help uses the active sub-window's document context, falling back to page 1
    // when there is no document or its context is 0.
    ShowHelpTopic(window && window->HelpContext() != 0 ? window->HelpContext() : 1);
}

// ---- Commands ----

void TMain::Datei1Click() {
    TFrmKV *active = ActiveDocument();
    // Both stay disabled while no document window is open.
    actSpeichern->setEnabled(active && active->Speichern(true));
    actDrucken->setEnabled(active && active->Drucken(true));
}

void TMain::Speichern1Click() {
    // Asked again at the click, because the window's state may have changed since the menu entry
    // was enabled.
    if (TFrmKV *active = ActiveDocument(); active && active->Speichern(true))
        active->Speichern(false);
}

void TMain::Drucken1Click() {
    if (TFrmKV *active = ActiveDocument(); active && active->Drucken(true))
        active->Drucken(false);
}

void TMain::Druckereinstellung1Click() {
    QPrinter printer;
    ConfigurePrinter(printer);
    if (!Dialogs::Print(this, &printer))
        return;
    // A PDF output with a file name is remembered as PrinterFile and clears PrinterName; any other
    // choice does the reverse, so at most one of the two is set.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    PrinterName = toFile ? QString() : printer.printerName();
    PrinterFile = toFile ? printer.outputFileName() : QString();
}

bool TMain::ConfigurePrinter(QPrinter &printer) const {
    // A remembered file takes priority over any printer.
    if (!PrinterFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PrinterFile);
        return true;
    }
    // False when the system offers no printer. An empty PrinterName leaves the printer at
    // QPrinter's default.
    if (QPrinterInfo::availablePrinters().isEmpty())
        return false;
    if (!PrinterName.isEmpty())
        printer.setPrinterName(PrinterName);
    return true;
}

// A layout that changes a widget's size hint asks its parent's layout in a new posted event,
// one nesting level per round of the event loop; the paint request already waiting would paint
// the window once with the layout half done and once more after it. Finishing the layout first
// paints each change once.
bool TMain::event(QEvent *event) {
    // Each round delivers one more nesting level. Eight rounds cover layouts nested up to eight
    // deep, and any deeper level still finishes through the event loop.
    if (event->type() == QEvent::UpdateRequest)
        for (int level = 0; level < 8; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return QMainWindow::event(event);
}

bool TMain::eventFilter(QObject *watched, QEvent *event) {
    // Installed on the application, so this filter sees every object's events. After an access key
    // has clicked a button, the next key press is dropped while Alt is still held, so it is not
    // typed as text.
    if (event->type() == QEvent::KeyPress && m_mnemonicPressed) {
        // The key press that follows an access key handled below is not text.
        m_mnemonicPressed = false;
        if (static_cast<QKeyEvent *>(event)->modifiers() & Qt::AltModifier)
            return true;
    }
    if (event->type() != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is removed, so Alt with a keypad key still counts as plain Alt.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    auto *focus = qobject_cast<QWidget *>(watched);
    TFrmKV *active = ActiveDocument();
    // Only plain Alt is handled, and only while a visible document window exists and focus is
    // inside the main window.
    if (modifiers != Qt::AltModifier || !active || !focus || focus->window() != window() || !active->isVisible())
        return QMainWindow::eventFilter(watched, event);
    const QKeySequence pressed(key->key() | Qt::AltModifier);
    for (QAbstractButton *button : active->findChildren<QAbstractButton *>()) {
        // QKeySequence::mnemonic reads the Alt key from the "&" in the button's text. The first
        // visible, enabled button that matches is clicked.
        if (button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == pressed) {
            event->accept(); // no menu bar shortcut; the key press itself is swallowed above
            m_mnemonicPressed = true;
            button->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMain::Beenden1Click() {
    close();
}

void TMain::closeEvent(QCloseEvent *event) {
    // A document window that refuses (its chart is not saved and the user cancelled) keeps
    // the program open, so that nothing typed is lost.
    for (TFrmKV *window : DocumentWindows()) {
        // Closing each sub-window runs its document window's own close handling. The first one
        // that refuses stops the loop, and the remaining windows stay open.
        if (QMdiSubWindow *sub = window->SubWindow(); sub && !sub->close()) {
            event->ignore();
            return;
        }
    }
    // The help and the selection lists are top-level windows outside the client area, so they are
    // closed separately.
    if (m_help)
        m_help->close();
    CloseSelectionLists();
    event->accept();
}

namespace {

QString Native(const QString &path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

void TMain::Export1Click() {
    const QString folder =
        Dialogs::Folder(this, QStringLiteral("Bitte das Zielverzeichnis angeben"), m_data->BackupFolder());
    if (folder.isEmpty())
        return;
    QString archive;
    // Backup reports the archive path through archive. NoData and Failed each show a note and
    // return, so only Written reaches the success message.
    switch (m_data->Backup(folder, archive)) {
    case TDatenordner::TBackupResult::NoData:
        Dialogs::Message(this, QStringLiteral("Es gibt noch keine Daten, die gesichert werden könnten."),
                         QStringLiteral("Kalvora Daten wurden nicht gesichert"), Dialogs::Icon::Information,
                         Dialogs::Ok, Dialogs::Ok);
        return;
    case TDatenordner::TBackupResult::Failed:
        Dialogs::Message(
            this, QStringLiteral("Die Daten konnten nicht in\n") + archive + QStringLiteral("\ngespeichert werden"),
            QStringLiteral("Kalvora Daten wurden nicht gesichert"), Dialogs::Icon::Error, Dialogs::Ok, Dialogs::Ok);
        return;
    case TDatenordner::TBackupResult::Written: break;
    }
    Dialogs::Message(this, QStringLiteral("Die Daten wurden in\n") + archive + QStringLiteral("\ngespeichert"),
                     QStringLiteral("Kalvora Daten wurden gesichert"), Dialogs::Icon::Information, Dialogs::Ok,
                     Dialogs::Ok);
}

void TMain::Datenzurckspielen1Click() {
    // Nothing chosen: nothing is asked.
    if (const QString archive =
            Dialogs::OpenFileName(this, QStringLiteral("Bitte wählen Sie das Kalvora Backup aus"),
                                  m_data->BackupFolder(), QStringLiteral("Kalvora Backup (KVBACKUP*.kvbk)"));
        !archive.isEmpty())
        RestoreArchive(archive);
}

namespace {

// Counts while a scope runs, also when it is left by an exception.
class TBusyScope {
public:
    explicit TBusyScope(int &busy) : m_busy(busy) { ++m_busy; }
    ~TBusyScope() { --m_busy; }
    // Copying is disabled so that each increment is matched by exactly one decrement.
    TBusyScope(const TBusyScope &) = delete;
    TBusyScope &operator=(const TBusyScope &) = delete;

private:
    int &m_busy;
};

QString Absolute(const QString &archive) {
    // Restores are compared by absolute path, so a relative name and its full path count as the
    // same archive.
    return QFileInfo(archive).absoluteFilePath();
}

} // namespace

void TMain::ListenTo(TSingleInstance &instance) {
    // A show request raises and activates the window, and maximizes it if it was minimized. A
    // restore request is queued as an ask.
    connect(&instance, &TSingleInstance::showRequested, this, [this] {
        if (isMinimized())
            showMaximized();
        raise();
        activateWindow();
    });
    connect(&instance, &TSingleInstance::restoreRequested, this, &TMain::RequestRestore);
}

void TMain::RequestRestore(const QString &archive) {
    const QString path = Absolute(archive);
    // An archive that is already queued or being restored is ignored, so asking for the same
    // archive twice leads to one question.
    if (m_restoresAsked.contains(path))
        return;
    m_restoresAsked << path;
    AskLater([this, path] {
        // The guard removes the path once the ask has ended, also when it is left by an exception.
        const auto done = qScopeGuard([this, path] { m_restoresAsked.removeOne(path); });
        RestoreArchive(path);
    });
}

void TMain::AskLater(std::function<void()> ask) {
    m_asks.push_back(std::move(ask));
    // Restarting the timer at 0 means AskPending runs in the next event-loop round.
    m_askTimer->start(0);
}

void TMain::AskPending() {
    // Nothing is asked before what the load has to say; LoadDone asks again.
    if (m_asks.empty() || m_data->IsLoading())
        return;
    // Nothing is asked while a restore or another ask is running (m_busy), or while any dialog,
    // modal widget or popup is open.
    if (m_busy > 0 || Dialogs::AnyOpen() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        m_askTimer->start(200); // again once the open dialog has been answered
        return;
    }
    // The ask is taken off the queue and the timer restarted before it runs. If the ask opens a
    // modal dialog, the next shot fires inside it, finds m_busy set and waits instead of running
    // nested.
    const std::function<void()> ask = std::move(m_asks.front());
    m_asks.pop_front();
    if (!m_asks.empty())
        m_askTimer->start(0);
    const TBusyScope busy(m_busy);
    ask();
}

void TMain::ShowRestoreFailure(const QString &archive, const QString &why, const QStringList &restored) {
    QStringList kept;
    // The unchanged files are every store file that is not in restored, in StoreFiles order.
    for (const std::string &file : DataFolder::StoreFiles())
        if (!restored.contains(QString::fromStdString(file)))
            kept << QString::fromStdString(file);
    QString what;
    if (restored.isEmpty())
        what = QStringLiteral("Ihre Daten sind unverändert:\n") + TDatenordner::StoreFileLines(kept);
    else
        what = QStringLiteral("Zurückgespielt wurden:\n") + TDatenordner::StoreFileLines(restored) +
               QStringLiteral("\n\nUnverändert blieben:\n") + TDatenordner::StoreFileLines(kept);
    Dialogs::Message(this,
                     QStringLiteral("Die Sicherung\n") + Native(archive) +
                         QStringLiteral("\nkann nicht zurückgespielt werden. ") + why + QStringLiteral("\n\n") + what,
                     QStringLiteral("Daten zurückspielen fehlgeschlagen"), Dialogs::Icon::Error, Dialogs::Ok,
                     Dialogs::Ok);
}

bool TMain::ConfirmRestore(const QString &path) {
    // Only Yes continues, with No as the default. Any other answer shows the cancel note and
    // returns false.
    if (Dialogs::Message(
            this,
            QStringLiteral("Sicherung:\n") + Native(path) +
                QStringLiteral("\n\nDas Zurückspielen der Daten überschreibt \nalle Ihre aktuellen Daten.\n"
                               "Alle offenen Fenster werden vorher geschlossen.\n\n"
                               "Sollen die Daten wirklich wieder hergestellt werden?"),
            QStringLiteral("Daten zurückspielen"), Dialogs::Icon::Warning, Dialogs::Yes | Dialogs::No,
            Dialogs::No) != Dialogs::Yes) {
        Dialogs::Message(this, QStringLiteral("Das Zurückspielen der Daten wurde abgebrochen!"),
                         QStringLiteral("Daten zurückspielen abgebrochen"), Dialogs::Icon::Information, Dialogs::Ok,
                         Dialogs::Ok);
        return false;
    }
    return true;
}

bool TMain::RestoreArchive(const QString &archive) {
    // A restore asked for meanwhile waits until this one is done (AskPending).
    const TBusyScope busy(m_busy);
    const QString path = Absolute(archive);
    // listed is true only when this call added the path itself, so this call also removes it. A
    // path added by RequestRestore is left for that ask's own guard.
    const bool listed = !m_restoresAsked.contains(path);
    if (listed)
        m_restoresAsked << path;
    const auto done = qScopeGuard([this, path, listed] {
        if (listed)
            m_restoresAsked.removeOne(path);
    });

    if (!ConfirmRestore(path))
        return false;
    // The whole archive and every file it replaces are checked before anything is closed or
    // replaced.
    TDatenordner::TRestorePlan plan = m_data->PlanRestore(archive);
    // The archive itself was refused, so nothing has been touched.
    if (plan.refused == TDatenordner::TRestorePlan::TRefused::Archive) {
        Dialogs::Message(this,
                         QStringLiteral("Die Sicherung\n") + Native(archive) +
                             QStringLiteral("\nkann nicht zurückgespielt werden. ") + plan.why +
                             QStringLiteral("\n\nIhre Daten sind unverändert."),
                         QStringLiteral("Daten zurückspielen fehlgeschlagen"), Dialogs::Icon::Error, Dialogs::Ok,
                         Dialogs::Ok);
        return false;
    }
    // Some files would be refused. With an empty restored list, every store file is named as
    // unchanged.
    if (plan.refused == TDatenordner::TRestorePlan::TRefused::Files) {
        ShowRestoreFailure(archive, plan.why, {});
        return false;
    }
    // Document windows close in reverse history order, the least recently active first, before
    // anything is replaced.
    const QList<TFrmKV *> windows = DocumentWindows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (QMdiSubWindow *sub = (*it)->SubWindow())
            sub->close();
    const TDatenordner::TRestoreResult result = m_data->Restore(plan);
    const QStringList &restored = result.restored;
    // The restore's notices are shown or queued before success or failure is reported.
    Say(result.notices);
    if (!result.error.isEmpty()) {
        ShowRestoreFailure(archive, result.error, restored);
        return false;
    }
    // The heading is singular when exactly one file was restored.
    Dialogs::Message(
        this,
        QStringLiteral("Die Daten wurden aus\n") + Native(archive) + QStringLiteral("\nzurückgelesen\n\n") +
            (restored.size() == 1 ? QStringLiteral("Zurückgespielt wurde:\n")
                                  : QStringLiteral("Zurückgespielt wurden:\n")) +
            TDatenordner::StoreFileLines(restored),
        QStringLiteral("Kalvora Daten wurden gelesen"), Dialogs::Icon::Information, Dialogs::Ok, Dialogs::Ok);
    return true;
}

void TMain::NewPyramidWindow(int kind) {
    auto *window = new TFrmDreiecke(*this);
    // kind is an int holding a TFrmDreiecke input kind. Every call opens a new window, even for a
    // text that is already open.
    if (kind != TFrmDreiecke::Letters)
        window->SetInputKind(static_cast<TFrmDreiecke::TInputKind>(kind));
    ShowDocument(window);
}

void TMain::NamenundWrter1Click() {
    NewPyramidWindow(TFrmDreiecke::Letters);
}
void TMain::actEingabeZahlenExecute() {
    NewPyramidWindow(TFrmDreiecke::Numbers);
}
void TMain::actEingabeBuchstaben_zahlenExecute() {
    NewPyramidWindow(TFrmDreiecke::LettersAndNumbers);
}
void TMain::Geburtstag1Click() {
    NewPyramidWindow(TFrmDreiecke::Date);
}

TFrmDreiecke *TMain::FindPyramide(const FString &key) const {
    // Keys are compared after normalization, and the most recently active match is returned.
    for (TFrmKV *window : DocumentWindows())
        if (auto *pyramid = qobject_cast<TFrmDreiecke *>(window); pyramid && pyramid->PyramidKey() == key)
            return pyramid;
    return nullptr;
}

bool TMain::IsPyramideOpen(const QString &text) const {
    // The text is normalized the same way as in OpenPyramidWindow, so both find the same window
    // for a given text.
    return FindPyramide(NormalizeText(Codec::FromQ(text))) != nullptr;
}

void TMain::ClosePyramide(const QString &text) {
    if (TFrmDreiecke *window = FindPyramide(NormalizeText(Codec::FromQ(text))))
        window->CloseWindow();
}

void TMain::SetPyramideText(const QString &text, const QString &newText) {
    if (TFrmDreiecke *window = FindPyramide(NormalizeText(Codec::FromQ(text))))
        window->ShowPyramid(newText, false);
}

TFrmDreiecke *TMain::OpenPyramidWindow(const TPyramidRequest &request) {
    const FString key = NormalizeText(Codec::FromQ(request.text));
    // A text that normalizes to an empty key opens nothing and returns null.
    if (key.IsEmpty())
        return nullptr;
    // An open window with the same key is reused rather than a second one opened.
    if (TFrmDreiecke *open = FindPyramide(key)) {
        // The text as asked for (its case, its blanks inside), not the one typed before; a grid
        // cell's leading blank does not go into the field.
        if (open->HasInputPanel())
            open->SetInputText(request.text.trimmed());
        else
            open->ShowPyramid(request.text, request.propagate);
        // toFront brings the window forward through ShowDocument; otherwise it only becomes the
        // active sub-window, without raising the main window.
        if (request.toFront)
            ShowDocument(open);
        else
            m_clientArea->setActiveSubWindow(open->SubWindow());
        return open;
    }
    auto *window = new TFrmDreiecke(*this);
    // The row type and the text decide whether the new window takes its input as a date.
    if (InputRules::IsDateKind(request.rowType, Codec::FromQ(request.text)))
        window->SetInputKind(TFrmDreiecke::Date);
    window->ShowInputPanel(request.withInput);
    if (request.withInput)
        window->SetInputText(request.text);
    else
        window->ShowPyramid(request.text, request.propagate);
    // The window is sized to its pyramid before ShowDocument picks the sub-window's size from it.
    window->FitToPyramid();
    ShowDocument(window);
    return window;
}

void TMain::ShowSelectionList(QDialog *list, bool made) {
    // Only a newly made list is set to delete on close and centred over the main window; a reused
    // list keeps its place.
    if (made) {
        list->setAttribute(Qt::WA_DeleteOnClose);
        list->setWindowIcon(windowIcon());
        // Example: with the main window's centre at (600,400), a 300×200 list is moved to
        // (450,300).
        list->move(frameGeometry().center() - QPoint(list->width() / 2, list->height() / 2));
    }
    if (list->isMinimized())
        list->showNormal();
    Dialogs::Show(list);
}

void TMain::CloseSelectionLists() {
    // Each list is checked for null, so one that was never opened, or has already been deleted, is
    // skipped.
    for (QDialog *list : std::initializer_list<QDialog *>{m_chartList, m_wordList, m_pyramidList})
        if (list)
            list->close();
}

void TMain::mniffnen1Click() {
    // A closed list is only waiting to be deleted.
    const bool made = !m_pyramidList || m_pyramidList->isHidden();
    // Without a parent, the list is its own top-level window.
    if (made)
        m_pyramidList = new TfrmOpenMFP(*this, nullptr);
    ShowSelectionList(m_pyramidList, made);
}
void TMain::Numeroskop1Click() {
    ShowDocument(new TFrmNumeroskop(*this));
}

void TMain::OpenNumeroskop(const TNumeroskop &chart) {
    for (TFrmKV *window : DocumentWindows()) {
        // An editor whose chart equals the requested one is brought forward instead of opening a
        // second one.
        if (auto *editor = qobject_cast<TFrmNumeroskop *>(window); editor && editor->Chart().Equals(chart)) {
            ShowDocument(editor);
            return;
        }
    }
    auto *editor = new TFrmNumeroskop(*this);
    editor->ShowChart(chart);
    ShowDocument(editor);
}
void TMain::Numeroskop2Click() {
    const bool made = !m_chartList || m_chartList->isHidden();
    if (made) {
        m_chartList = new TNumeroskopauswahl(*this, nullptr);
        // Only a newly made list is filled; a reused one keeps its entries.
        m_chartList->LoadList(m_data->Numeroskope());
    }
    ShowSelectionList(m_chartList, made);
}

void TMain::Wrterbuch2Click() {
    // The word entry window is made once and kept; the dictionary list and the import both use it.
    if (!frmWortEingabe)
        frmWortEingabe = new TfrmWortEingabe(this);
    const bool made = !m_wordList || m_wordList->isHidden();
    if (made)
        m_wordList = new TFrmOpenWB(*this, *frmWortEingabe, nullptr);
    ShowSelectionList(m_wordList, made);
}
void TMain::Importieren1Click() {
    const QStringList files =
        Dialogs::OpenFileNames(this, QStringLiteral("Wörter importieren"), m_data->PersonalFolder(),
                               QStringLiteral("Textdateien (*.txt);;Alle Dateien (*)"));
    if (files.isEmpty())
        return;
    // Yes replaces the dictionary, No adds to it, and Cancel stops; the default is No.
    const int answer = Dialogs::Message(this, QStringLiteral("Soll das bisherige Wörterbuch vorher gelöscht werden?"),
                                        QStringLiteral("Bisheriges Wörterbuch löschen"), Dialogs::Icon::Question,
                                        Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::No);
    if (answer == Dialogs::Cancel)
        return;
    if (!frmWortEingabe)
        frmWortEingabe = new TfrmWortEingabe(this);
    TfrmWBImport import(m_data->Woerterbuch(), *frmWortEingabe, this);
    import.ReplaceDictionary = answer == Dialogs::Yes;
    // The files are read before the window shows; a stopped reading changes nothing.
    if (!import.ScanFiles(files) || Dialogs::Exec(&import) != QDialog::Accepted)
        return;
    // Only the words the import dialog hands over are added, and the result reports how many were
    // added and which were refused.
    const TDatenordner::TImportResult imported = m_data->ImportWords(import.TakeOver(), import.ReplaceDictionary);
    const int added = imported.added;
    const QStringList &refused = imported.refused;
    ShowStatus(added == 1 ? QStringLiteral("1 Wort wurde ins Wörterbuch aufgenommen.")
                          : QStringLiteral("%1 Wörter wurden ins Wörterbuch aufgenommen.").arg(added));
    if (!refused.isEmpty()) {
        // One per line, the first few; the rest counted.
        constexpr qsizetype kNamed = 20;
        // Example: with 25 refused texts, 20 are named and "und 5 weitere" is appended.
        QStringList lines = refused.mid(0, kNamed);
        if (refused.size() > kNamed)
            lines << QStringLiteral("und %1 weitere").arg(refused.size() - kNamed);
        Dialogs::Message(this,
                         QStringLiteral("Diese Texte wurden nicht ins Wörterbuch aufgenommen:\n") + lines.join(u'\n'),
                         QStringLiteral("Wörter importieren"), Dialogs::Icon::Information, Dialogs::Ok, Dialogs::Ok);
    }
}

// The text is cut to 200 characters and shown for 15 seconds.
void TMain::ShowStatus(const QString &text) {
    // Long enough to be read after the click; a note that stayed would outlive what it says.
    statusBar()->showMessage(Dialogs::Excerpt(text, 200), 15000);
}
void TMain::ZahlenDeutungen1Click() {
    // There is at most one interpretation window: the first call opens it, and later calls restore
    // and activate it.
    if (!Zahlendeutung) {
        Zahlendeutung = new TFormZahlendeutung(*this);
        ShowDocument(Zahlendeutung);
        return;
    }
    // Without a sub-window, nothing happens.
    if (QMdiSubWindow *sub = Zahlendeutung->SubWindow()) {
        sub->showNormal();
        m_clientArea->setActiveSubWindow(sub);
    }
}

void TMain::ber1Click() {
    // The box lives on the stack and is gone when Exec returns.
    TAboutBox box(this);
    Dialogs::Exec(&box);
}

void TMain::Exportieren1Click() {
    const QString file = Dialogs::SaveFileName(this, QStringLiteral("Wörterbuch exportieren"), m_data->PersonalFolder(),
                                               QStringLiteral("Textdatei (*.txt)"), QStringLiteral("txt"));
    if (file.isEmpty())
        return;
    // The full native path is worked out for the confirmation message at the end.
    const QString fullName = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    // Nothing is written unless the user agrees to overwrite an existing file.
    if (!Dialogs::ConfirmOverwrite(this, file, QStringLiteral("Wörterbuch exportieren")))
        return;
    m_data->ExportWords(file);
    Dialogs::Inform(this, QStringLiteral("Das Wörterbuch wurde nach ") + fullName + QStringLiteral(" exportiert."));
}

void TMain::Wiederherstellen1Click() {
    if (Dialogs::Message(this,
                         QStringLiteral("Das Wörterbuch wird auf den Auslieferzustand zurückgesetzt.\n"
                                        "Dadurch werden alle Ihre hinzugefügten und geänderten Wörter gelöscht.\n\n"
                                        "Wollen Sie das wirklich ?"),
                         QStringLiteral("Warnung"), Dialogs::Icon::Warning, Dialogs::Yes | Dialogs::No,
                         Dialogs::No) != Dialogs::Yes)
        return;
    // In both cases the dictionary is set up anew; the result only chooses which message is shown.
    if (m_data->RestoreFactoryDictionary())
        Dialogs::Inform(this, QStringLiteral("Wörterbuch wurde neu angelegt."));
    else
        Dialogs::Inform(this, QStringLiteral("Wörterbuch konnte nicht geladen werden, es wurde deshalb neu angelegt."));
}
