/*
 * Shows the help pages built into the program, one HTML page per context number, in a top-level
 * window that deletes itself when closed and closes on Escape. PagePath turns a context into a
 * resource path, and ShowTopic stores the context and loads that page into the text browser.
 */
#include "app/HelpWindow.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

THelpWindow::THelpWindow(QWidget *parent) : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kalvora Hilfe"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    m_browser->setOpenLinks(true);
    m_browser->setSearchPaths({QStringLiteral(":/KALVORA/HELP")});
    auto *close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    // The keys scroll the page at once.
    m_browser->setFocus();
    // Never larger than the screen's room.
    QSize size(860, 680);
    // Example: an available area of 800×600 gives 760×540, which is smaller than 860×680, so the
    // window opens at 760×540.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    resize(size);
}

QString THelpWindow::PagePath(int context) {
    const QString path = QStringLiteral(":/KALVORA/HELP/%1.html").arg(context);
    return QFile::exists(path) ? path : QStringLiteral(":/KALVORA/HELP/1.html");
}

void THelpWindow::ShowTopic(int context) {
    m_topic = context;
    // Joining the scheme and a ":/..." path gives a "qrc:/..." URL, so the browser resolves the
    // page's relative links against the resource folder.
    m_browser->setSource(QUrl(QStringLiteral("qrc") + PagePath(context)));
}

QString THelpWindow::PageText() const {
    return m_browser->toPlainText();
}
