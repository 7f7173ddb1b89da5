#include "platform/Dialogs.h"

#include <QDialog>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QCheckBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QPrinter>
#include <QPushButton>

namespace Dialogs {

namespace {

Answerer *g_answerer = nullptr;
int g_open = 0;

// Counts the dialogs that are open (real or answered by a test) while one runs.
struct TOpenDialog {
    TOpenDialog() { ++g_open; }
    ~TOpenDialog() { --g_open; }
    TOpenDialog(const TOpenDialog &) = delete;
    TOpenDialog &operator=(const TOpenDialog &) = delete;
};

QMessageBox::Icon ToQt(Icon icon) {
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void SetAnswerer(Answerer *answerer) {
    g_answerer = answerer;
}

bool AnyOpen() {
    return g_open > 0;
}

int Message(QWidget *parent, const QString &text, const QString &caption, Icon icon, int buttons, int defaultButton) {
    const MessageRequest request{text, caption, icon, buttons, defaultButton};
    const TOpenDialog open;
    if (g_answerer)
        return g_answerer->Message(request);

    QMessageBox box(ToQt(icon), caption, text, QMessageBox::NoButton, parent);
    struct Choice {
        Button button;
        QMessageBox::StandardButton standard;
        const char *label;
    };
    const Choice choices[] = {{Yes, QMessageBox::Yes, "&Ja"},
                              {No, QMessageBox::No, "&Nein"},
                              {Ok, QMessageBox::Ok, "OK"},
                              {Cancel, QMessageBox::Cancel, "Abbrechen"}};
    for (const Choice &c : choices) {
        if (!(buttons & c.button))
            continue;
        QPushButton *b = box.addButton(c.standard);
        b->setText(QString::fromUtf8(c.label));
        if (defaultButton == c.button)
            box.setDefaultButton(b);
    }
    const int result = box.exec();
    for (const Choice &c : choices)
        if (result == c.standard)
            return c.button;
    return buttons & Cancel ? Cancel : (buttons & No ? No : Ok);
}

void Inform(QWidget *parent, const QString &text) {
    Message(parent, text, QStringLiteral("Kalvora"), Icon::None, Ok, Ok);
}

void ShowError(QWidget *parent, const QString &text) {
    Message(parent, text, QStringLiteral("Kalvora"), Icon::Error, Ok, Ok);
}

namespace {

QStringList AskFiles(QWidget *parent, const FileRequest &request) {
    const TOpenDialog open;
    if (g_answerer)
        return g_answerer->Files(request);
    QFileDialog dialog(parent, request.caption, request.directory, request.filter);
    switch (request.kind) {
    case FileKind::Open: dialog.setFileMode(QFileDialog::ExistingFile); break;
    case FileKind::OpenMany: dialog.setFileMode(QFileDialog::ExistingFiles); break;
    case FileKind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The program asks about overwriting itself, in its own words.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setDefaultSuffix(request.defaultSuffix);
        // A suggested file name: its folder (or the home folder where that is missing) and the name.
        if (const QFileInfo suggested(request.directory); !request.directory.isEmpty() && !suggested.isDir()) {
            const QString folder =
                QDir(suggested.absolutePath()).exists() ? suggested.absolutePath() : QDir::homePath();
            dialog.setDirectory(folder);
            dialog.selectFile(suggested.fileName());
        }
        break;
    case FileKind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString First(const QStringList &list) {
    return list.isEmpty() ? QString() : list.first();
}

} // namespace

QString OpenFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter) {
    return First(AskFiles(parent, {FileKind::Open, caption, directory, filter, {}}));
}

QStringList OpenFileNames(QWidget *parent, const QString &caption, const QString &directory, const QString &filter) {
    return AskFiles(parent, {FileKind::OpenMany, caption, directory, filter, {}});
}

QString SaveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter,
                     const QString &defaultSuffix) {
    return First(AskFiles(parent, {FileKind::Save, caption, directory, filter, defaultSuffix}));
}

QString Folder(QWidget *parent, const QString &caption, const QString &directory) {
    return First(AskFiles(parent, {FileKind::Folder, caption, directory, {}, {}}));
}

bool Print(QWidget *parent, QPrinter *printer) {
    const TOpenDialog open;
    if (g_answerer)
        return g_answerer->Print(printer);
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> Input(QWidget *parent, const QString &caption, const QString &prompt, const QString &text) {
    const TOpenDialog open;
    if (g_answerer)
        return g_answerer->Input(caption, prompt, text);
    bool ok = false;
    const QString result = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
    if (!ok)
        return std::nullopt;
    return result;
}

void FitToScreen(QWidget *window) {
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    // The title bar and borders, not known before the window is shown.
    const QSize frame(16, 40);
    const QRect area = screen->availableGeometry();
    window->resize(window->size().boundedTo(area.size() - frame).expandedTo(window->minimumSizeHint()));
    if (!area.contains(window->frameGeometry()))
        window->move(area.left() + qMax(0, (area.width() - window->width() - frame.width()) / 2),
                     area.top() + qMax(0, (area.height() - window->height() - frame.height()) / 2));
}

int Exec(QDialog *dialog) {
    const TOpenDialog open;
    FitToScreen(dialog);
    if (g_answerer)
        return g_answerer->Exec(dialog);
    return dialog->exec();
}

bool Preview(QWidget *parent, QPrinter *printer, const std::function<void(QPrinter *)> &render,
             const std::vector<PreviewOption> &options) {
    const TOpenDialog open;
    if (g_answerer) {
        g_answerer->PreviewOptions(options);
        return g_answerer->Preview(printer, render);
    }
    QPrintPreviewDialog dialog(printer, parent);
    dialog.setWindowTitle(QStringLiteral("Druckvorschau"));
    dialog.resize(900, 1000);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, render);
    // The options sit in the preview's tool bar; a change is seen at once.
    auto *toolBar = dialog.findChild<QToolBar *>();
    auto *preview = dialog.findChild<QPrintPreviewWidget *>();
    for (const PreviewOption &option : options) {
        if (!toolBar || !option.value)
            break;
        auto *box = new QCheckBox(option.label, toolBar);
        box->setChecked(*option.value);
        QObject::connect(box, &QCheckBox::toggled, &dialog, [value = option.value, preview](bool on) {
            *value = on;
            if (preview)
                preview->updatePreview();
        });
        toolBar->addSeparator();
        toolBar->addWidget(box);
    }
    return dialog.exec() == QDialog::Accepted;
}

} // namespace Dialogs
