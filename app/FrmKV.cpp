#include "app/FrmKV.h"

#include <QMdiSubWindow>
#include <vector>

namespace {

// Slot i belongs to the window with number i + 1; a closed window leaves a null slot.
std::vector<TFrmKV *> &WindowNumbers() {
    static std::vector<TFrmKV *> numbers;
    return numbers;
}

} // namespace

TFrmKV::TFrmKV(TDocumentHost &host, QWidget *owner) : QWidget(owner), m_host(host) {
    auto &numbers = WindowNumbers();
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
}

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

void TFrmKV::CloseWindow() {
    if (QMdiSubWindow *sub = SubWindow())
        sub->close();
    else
        close();
}
