#pragma once

#include <QString>

namespace corvetta {

class Prompts;
class Tdm1;

// Opens a project as the Open command does and shows what the opening reported as it comes:
// what reading the project file said, then the conversion question of an older project, then
// the files that could not be read. False when no project is open afterwards (a refused or
// failed conversion).
bool openProject(Tdm1 &dm, Prompts &prompts, const QString &projectFilePath);

} // namespace corvetta
