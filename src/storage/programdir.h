#pragma once

#include <QString>

namespace corvetta {

// Where the installed program keeps its data (default files, viewer, manual): the
// share/corvetta folder beside the program's bin folder. The build tree is laid out the
// same way, so a program run from the build finds its data too.
QString defaultProgramDirectory();

} // namespace corvetta
