#include "app/commandline.h"
#include "app/printingprompts.h"

#include "base/prompts.h"
#include "linemap/geometry/integrity.h"
#include "linemap/names/arrangenames.h"
#include "storage/programdir.h"
#include "storage/tdm1.h"

#include <QFileInfo>
#include <QTextStream>

namespace corvetta {

namespace {

int usageError(QTextStream &err, const QString &why)
{
    err << "corvetta check: " << why << "\nUsage: corvetta check PROJECT.ppr [--convert]\n";
    return 2;
}

// Prints a warning for every name that collides on a map of the project; returns how many.
qsizetype printNameCollisions(Tdm1 &dm, QTextStream &out)
{
    qsizetype count = 0;
    for (int r = 0; r < dm.cdsLineMaps.rowCount(); ++r) {
        const int id = dm.cdsLineMaps.intValue(r, QStringLiteral("ID"));
        const QString name = dm.cdsLineMaps.textValue(r, QStringLiteral("Name"));
        // A map that cannot be read is not searched here; its files are among the problems.
        const ResultOf<QList<NameCollision>> found = findMapNameCollisions(dm, id);
        if (!found)
            continue;
        const QList<NameCollision> &collisions = found.value;
        for (const NameCollision &c : collisions)
            out << "Warning: line map " << name << ": " << describeNameCollision(c) << '\n';
        count += collisions.size();
    }
    return count;
}

} // namespace

int runCheckVerb(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString projectPath;
    bool convert = false;
    for (const QString &arg : args) {
        if (arg == QLatin1String("--convert"))
            convert = true;
        else if (arg.startsWith(QLatin1Char('-')))
            return usageError(err, QStringLiteral("unknown option %1").arg(arg));
        else if (!projectPath.isEmpty())
            return usageError(err, QStringLiteral("only one project can be checked at a time"));
        else
            projectPath = arg;
    }
    if (projectPath.isEmpty())
        return usageError(err, QStringLiteral("no project file given"));

    const QFileInfo info(projectPath);
    if (!info.isFile()) {
        err << "corvetta check: " << projectPath << " is not a project file\n";
        return 2;
    }

    PrintingPrompts prompts(out);
    prompts.defaultConfirm = convert;
    Tdm1 dm;
    dm.state.programDirectory = defaultProgramDirectory();
    // Without --convert the check looks and leaves every file as it is. A file that fails to
    // load does not stop the opening, so the result of the load says little; a refused
    // conversion leaves no project open. Every message of the opening reports a file that
    // could not be read (or written): the tables then hold less than the files, so the
    // project is not clean.
    const ResultOf<ProjectCheck> checked = checkProject(dm, prompts, info.absoluteFilePath(), convert);
    const ProjectCheck &check = checked.value;
    if (!check.opened) {
        err << "corvetta check: the project " << projectPath << " was not opened\n";
        return 2;
    }
    // The program would go on with empty tables, but a file without a project header is
    // most likely no project at all.
    if (dm.cdsProject.isEmpty()) {
        err << "corvetta check: " << projectPath << " is not a readable project file\n";
        return 2;
    }

    // The per-map files are read for the check; what cannot be read is printed as the
    // program shows it (and is counted among the problems by the check itself).
    prompts.show(checked);
    for (const QString &p : check.problems)
        out << p << '\n';
    // Names that collide on a map are worth a look, but the project is sound all the same.
    const qsizetype warnings = printNameCollisions(dm, out);
    const qsizetype total = check.count();
    if (total == 0)
        out << "No problems found.\n";
    else
        out << total << (total == 1 ? " problem found.\n" : " problems found.\n");
    if (warnings > 0)
        out << warnings << (warnings == 1 ? " name collides" : " names collide")
            << " on the line maps (warnings; corvetta arrange-names places them free).\n";
    return total == 0 ? 0 : 1;
}

} // namespace corvetta
