#pragma once

#include <stdexcept>
#include <QString>

// The program's one error type: it travels to the event loop, which shows the standard error
// box and goes on.
class EKalvora : public std::runtime_error {
public:
    explicit EKalvora(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};
