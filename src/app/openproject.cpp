#include "app/openproject.h"

#include "base/prompts.h"
#include "storage/tdm1.h"

namespace corvetta {

ProjectWindowState openProject(Tdm1 &dm, Prompts &prompts, const QString &projectFilePath)
{
    prompts.show(dm.openProjectFile(projectFilePath));
    const QString question = dm.pendingQuestion();
    const ResultOf<ProjectWindowState> loaded = dm.loadOpenedProject(!question.isEmpty() && prompts.confirm(question));
    prompts.show(loaded);
    return loaded.value;
}

} // namespace corvetta
