#pragma once

#include "storage/tdm1.h"

#include <QString>

namespace corvetta {

class Prompts;

// Opens a project as the Open command does and shows what the opening reported as it comes:
// what reading the project file said, then the conversion question of an older project, then
// the files that could not be read. Returns what the main window shows afterwards: no project
// is open after a refused or failed conversion.
ProjectWindowState openProject(Tdm1 &dm, Prompts &prompts, const QString &projectFilePath);

} // namespace corvetta
