#pragma once

// F1 in every window that has a help page. A modal dialog blocks the main window's shortcut,
// so each dialog carries its own key; all of them reach the one handler the main window sets.

#include <functional>

class QWidget;

namespace HelpKey {

// origin is the window in which F1 was pressed, context its help page.
using Handler = std::function<void(QWidget *origin, int context)>;

void SetHandler(Handler handler);
// Gives window an F1 of its own (window-wide) that asks for the help page context.
void Install(QWidget *window, int context);
// For a dialog that serves several windows: the page its F1 shows from now on.
void SetContext(QWidget *window, int context);
// What Install or SetContext gave the window; 0 without.
int ContextOf(const QWidget *window);
// The page of the window that starts a dialog: its own, else that of the nearest window it
// lies in; 0 (the main window's page) without.
int ContextFor(const QWidget *window);

} // namespace HelpKey
