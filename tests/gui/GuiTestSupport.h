#pragma once

// Real widgets under the offscreen platform; every dialog is answered by the test and every
// test gets its own data folder.

#include <gtest/gtest.h>

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/Dialogs.h"

class QDialog;
class QWidget;
class TMain;

// Failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

// A window's part (widget, menu or action) by its object name; fails the test when there is none.
template <typename T> T *Child(const QObject *parent, const QString &name) {
    T *child = parent ? parent->findChild<T *>(name) : nullptr;
    EXPECT_NE(child, nullptr) << "no part named " << name.toStdString();
    return child;
}
template <typename T> T *Child(const QObject *parent, const char *name) {
    return Child<T>(parent, QString::fromLatin1(name));
}
template <typename T, typename Window> T *Child(const std::unique_ptr<Window> &parent, const char *name) {
    return Child<T>(parent.get(), QString::fromLatin1(name));
}

// The text of a PDF in the order it was drawn (pdftotext -raw), pages parted by form feeds.
QString PdfText(const QString &pdf);

// Key events with their text, umlauts included (QTest only knows ASCII).
void TypeHere(QWidget *widget, const QString &text);
// Keys as a keyboard sends them: to the focus widget of the widget's window (for an editable
// combo box the box, not its line edit).
void KeyboardType(QWidget *widget, const QString &text);
// A key without text (Backspace, Return) the same way.
void KeyboardKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A real paste: the text on the clipboard, then Ctrl+V from the keyboard.
void KeyboardPaste(QWidget *widget, const QString &text);
// Runs pending events and deletes what was closed (sub-windows go through deleteLater), then
// runs what that queued.
void Flush();
// Right-clicks the widget at pos as the platform does (a context menu event) and chooses the
// entry of the popup menu that opens, with the keyboard. False when no menu offered it enabled.
bool ChooseFromContextMenu(QWidget *widget, const QPoint &pos, const QString &entry);
// The same through submenus: {"Auswählen", "Alles"} opens "Auswählen" with the keyboard and chooses "Alles".
bool ChooseFromContextMenu(QWidget *widget, const QPoint &pos, const QStringList &path);
// The entries of the context menu at pos and whether each is enabled; the menu is closed again.
QMap<QString, bool> ContextMenuEntries(QWidget *widget, const QPoint &pos);
// Runs an event loop of its own, as a modal dialog does while it is open, until done() holds
// (checked as events pass; a test failure after a generous bound).
void RunModalLoopUntil(const std::function<bool()> &done);

class ScriptedAnswerer final : public Dialogs::Answerer {
public:
    int Message(const Dialogs::MessageRequest &request) override;
    QStringList Files(const Dialogs::FileRequest &request) override;
    bool Print(QPrinter *printer) override;
    std::optional<QString> Input(const QString &caption, const QString &prompt, const QString &text) override;
    // Shows the dialog and lets the next step act on it as the user would (type, click OK);
    // the dialog's result is the answer.
    int Exec(QDialog *dialog) override;
    // With previewAnswer set, prints from the preview: render draws onto the printer.
    bool Preview(QPrinter *printer, const std::function<void(QPrinter *)> &render) override;
    // Ticks the preview's boxes named in previewTicks; their labels go to previewOptions.
    void PreviewOptions(const std::vector<Dialogs::PreviewOption> &options) override;
    // With previewStep set, the real preview dialog is shown and the step acts on it.
    bool RealPreview() const override { return static_cast<bool>(previewStep); }
    void PreviewShown(QDialog *dialog) override;
    // A selection list: the next step acts on it as on a dialog; then the user closes it,
    // unless leaveShown is set.
    void Shown(QDialog *dialog) override;

    // Answers in order. A plain message (OK only) needs none; a question without one, and a
    // dialog of the program's own without a step, fail the test. A file dialog without an
    // answer is cancelled.
    std::deque<int> messageAnswers;
    std::deque<QStringList> fileAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<std::function<void(QDialog *)>> dialogSteps;
    bool printAnswer = false;
    bool previewAnswer = false;
    int previews = 0;
    QStringList previewTicks;
    QStringList previewOptions;
    std::function<void(QDialog *)> previewStep;
    bool leaveShown = false;

    // Runs while a message box is open, before it is answered: a real box runs the event loop
    // there (RunModalLoopUntil), so that queued work and other programs' requests arrive.
    std::function<void()> whileShown;
    // Set when a message box opened while another one was still open.
    bool nested = false;

    std::vector<Dialogs::MessageRequest> messages;
    std::vector<Dialogs::FileRequest> fileRequests;
    QStringList Texts() const;

private:
    int m_open = 0;
};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A started main window (FormCreate done) on this test's data folder.
    TMain &StartMain();
    QString DataFolder() const;
    static QByteArray ReadFile(const QString &path);
    static QByteArray FactoryBytes();

    ScriptedAnswerer answerer;
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<TMain> main;
};
