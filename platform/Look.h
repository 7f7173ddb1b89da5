#pragma once

// Colours and style rules that several windows share.

#include <QString>

namespace Look {

// Text on the light buttons of the dark windows; disabled buttons are greyed.
inline QString ButtonSheet() {
    return QStringLiteral("QPushButton { color: #222222; }"
                          "QPushButton:disabled { color: #8C8C8C; }");
}

} // namespace Look
