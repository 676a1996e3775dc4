#pragma once

#include "base/result.h"

#include <QString>

namespace corvetta {

// The sample project SampleTown as installed: first in the program's own data folder
// (Samples/SampleTown there, so a program run from the build finds it as an installed one
// does), then in the desktop's data folders (Corvetta/Samples/SampleTown). An empty text
// when it is in neither.
QString locateSampleProject(const QString &programDirectory);

// Where the user works on the sample: the installed folder is often read-only and shared by
// every user, so the sample is opened from a copy in the user's own data folder. Copies the
// installed sample's folder there unless a copy exists already (the user's changes stay).
// Returns the project file to open; fails with its message when it cannot copy.
ResultOf<QString> userCopyOfSampleProject(const QString &installedProjectFile);

} // namespace corvetta
