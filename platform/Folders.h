#pragma once

#include <QString>

// Where the user's data lives: the data folder (…/Kalvora/) and the documents folder, both
// ending with the platform's separator.
namespace Folders {

QString DataFolder();
QString DocumentsFolder();
QString WithSeparator(const QString &folder);

} // namespace Folders
