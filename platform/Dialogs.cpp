/*
 * Routes every modal question of the program through one seam. Each public function first counts
 * itself as an open dialog, then hands the request to an installed Answerer when there is one, and
 * otherwise builds and runs the real Qt dialog. The counter g_open and the pointer g_answerer are
 * the only shared state; AnyOpen reads the counter and SetAnswerer replaces the pointer. File and
 * folder questions share AskFiles and MakeFileDialog, which builds a non-native QFileDialog whose
 * proxy model formats sizes and dates in the default QLocale. Exec and Preview also size their
 * windows to the free screen area.
 */
#include "platform/Dialogs.h"

#include <QDialog>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QHeaderView>
#include <QTreeView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QCheckBox>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QPrinter>
#include <QPushButton>
#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

namespace Dialogs {

namespace {

// Never deleted here: whoever calls SetAnswerer keeps the answerer alive until nullptr or another
// one is installed.
Answerer *g_answerer = nullptr;
// Nested dialogs count too: a dialog opened from within another dialog's event loop raises it to
// 2.
int g_open = 0;

// Counts the dialogs that are open (real or answered by a test) while one runs.
struct TOpenDialog {
    // Constructed at the top of each entry point, before the answerer check, so AnyOpen is true
    // while a test answers as well. The destructor lowers the count on every return path,
    // exceptions included.
    TOpenDialog() { ++g_open; }
    ~TOpenDialog() { --g_open; }
    TOpenDialog(const TOpenDialog &) = delete;
    TOpenDialog &operator=(const TOpenDialog &) = delete;
};

// Icon::None and any unlisted value map to NoIcon.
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

// buttons is a bit mask of Button values, and the result is a single Button value. The answerer
// gets the whole request. The real box gets one push button with a German label for each bit set,
// in the order Ja, Nein, OK, Abbrechen.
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
        // A defaultButton of 0, the declared default, matches no choice, so no default button is
        // set here.
        if (defaultButton == c.button)
            box.setDefaultButton(b);
    }
    // exec returns the StandardButton that was pressed, and the loop below maps it back to its
    // Button bit.
    const int result = box.exec();
    for (const Choice &c : choices)
        if (result == c.standard)
            return c.button;
    // A result that matches none of the offered standard buttons falls back to Cancel when it is
    // offered, else No, else Ok. With buttons = Yes|No that is No.
    return buttons & Cancel ? Cancel : (buttons & No ? No : Ok);
}

// The result is at most maxLength characters, the ellipsis included: 100 characters with maxLength
// 80 give the first 79 plus U+2026.
QString Excerpt(const QString &text, qsizetype maxLength) {
    return text.size() <= maxLength ? text : text.left(maxLength - 1) + QChar(0x2026);
}

void Inform(QWidget *parent, const QString &text) {
    Message(parent, text, QStringLiteral("Kalvora"), Icon::None, Ok, Ok);
}

void ShowError(QWidget *parent, const QString &text) {
    Message(parent, text, QStringLiteral("Kalvora"), Icon::Error, Ok, Ok);
}

namespace {

// The file system model writes sizes and dates in the system's locale ("0 bytes",
// "13 Dec 2026" where that is C); the program's locale is German.
class TGermanDates final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only two source columns get new display text: column 1 (size) for files, and column 3 (date
    // modified). Folders keep the source model's size text, and all other roles and columns pass
    // through.
    QVariant data(const QModelIndex &index, int role) const override {
        // Null when sourceModel is not a QFileSystemModel; every cell then passes through
        // unchanged.
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role == Qt::DisplayRole && files) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == 1 && !files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
            if (index.column() == 3)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget *parent, const FileRequest &request) {
    auto made = std::make_unique<QFileDialog>(parent, request.caption, request.directory, request.filter);
    QFileDialog &dialog = *made;
    // Only the non-native dialog uses a proxy model and has the tree view that is looked up below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new TGermanDates(&dialog));
    switch (request.kind) {
    case FileKind::Open: dialog.setFileMode(QFileDialog::ExistingFile); break;
    case FileKind::OpenMany: dialog.setFileMode(QFileDialog::ExistingFiles); break;
    case FileKind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The program asks about overwriting itself, in its own words.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setDefaultSuffix(request.defaultSuffix);
        // With several kinds ("CSV (*.csv);;JSON (*.json)") a name typed without an ending gets
        // the ending of the kind chosen.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
            // Takes the first "*.ext" of the chosen filter: "CSV (*.csv)" gives "csv". A filter
            // such as "Alle (*)" has none, and the suffix stays as it was.
            static const QRegularExpression ending(QStringLiteral("\\*\\.(\\w+)"));
            if (const QRegularExpressionMatch match = ending.match(filter); match.hasMatch())
                dialog.setDefaultSuffix(match.captured(1));
        });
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
    // German labels and column headings are longer than Qt's English ones: the size, type and
    // date columns take the width of what they show ("Verzeichnis").
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView")))
        for (int column = 1; column < 4; ++column)
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // The dialog is at least 880×520 but at most nine tenths of the screen's free area. On a free
    // area of 800×560 that gives 720×504.
    QSize size = dialog.sizeHint().expandedTo(QSize(880, 520));
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size);
    return made;
}

namespace {

// Shared by the four file and folder questions. An empty list stands for a cancel, from the real
// dialog and, by the Answerer's contract, from a test.
QStringList AskFiles(QWidget *parent, const FileRequest &request) {
    const TOpenDialog open;
    if (g_answerer)
        return g_answerer->Files(request);
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, request);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles();
}

// Turns a cancel's empty list into an empty string for the questions that expect one answer.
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
    // ok is false only on cancel; an accepted empty text still comes back as an empty string, not
    // nullopt.
    const QString result = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
    if (!ok)
        return std::nullopt;
    return result;
}

// Shrinks the window to the free area less an assumed frame, but never below its minimum size
// hint, which wins even on a screen too small for it. Only when the frame still sticks out is the
// window centred.
void FitToScreen(QWidget *window) {
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    // The title bar and borders, not known before the window is shown.
    const QSize frame(16, 40);
    const QRect area = screen->availableGeometry();
    window->resize(window->size().boundedTo(area.size() - frame).expandedTo(window->minimumSizeHint()));
    // Centring is clamped at the area's left and top edges. With a free area of 1366×768 and a
    // window cut to 1350×728, both offsets come out as 0.
    if (!area.contains(window->frameGeometry()))
        window->move(area.left() + qMax(0, (area.width() - window->width() - frame.width()) / 2),
                     area.top() + qMax(0, (area.height() - window->height() - frame.height()) / 2));
}

int Exec(QDialog *dialog) {
    const TOpenDialog open;
    // Runs before the answerer check, so a test sees the dialog at the size a user would.
    FitToScreen(dialog);
    if (g_answerer)
        return g_answerer->Exec(dialog);
    return dialog->exec();
}

bool Preview(QWidget *parent, QPrinter *printer, const std::function<void(QPrinter *)> &render,
             const std::vector<PreviewOption> &options) {
    const TOpenDialog open;
    // A test answerer sees the options first, so it can tick them, and then answers the preview
    // itself. With RealPreview the code falls through to the real dialog, and the answerer only
    // gets PreviewShown below.
    if (g_answerer && !g_answerer->RealPreview()) {
        g_answerer->PreviewOptions(options);
        return g_answerer->Preview(printer, render);
    }
    QPrintPreviewDialog dialog(printer, parent);
    dialog.setWindowTitle(QStringLiteral("Druckvorschau"));
    // Every redraw of the preview, including the ones a tick box below asks for, calls render with
    // the printer.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, render);
    auto *preview = dialog.findChild<QPrintPreviewWidget *>();
    // The printer (or PDF file) is chosen already: the print button prints at once instead of
    // asking for it a second time.
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction *action : dialog.findChildren<QAction *>()) {
        if (action->text() != printText || !preview)
            continue;
        // Removes every slot connected to the action's triggered signal, the dialog's own print
        // question included, before the direct print is connected.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, &dialog, [&dialog, preview] {
            preview->print();
            // Accepting makes exec return Accepted, so Preview reports true after printing.
            dialog.accept();
        });
    }
    // The options get a tool bar row of their own, so that no overflow button hides them.
    auto *window = dialog.findChild<QMainWindow *>();
    if (window && !options.empty()) {
        window->addToolBarBreak();
        auto *toolBar = new QToolBar(window);
        toolBar->setObjectName(QStringLiteral("PreviewOptions"));
        toolBar->setMovable(false);
        window->addToolBar(toolBar);
        for (const PreviewOption &option : options) {
            // An option without a value pointer gets no tick box.
            if (!option.value)
                continue;
            auto *box = new QCheckBox(option.label, toolBar);
            box->setChecked(*option.value);
            // The lambda writes through the option's pointer, so that bool must outlive the
            // dialog. The pages are then drawn again with the new value.
            QObject::connect(box, &QCheckBox::toggled, &dialog, [value = option.value, preview](bool on) {
                *value = on;
                if (preview)
                    preview->updatePreview();
            });
            toolBar->addWidget(box);
        }
    }
    // An A4 page upright, within the screen that shows the parent (its window frame included).
    QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    // 900×1000 is shrunk to the free area less the frame, then centred. On a free area of
    // 1920×1040 the height becomes 992 and the top offset 0.
    QSize size(900, 1000);
    if (screen) {
        const QRect available = screen->availableGeometry();
        const QSize frame(16, 48); // room for the window manager's frame and title bar
        size = size.boundedTo(available.size() - frame);
        dialog.resize(size);
        dialog.move(available.x() + (available.width() - size.width() - frame.width()) / 2,
                    available.y() + (available.height() - size.height() - frame.height()) / 2);
    } else {
        dialog.resize(size);
    }
    if (g_answerer)
        QTimer::singleShot(0, &dialog, [&dialog] { g_answerer->PreviewShown(&dialog); });
    return dialog.exec() == QDialog::Accepted;
}

} // namespace Dialogs
