/*
 * Gives the default behaviour of Prompts and the scripted implementation. The defaults need no
 * window: choose answers with the last button, showList folds into one information box and returns
 * -1, and chooseItems hands back the ticks as given. ScriptedPrompts appends a PromptRecord for
 * every call and passes it to the shown hook, then takes the next answer from that call's own
 * queue, or a default when the queue is empty.
 */
#include "base/prompts.h"

#include <QCoreApplication>

#include <QRegularExpression>
#include <algorithm>

namespace corvetta {

QString filterSuffix(const QString &type)
{
    // Compiled once. Example: "JPEG (*.jpg *.jpeg)" captures "jpg" because the match stops at a
    // blank, ';', ')' or '*'. "All files (*)" does not match, so the capture is empty.
    static const QRegularExpression firstPattern(QStringLiteral("\\*\\.([^\\s;)*]+)"));
    return firstPattern.match(type).captured(1);
}

QString ListMessage::entriesText() const
{
    QStringList lines;
    for (const ListEntry &entry : entries)
        lines.append(entry.text);
    return lines.join(QLatin1Char('\n'));
}

// Each message gets its own box; all the warnings share one list box, with their count in the
// summary, e.g. "Warnings (3):".
void Prompts::show(const Result &result)
{
    for (const QString &message : result.messages)
        information(message);
    if (result.warnings.isEmpty())
        return;
    ListMessage list;
    list.summary = QCoreApplication::translate("Prompts", "Warnings (%1):").arg(result.warnings.size());
    for (const QString &warning : result.warnings)
        list.entries.append({warning});
    showList(list);
}

int Prompts::choose(const QString &, const QStringList &buttons, const QString &, Risk)
{
    // The last button is the one that changes nothing.
    return int(buttons.size()) - 1;
}

int Prompts::showList(const ListMessage &message)
{
    // The entries are appended below the summary only when there are any, so an empty list gives
    // no trailing line break.
    information(message.entries.isEmpty() ? message.summary
                                          : message.summary + QLatin1Char('\n') + message.entriesText(),
                message.caption);
    return -1;
}

std::optional<QList<bool>> Prompts::chooseItems(const QString &, const QString &, const QStringList &,
                                                const QList<bool> &checked, ItemsOption *)
{
    return checked;
}

void ScriptedPrompts::record(PromptRecord::Kind kind, const QString &text, const QString &caption)
{
    records.append({kind, text, caption, {}});
    shown(records.last());
}

void ScriptedPrompts::information(const QString &text, const QString &caption)
{
    record(PromptRecord::Information, text, caption);
}

void ScriptedPrompts::error(const QString &text, const QString &caption)
{
    record(PromptRecord::Error, text, caption);
}

bool ScriptedPrompts::confirm(const QString &text, const QString &caption, Risk risk)
{
    records.append({PromptRecord::Confirm, text, caption, {}, risk});
    shown(records.last());
    // The queued answer is taken first; defaultConfirm applies only once the queue is empty.
    return confirmAnswers.isEmpty() ? defaultConfirm : confirmAnswers.takeFirst();
}

int ScriptedPrompts::choose(const QString &text, const QStringList &buttons, const QString &caption, Risk risk)
{
    records.append({PromptRecord::Choose, text, caption, buttons, risk});
    shown(records.last());
    const int last = int(buttons.size()) - 1;
    if (choiceAnswers.isEmpty())
        return last;
    // An out-of-range answer is pulled back into range: with three buttons, 7 gives 2 and -1 gives
    // 0.
    return std::clamp(choiceAnswers.takeFirst(), 0, last);
}

int ScriptedPrompts::showList(const ListMessage &message)
{
    const QString text =
        message.entries.isEmpty() ? message.summary : message.summary + QLatin1Char('\n') + message.entriesText();
    record(PromptRecord::List, text, message.caption);
    if (listAnswers.isEmpty())
        return -1;
    const int chosen = listAnswers.takeFirst();
    // An answer counts only when it points at an existing entry that names a station or a map;
    // anything else gives -1.
    return chosen >= 0 && chosen < message.entries.size() && message.entries.at(chosen).showable() ? chosen : -1;
}

QString ScriptedPrompts::openFile(const FileRequest &request)
{
    // The chooser's caption goes into the record's text and its filter into the record's caption
    // slot.
    record(PromptRecord::OpenFile, request.caption, request.filter);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString ScriptedPrompts::saveFile(const FileRequest &request)
{
    record(PromptRecord::SaveFile, request.caption, request.filter);
    // A type answer is taken only when the caller asked for the type, so typeAnswers stays in step
    // with those calls.
    if (request.chosenType)
        *request.chosenType = typeAnswers.isEmpty() ? QString() : typeAnswers.takeFirst();
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString ScriptedPrompts::saveFileAtScale(const FileRequest &request, ScaleChoice &scale)
{
    // This also records a SaveFile and takes the file answer; the scale queue is read on its own.
    // describe is called only for a chosen path, matching what the real dialog shows.
    const QString path = saveFile(request);
    if (!scaleAnswers.isEmpty())
        scale.percent = scaleAnswers.takeFirst();
    if (!path.isEmpty() && scale.describe)
        scaleTexts.append(scale.describe(scale.percent, path));
    return path;
}

QString ScriptedPrompts::chooseDirectory(const QString &caption, const QString &)
{
    record(PromptRecord::ChooseDirectory, caption, QString());
    return directoryAnswers.isEmpty() ? QString() : directoryAnswers.takeFirst();
}

std::optional<QColor> ScriptedPrompts::chooseColor(const QColor &)
{
    record(PromptRecord::ChooseColor, QString(), QString());
    if (colorAnswers.isEmpty())
        return std::nullopt;
    return colorAnswers.takeFirst();
}

std::optional<QFont> ScriptedPrompts::chooseFont(const QFont &)
{
    record(PromptRecord::ChooseFont, QString(), QString());
    if (fontAnswers.isEmpty())
        return std::nullopt;
    return fontAnswers.takeFirst();
}

std::optional<QList<bool>> ScriptedPrompts::chooseItems(const QString &caption, const QString &text,
                                                        const QStringList &items, const QList<bool> &checked,
                                                        ItemsOption *option)
{
    QStringList lines{text};
    for (qsizetype i = 0; i < items.size(); ++i)
        lines.append((checked.value(i) ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + items[i]);
    if (option) {
        if (!option->note.isEmpty())
            lines.append(option->note);
        lines.append((option->checked ? QStringLiteral("{x} ") : QStringLiteral("{ } ")) + option->text);
    }
    record(PromptRecord::ChooseItems, lines.join(QLatin1Char('\n')), caption);
    if (itemAnswers.isEmpty())
        return std::nullopt;
    // The option answer is taken only when there is an item answer, so a cancelled chooser leaves
    // the option as it was.
    if (option && !optionAnswers.isEmpty())
        option->checked = optionAnswers.takeFirst();
    return itemAnswers.takeFirst();
}

void ScriptedPrompts::beep()
{
    record(PromptRecord::Beep, QString(), QString());
}

QStringList ScriptedPrompts::messages() const
{
    // Questions and choosers are left out; only boxes that show text are collected.
    QStringList out;
    for (const PromptRecord &r : records)
        if (r.kind == PromptRecord::Information || r.kind == PromptRecord::Error || r.kind == PromptRecord::List)
            out.append(r.text);
    return out;
}

} // namespace corvetta
