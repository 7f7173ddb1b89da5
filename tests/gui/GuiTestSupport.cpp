/*
 * Support for the GUI tests. It provides key-typing helpers, context-menu helpers that answer the
 * menu by polling for the active popup, a bounded wait loop, and ScriptedAnswerer, which takes the
 * place of the program's dialogs by recording each request and replying from queues the test fills
 * beforehand. GuiTest::SetUp points HOME, XDG_DATA_HOME and the settings path into a fresh
 * temporary folder and installs the answerer. TearDown fails the test for unused answers, destroys
 * the main window and the remaining top-level widgets, and only then removes the answerer.
 * StartMain creates the main window and waits until it reports Settled.
 */
#include "GuiTestSupport.h"

#include <QPointer>

#include <QApplication>
#include <QSettings>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/ResourceReader.h"
#include "app/MainWindow.h"

void TypeHere(QWidget *widget, const QString &text) {
    for (QChar c : text) {
        // Events go to the given widget itself, not to its window's focus widget. A digit gets
        // Qt::Key_0 plus its value ('7' gives Qt::Key_7); any other character gets key 0 and
        // carries only its text.
        QKeyEvent press(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

namespace {

// A key press and release to the focus widget of the widget's window, which is where the window
// hands a keyboard's keys; no events run in between, as with keys typed in quick succession.
void SendKey(QWidget *widget, int key, const QString &text, Qt::KeyboardModifiers modifiers) {
    ASSERT_NE(widget, nullptr);
    // The focus widget is taken from the widget's top-level window, so any widget of that window
    // can be passed.
    QWidget *focus = widget->window()->focusWidget();
    ASSERT_NE(focus, nullptr) << "the window has no focus widget";
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(focus, &release);
}

} // namespace

void KeyboardType(QWidget *widget, const QString &text) {
    for (QChar c : text) {
        // The key of a Latin-1 character is its upper-case code (Qt::Key_A, Qt::Key_Adiaeresis).
        const QChar upper = c.toUpper().unicode() <= 0xFF ? c.toUpper() : c;
        SendKey(widget, upper.unicode(), QString(c), Qt::NoModifier);
    }
}

void KeyboardKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    SendKey(widget, key, QString(), modifiers);
}

void KeyboardPaste(QWidget *widget, const QString &text) {
    // The real system clipboard is set and then Ctrl+V is sent, so the widget's own paste handling
    // is what runs.
    QGuiApplication::clipboard()->setText(text);
    SendKey(widget, Qt::Key_V, QString(), Qt::ControlModifier);
}

void Flush() {
    QApplication::processEvents();
    // Objects queued with deleteLater are deleted here explicitly, since processEvents called
    // outside an event loop leaves them pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // What the deletions queued (the window menu's state) runs as the event loop would run it.
    QApplication::processEvents();
}

// Only an enabled action whose text matches exactly is chosen. Otherwise the menu is closed with
// Escape and false is returned. A 5 ms timer calls pick while an exec() menu runs its own loop.
bool ChooseFromContextMenu(QWidget *widget, const QPoint &pos, const QString &entry) {
    bool chosen = false;
    QTimer poll;
    const auto pick = [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // The timer stops as soon as a menu is found, so later ticks cannot act on some other
        // popup.
        poll.stop();
        for (QAction *action : menu->actions()) {
            if (action->text() == entry && action->isEnabled()) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                chosen = true;
                return;
            }
        }
        QTest::keyClick(menu, Qt::Key_Escape);
    };
    // A menu shown with exec() is answered from inside its loop, one shown with popup() after.
    QObject::connect(&poll, &QTimer::timeout, &poll, pick);
    poll.start(5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    // If the widget used exec(), the menu has already been answered and closed, and this call
    // finds no popup. A popup() menu is still open and is answered here.
    pick();
    poll.stop();
    Flush();
    return chosen;
}

// level counts the path entries matched so far. A match short of the last one presses Right to
// open its submenu and returns, so the next pass answers that submenu. For {"A","B"}: "A" matches,
// level becomes 1 and Right opens the submenu; then "B" matches, level becomes 2, which equals the
// path size, and Return chooses it.
bool ChooseFromContextMenu(QWidget *widget, const QPoint &pos, const QStringList &path) {
    bool chosen = false;
    qsizetype level = 0;
    QTimer poll;
    const auto pick = [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // chosen stops any further pass once the final Return has been sent.
        if (!menu || chosen)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() != path[level] || !action->isEnabled())
                continue;
            menu->setActiveAction(action);
            if (++level < path.size()) {
                QTest::keyClick(menu, Qt::Key_Right); // opens the submenu, which the next poll answers
                return;
            }
            poll.stop();
            QTest::keyClick(menu, Qt::Key_Return);
            chosen = true;
            return;
        }
        poll.stop();
        // If nothing at this level matches, every open popup is escaped in turn until none is
        // active, so no submenu stays behind.
        for (QWidget *open = menu; open; open = QApplication::activePopupWidget())
            QTest::keyClick(open, Qt::Key_Escape);
    };
    QObject::connect(&poll, &QTimer::timeout, &poll, pick);
    poll.start(5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    // A popup() menu outlives sendEvent, so the passes are repeated here until the poll has
    // stopped or no popup is left.
    while (poll.isActive() && QApplication::activePopupWidget())
        pick();
    poll.stop();
    Flush();
    return chosen;
}

// Uses the same open-and-answer pattern, but only reads the menu: each non-separator action's text
// maps to its enabled state, then Escape closes the menu. Actions with the same text share one
// key, which keeps the last one's state.
QMap<QString, bool> ContextMenuEntries(QWidget *widget, const QPoint &pos) {
    QMap<QString, bool> entries;
    QTimer poll;
    const auto read = [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                entries.insert(action->text(), action->isEnabled());
        QTest::keyClick(menu, Qt::Key_Escape);
    };
    QObject::connect(&poll, &QTimer::timeout, &poll, read);
    poll.start(5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    read();
    poll.stop();
    Flush();
    return entries;
}

// done is checked every 5 ms inside a local event loop. After 120000 ms the bound timer records a
// failure and quits, so a test cannot hang. If done is already true, no loop runs.
void RunModalLoopUntil(const std::function<bool()> &done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, [&] {
        ADD_FAILURE() << "the awaited state never came";
        loop.quit();
    });
    check.start(5);
    bound.start(120000);
    if (!done())
        loop.exec();
}

// Records every request. nested is set when a message arrives while another message's whileShown
// callback is running, and m_open tracks that depth. Queued answers are returned in order. When
// none are left, any request with buttons other than plain Ok fails the test, and the default
// button (or Ok if there is none) is returned.
int ScriptedAnswerer::Message(const Dialogs::MessageRequest &request) {
    messages.push_back(request);
    if (m_open > 0)
        nested = true;
    if (whileShown) {
        ++m_open;
        whileShown();
        --m_open;
    }
    if (!messageAnswers.empty()) {
        const int answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    if (request.buttons != Dialogs::Ok)
        ADD_FAILURE() << "a question the test did not expect: " << request.text.toStdString();
    return request.defaultButton ? request.defaultButton : Dialogs::Ok;
}

void ScriptedAnswerer::PreviewOptions(const std::vector<Dialogs::PreviewOption> &options) {
    for (const Dialogs::PreviewOption &option : options) {
        previewOptions << option.label;
        // An option is ticked only if it has a value pointer and its label is in previewTicks.
        // Every label is recorded either way.
        if (option.value && previewTicks.contains(option.label))
            *option.value = true;
    }
}

bool ScriptedAnswerer::Preview(QPrinter *printer, const std::function<void(QPrinter *)> &render) {
    ++previews;
    // render runs only when previewAnswer is true, and that same flag is returned.
    if (previewAnswer)
        render(printer);
    return previewAnswer;
}

void ScriptedAnswerer::PreviewShown(QDialog *dialog) {
    ++previews;
    if (previewStep)
        previewStep(dialog);
}

// Stands in for a modal exec. The result is preset to Rejected, so a step that neither accepts nor
// rejects yields Rejected. The dialog is shown and made active before the step runs synchronously.
// Afterwards it is hidden, not deleted, and its result is returned.
int ScriptedAnswerer::Exec(QDialog *dialog) {
    if (dialogSteps.empty()) {
        ADD_FAILURE() << "a dialog the test did not expect: " << dialog->windowTitle().toStdString();
        return QDialog::Rejected;
    }
    const auto step = std::move(dialogSteps.front());
    dialogSteps.pop_front();
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    step(dialog);
    const int result = dialog->result();
    dialog->hide();
    return result;
}

void ScriptedAnswerer::Shown(QDialog *dialog) {
    if (dialogSteps.empty()) {
        ADD_FAILURE() << "a window the test did not expect: " << dialog->windowTitle().toStdString();
        return;
    }
    const auto step = std::move(dialogSteps.front());
    dialogSteps.pop_front();
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    // The step may delete the dialog, so a QPointer guards the close that follows. leaveShown
    // keeps the window open for the test to use afterwards.
    const QPointer<QDialog> shown(dialog);
    step(dialog);
    if (!leaveShown && shown && shown->isVisible())
        shown->close();
}

QStringList ScriptedAnswerer::Files(const Dialogs::FileRequest &request) {
    fileRequests.push_back(request);
    // With no queued answer, the result is an empty list. The export test reads that as a
    // cancelled dialog.
    if (fileAnswers.empty())
        return {};
    QStringList answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

bool ScriptedAnswerer::Print(QPrinter *) {
    return printAnswer;
}

std::optional<QString> ScriptedAnswerer::Input(const QString &, const QString &, const QString &) {
    // With no queued answer, the result is an empty optional.
    std::optional<QString> answer;
    if (!inputAnswers.empty()) {
        answer = std::move(inputAnswers.front());
        inputAnswers.pop_front();
    }
    return answer;
}

QStringList ScriptedAnswerer::Texts() const {
    QStringList texts;
    for (const auto &m : messages)
        texts << m.text;
    return texts;
}

void GuiTest::SetUp() {
    home = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(home->isValid());
    // Both variables point into the temporary folder before any window is built. DataFolder
    // expects the program's folder to be "Kalvora/" under it.
    qputenv("XDG_DATA_HOME", home->path().toLocal8Bit());
    qputenv("HOME", home->path().toLocal8Bit());
    // What the windows keep (a list's sorting) stays in this test's folder.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, home->path() + QStringLiteral("/config"));
    Dialogs::SetAnswerer(&answerer);
}

void GuiTest::TearDown() {
    EXPECT_TRUE(answerer.messageAnswers.empty()) << "answers to questions that were never asked";
    EXPECT_TRUE(answerer.fileAnswers.empty()) << "file dialogs that never came";
    EXPECT_TRUE(answerer.inputAnswers.empty()) << "input boxes that never came";
    EXPECT_TRUE(answerer.dialogSteps.empty()) << "dialogs that never came";
    // The main window goes first. The remaining top-level widgets are deleted after it, and the
    // answerer is removed last, so any dialog raised during teardown still reaches it.
    main.reset();
    for (QWidget *w : QApplication::topLevelWidgets())
        w->deleteLater();
    QApplication::processEvents();
    Dialogs::SetAnswerer(nullptr);
}

TMain &GuiTest::StartMain() {
    main = std::make_unique<TMain>();
    main->show();
    QApplication::setActiveWindow(main.get());
    // FormCreate is called only after the window is shown and active. If it does not settle within
    // 30 s, the failure is recorded but the window is still returned.
    main->FormCreate();
    // The stores are read in a thread; what the program says follows once they are.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->Settled(); }, 30000));
    return *main;
}

QString GuiTest::DataFolder() const {
    return home->path() + QStringLiteral("/Kalvora/");
}

QString PdfText(const QString &pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    EXPECT_FALSE(tool.isEmpty()) << "pdftotext (poppler-utils) is missing";
    QProcess process;
    // With "-" as the output file, pdftotext writes the text to standard output. A missing tool or
    // a run past 30 s gives an empty or partial string.
    process.start(tool, {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray GuiTest::ReadFile(const QString &path) {
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so comparisons fail instead of
    // aborting.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray GuiTest::FactoryBytes() {
    // The factory dictionary is the "WB" resource. The restore test compares it with WB.KVWB.
    return Resource::TBinary(QStringLiteral("WB")).Bytes();
}
