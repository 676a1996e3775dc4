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

// What a command-line verb does first with the project file it is given: opens it from the
// program directory as above, an older project not converted (the question answered No), and
// says why not in the verb's words ("… is not a project file", "the project … was not
// opened"); empty when the project is open.
QString openProjectForVerb(Tdm1 &dm, Prompts &prompts, const QString &projectFile);

} // namespace corvetta
