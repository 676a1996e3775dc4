/*
 * Holds one process-wide "Save project as…" callback and offers it when a save fails. Without a
 * callback, the report is a plain information box and returns false.
 */
#include "widgets/failedsave.h"

#include "base/prompts.h"

#include <QCoreApplication>

namespace corvetta {

namespace {

SaveProjectAs &saveProjectAs()
{
    // Function-local static, so it exists on first use; an empty function means no way out.
    static SaveProjectAs saveAs;
    return saveAs;
}

} // namespace

void setSaveProjectAs(SaveProjectAs saveAs)
{
    saveProjectAs() = std::move(saveAs);
}

bool reportFailedSave(Prompts &prompts, const Result &failed)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("FailedSave", text); };
    const bool wayOut = bool(saveProjectAs());
    QStringList parts{tr("The changes could not be saved:"), failed.messages.join(QLatin1Char('\n')),
                      wayOut ? tr("They are still in the window: save again, or save the project in another folder "
                                  "with \"Save project as…\".")
                             : tr("They are still in the window.")};
    const QString text = parts.join(QStringLiteral("\n\n"));
    const QString caption = tr("Save changes");
    if (!wayOut) {
        prompts.information(text, caption);
        return false;
    }
    // Index 0 is "Save project as…"; any other answer gives false.
    if (prompts.choose(text, {tr("Save project as…"), tr("OK")}, caption) != 0)
        return false;
    return saveProjectAs()();
}

} // namespace corvetta
