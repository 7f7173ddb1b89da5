/*
 * Routes F1 from each window to one shared handler, with the help page stored as a property on the
 * window.
 */
#include "platform/HelpKey.h"

#include <QAction>
#include <QKeySequence>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace HelpKey {

namespace {
Handler &Current() {
    static Handler handler;
    return handler;
}
constexpr const char *kContextProperty = "kalvoraHelpContext";
} // namespace

void SetHandler(Handler handler) {
    Current() = std::move(handler);
}

void Install(QWidget *window, int context) {
    window->setProperty(kContextProperty, context);
    auto *action = new QAction(window);
    action->setShortcut(QKeySequence(Qt::Key_F1));
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    // The page is read when F1 fires, so a later SetContext takes effect; the guarded pointer
    // skips a window already gone, and nothing happens while no handler is set.
    QObject::connect(action, &QAction::triggered, window, [origin = QPointer<QWidget>(window)] {
        if (origin && Current())
            Current()(origin, ContextOf(origin));
    });
}

void SetContext(QWidget *window, int context) {
    window->setProperty(kContextProperty, context);
}

int ContextOf(const QWidget *window) {
    return window ? window->property(kContextProperty).toInt() : 0;
}

int ContextFor(const QWidget *window) {
    // Climbs the parents until one carries a nonzero page.
    for (const QWidget *w = window; w; w = w->parentWidget())
        if (const int context = ContextOf(w); context != 0)
            return context;
    return 0;
}

} // namespace HelpKey
