/*
 * Gives each window a reusable number shown as "n - " and keeps one shared pointer to the main
 * window. Construction takes the lowest free slot in a shared table; destruction frees that slot
 * and asks the main window to update its window menu.
 */
#include "app/_FrmKV.h"

#include <QMdiSubWindow>
#include <vector>

#include "app/_main.h"

namespace {

// Slot i belongs to the window with number i + 1; a closed window leaves a null slot.
std::vector<TFrmKV *> &WindowNumbers() {
    static std::vector<TFrmKV *> numbers;
    return numbers;
}

TMain *g_main = nullptr;

} // namespace

TFrmKV::TFrmKV(QWidget *owner) : QWidget(owner) {
    auto &numbers = WindowNumbers();
    // The lowest freed slot is reused first: with windows 1, 2 and 3 open and 2 closed, the next
    // window gets "2 - ".
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (!numbers[i]) {
            numbers[i] = this;
            m_windowNumber = QString::number(i + 1) + QStringLiteral(" - ");
            return;
        }
    }
    numbers.push_back(this);
    m_windowNumber = QString::number(numbers.size()) + QStringLiteral(" - ");
}

TFrmKV::~TFrmKV() {
    for (TFrmKV *&slot : WindowNumbers())
        if (slot == this)
            slot = nullptr;
    // Until SetMainWindow has been called g_main is null, and no menu update happens.
    if (g_main)
        g_main->UpdateWindowMenu(this);
}

// These three defaults do nothing and return false.
bool TFrmKV::Drucken(bool) {
    return false;
}
bool TFrmKV::Speichern(bool) {
    return false;
}
bool TFrmKV::Oeffnen(bool) {
    return false;
}

QMdiSubWindow *TFrmKV::SubWindow() const {
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

// Inside an MDI area the sub-window frame is closed so the frame goes too; a window without such a
// frame closes itself.
void TFrmKV::CloseWindow() {
    if (QMdiSubWindow *sub = SubWindow())
        sub->close();
    else
        close();
}

TMain *TFrmKV::MainWindow() {
    return g_main;
}
void TFrmKV::SetMainWindow(TMain *main) {
    g_main = main;
}
