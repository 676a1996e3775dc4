#include "app/openproject.h"

#include "storage/prompts.h"
#include "storage/tdm1.h"

namespace corvetta {

ProjectWindowState openProject(Tdm1 &dm, Prompts &prompts, const QString &projectFilePath)
{
    prompts.show(dm.openProjectFile(projectFilePath));
    const ResultOf<ProjectWindowState> loaded = dm.loadOpenedProject();
    prompts.show(loaded);
    return loaded.value;
}

} // namespace corvetta
