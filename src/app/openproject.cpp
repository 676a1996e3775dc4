/*
 * Runs the two-stage opening of a project, reading the project file and then loading it, through
 * the data module with each report shown by the prompts, both for the main window and for
 * command-line verbs.
 */
#include "app/openproject.h"

#include "base/prompts.h"
#include "storage/programdir.h"
#include "storage/tdm1.h"

#include <QFileInfo>

namespace corvetta {

ProjectWindowState openProject(Tdm1 &dm, Prompts &prompts, const QString &projectFilePath)
{
    prompts.show(dm.openProjectFile(projectFilePath));
    const QString question = dm.pendingQuestion();
    // The question is asked only when there is one; an empty question, like a No, loads with
    // false.
    const ResultOf<ProjectWindowState> loaded = dm.loadOpenedProject(!question.isEmpty() && prompts.confirm(question));
    prompts.show(loaded);
    return loaded.value;
}

QString openProjectForVerb(Tdm1 &dm, Prompts &prompts, const QString &projectFile)
{
    const QFileInfo info(projectFile);
    if (!info.isFile())
        return QStringLiteral("%1 is not a project file").arg(projectFile);
    dm.state.programDirectory = defaultProgramDirectory();
    openProject(dm, prompts, info.absoluteFilePath());
    // Success is judged by the project path the data module now holds, since the state openProject
    // returns is discarded here.
    if (dm.state.projectFilePath.isEmpty())
        return QStringLiteral("the project %1 was not opened").arg(projectFile);
    return {};
}

} // namespace corvetta
