#pragma once

// What the program does when it is started with options instead of for its window.

#include <QString>
#include <optional>

#include <QStringList>

namespace CommandLine {

// True when the arguments ask for work without a window (the platform can then be offscreen).
bool WantsNoWindow(int argc, char **argv);

// A German message on standard error and the exit code when the arguments cannot be carried
// out; nothing when they can. Needs no application object, so it runs before any window.
std::optional<int> CheckArguments(const QStringList &arguments);

// Parses the arguments; runs the work without a window when asked and returns its exit code,
// or nothing when the window is to be shown (with a backup archive to restore, when one is given).
std::optional<int> Run(const QStringList &arguments, QString *backupToRestore = nullptr);

// Writes the report of the stored charts (all, or those of one "Vorname Nachname") into a
// PDF file; a German message on standard error and 1 when there is none or it cannot be written.
int PrintChartsToPdf(const QString &file, const QString &name);

} // namespace CommandLine
