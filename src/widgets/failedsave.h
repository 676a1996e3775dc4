#pragma once

#include "base/result.h"

#include <functional>

namespace corvetta {

class Prompts;

// "Save project as…" as the main window offers it: copies the open project into a folder the
// user chooses and makes that the project's folder. True when it did; false when the user
// stopped or the copy failed (after saying why).
using SaveProjectAs = std::function<bool()>;
// The main window sets it for the run; without it (a window on its own) no way out is offered.
void setSaveProjectAs(SaveProjectAs saveAs);

// Says in one box that the changes of one save could not be saved, with each message of the
// failure (the file and the system's reason), that the changes are still in the window, and
// a button "Save project as…". True when the project was saved in another folder through it:
// the caller then tries its save again there.
bool reportFailedSave(Prompts &prompts, const Result &failed);

} // namespace corvetta
