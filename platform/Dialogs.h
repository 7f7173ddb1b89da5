#pragma once

// Every message box, file, folder and print dialog and the input box go through here, so
// that a test can answer them. Without an answerer the real Qt dialogs are shown.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>
#include <optional>

class QDialog;
class QFileDialog;
class QWidget;
class QPrinter;

namespace Dialogs {

enum class Icon { None, Information, Warning, Error, Question };

enum Button { Ok = 0x1, Yes = 0x2, No = 0x4, Cancel = 0x8 };

struct MessageRequest {
    QString text;
    QString caption;
    Icon icon = Icon::None;
    int buttons = Ok;
    int defaultButton = Ok;
};

enum class FileKind { Open, OpenMany, Save, Folder };

struct FileRequest {
    FileKind kind = FileKind::Open;
    QString caption;
    QString directory;
    QString filter;
    QString defaultSuffix;
};

// A tick box of the print preview (e.g. "Rechenweg anhängen"); ticking it draws the pages again.
struct PreviewOption {
    QString label;
    bool *value = nullptr;
};

class Answerer {
public:
    virtual ~Answerer() = default;
    virtual int Message(const MessageRequest &request) = 0;
    // An empty list means the user cancelled.
    virtual QStringList Files(const FileRequest &request) = 0;
    virtual bool Print(QPrinter *printer) = 0;
    virtual std::optional<QString> Input(const QString &caption, const QString &prompt, const QString &text) = 0;
    // A dialog of the program's own: the answerer fills it in as the user would and returns
    // its result (QDialog::Accepted or Rejected) instead of showing it.
    virtual int Exec(QDialog *dialog) = 0;
    // The print preview: true when the user printed (the answerer then calls render itself).
    virtual bool Preview(QPrinter *printer, const std::function<void(QPrinter *)> &render) = 0;
    // The preview's tick boxes, before Preview: the answerer may tick them as the user would.
    virtual void PreviewOptions(const std::vector<PreviewOption> &) {}
    // True to show the real preview dialog; PreviewShown then gets it once its event loop runs,
    // to act on it as the user would.
    virtual bool RealPreview() const { return false; }
    virtual void PreviewShown(QDialog *) {}
    // A window of the program's own shown without blocking (Show), once it is in front: the
    // answerer may act on it as the user would.
    virtual void Shown(QDialog *) {}
};

// A user's text as a message quotes it: a pyramid of thousands of letters would push the
// message's buttons off the screen.
QString Excerpt(const QString &text, qsizetype maxLength = 80);

// A user's text as the program's notes and messages name it: in single quotes, excerpted.
QString Quoted(const QString &text);

// Installs an answerer (a test's); nullptr restores the real dialogs.
void SetAnswerer(Answerer *answerer);
// True while any dialog of this seam is open (its own event loop runs).
bool AnyOpen();

int Message(QWidget *parent, const QString &text, const QString &caption, Icon icon, int buttons = Ok,
            int defaultButton = 0);
// The plain information box of the program: caption "Kalvora", OK.
void Inform(QWidget *parent, const QString &text);
void ShowError(QWidget *parent, const QString &text);
// True when file is not there or the user agrees to replace it (Ja/Nein, Nein the default).
bool ConfirmOverwrite(QWidget *parent, const QString &file, const QString &caption);

QString OpenFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter);
QStringList OpenFileNames(QWidget *parent, const QString &caption, const QString &directory, const QString &filter);
QString SaveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter,
                     const QString &defaultSuffix);
QString Folder(QWidget *parent, const QString &caption, const QString &directory);

// The file dialog that the file and folder questions show when no test answers them: German
// dates, and wide enough for its German texts.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget *parent, const FileRequest &request);
bool Print(QWidget *parent, QPrinter *printer);
std::optional<QString> Input(QWidget *parent, const QString &caption, const QString &prompt, const QString &text = {});
// A window no larger than its screen's free area (a small screen shows its buttons).
void FitToScreen(QWidget *window);
// Shows a dialog of the program's own modally, fitted to the screen, and returns its result.
int Exec(QDialog *dialog);
// Shows a window of the program's own that does not block the others (a selection list),
// fitted to the screen, in front and active.
void Show(QDialog *dialog);
// Shows the print preview of what render draws; printing from it prints to the printer.
bool Preview(QWidget *parent, QPrinter *printer, const std::function<void(QPrinter *)> &render,
             const std::vector<PreviewOption> &options = {});

} // namespace Dialogs
