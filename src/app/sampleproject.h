#pragma once

#include <QString>

namespace corvetta {

// The sample project SampleTown as installed (in any of the user's data folders), or an
// empty text when it is not installed.
QString locateSampleProject();

// Where the user works on the sample: the installed folder is often read-only and shared by
// every user, so the sample is opened from a copy in the user's own data folder. Copies the
// installed sample's folder there unless a copy exists already (the user's changes stay).
// Returns the project file to open, or an empty text with `error` set when it cannot copy.
QString userCopyOfSampleProject(const QString &installedProjectFile, QString *error);

} // namespace corvetta
