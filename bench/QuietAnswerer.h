/*
 * Benchmark drivers install this answerer through Dialogs::SetAnswerer, so no dialog waits for a
 * user and each request returns at once.
 */
#pragma once

// Answers every dialog of a benchmark driver without showing it.

#include "platform/Dialogs.h"

class TQuietAnswerer final : public Dialogs::Answerer {
public:
    // A zero defaultButton counts as unset, so the message is answered with Ok.
    int Message(const Dialogs::MessageRequest &r) override { return r.defaultButton ? r.defaultButton : Dialogs::Ok; }
    QStringList Files(const Dialogs::FileRequest &) override { return {}; }
    bool Print(QPrinter *) override { return false; }
    std::optional<QString> Input(const QString &, const QString &, const QString &) override { return {}; }
    int Exec(QDialog *) override { return 0; }
    bool Preview(QPrinter *, const std::function<void(QPrinter *)> &) override { return false; }
};
