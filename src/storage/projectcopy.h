#pragma once

// "Save project as…": the files of the open project copied into another folder, which then
// becomes the project's.

#include "base/result.h"

#include <QString>
#include <QStringList>

namespace corvetta {

// The files that belong to the project `projectFile`, relative to its folder: the project
// file itself, the table files (*.ptf), the web loader page and what the images folder holds.
// Nothing else of the folder: other project files, backups, the user's own files.
QStringList projectOwnFiles(const QString &projectFile);

// Copies the project's own files into the folder of `targetProjectFile`, the project file
// under its new name. The folder must be new or empty. Either every file is copied or none
// (what was copied, and a folder made for it, is removed again); a failure names the file
// and the system's reason.
Result copyProjectFiles(const QString &projectFile, const QString &targetProjectFile);

} // namespace corvetta
