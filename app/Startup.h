#pragma once

// What the program does before its main window runs; tests use the same steps.

#include <QString>
#include <optional>

class TSingleInstance;

namespace Startup {

// Links the embedded resources in and sets fonts and Qt's German texts.
void InitApplication();

// Makes this program the one that works on the data folder. When it cannot be, says why and
// returns the exit code: another program on the folder took the request (and the backup to
// restore), or the folder cannot be used.
std::optional<int> ClaimDataFolder(TSingleInstance &instance, const QString &backupToRestore);

} // namespace Startup
