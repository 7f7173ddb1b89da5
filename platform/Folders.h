#pragma once

#include <QString>

// Where the user's data lives: the data folder (…/Kalvora/) and the documents folder, both
// ending with the platform's separator.
namespace Folders {

QString DataFolder();
QString DocumentsFolder();
QString WithSeparator(const QString &folder);

// Creates the folder (and its parents) when it is missing. Empty when files can be written
// there; otherwise why not, in German, naming the path at fault.
QString Prepare(const QString &folder);
// Why no file can be written into an existing folder, in German (a reason is always given).
QString WriteProblem(const QString &folder);

} // namespace Folders
