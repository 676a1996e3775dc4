/*
 * Provides defaults for prompts in Prompts, plus ScriptedPrompts, which answers prompts from
 * queued answers rather than asking. Each ScriptedPrompts call appends a PromptRecord of its kind
 * and texts, passes it to shown, and then takes the first queued answer of its sort. An empty
 * queue gives a fixed fallback: defaultConfirm, the last button, an empty path, or no value.
 * messages() later reads back the informational and error texts from the records.
 */
#include "storage/prompts.h"

#include <QRegularExpression>
#include <algorithm>

namespace corvetta {

// Returns the extension from the first "*.ext" pattern, e.g. "Tables (*.ptf *.txt)" gives "ptf"; a
// filter with none gives an empty string.
QString filterSuffix(const QString &type)
{
    static const QRegularExpression firstPattern(QStringLiteral("\\*\\.([^\\s;)*]+)"));
    return firstPattern.match(type).captured(1);
}

// Each message of the result goes through information, one call per message, in order.
void Prompts::show(const Result &result)
{
    for (const QString &message : result.messages)
        information(message);
}

// Without a real prompt, the last button is taken.
int Prompts::choose(const QString &, const QStringList &buttons, const QString &)
{
    return int(buttons.size()) - 1;
}

// Without a real prompt, the items keep their given checks.
std::optional<QList<bool>> Prompts::chooseItems(const QString &, const QString &, const QStringList &,
                                                const QList<bool> &checked)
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

bool ScriptedPrompts::confirm(const QString &text, const QString &caption)
{
    record(PromptRecord::Confirm, text, caption);
    // Answers are used in the order queued; once the queue is empty, defaultConfirm answers every
    // later call.
    return confirmAnswers.isEmpty() ? defaultConfirm : confirmAnswers.takeFirst();
}

int ScriptedPrompts::choose(const QString &text, const QStringList &buttons, const QString &caption)
{
    records.append({PromptRecord::Choose, text, caption, buttons});
    shown(records.last());
    const int last = int(buttons.size()) - 1;
    if (choiceAnswers.isEmpty())
        return last;
    // A queued index outside the buttons is clamped, e.g. 7 with three buttons gives 2 and -1
    // gives 0.
    return std::clamp(choiceAnswers.takeFirst(), 0, last);
}

QString ScriptedPrompts::openFile(const FileRequest &request)
{
    // The caption is kept as the record's text and the filter as its caption.
    record(PromptRecord::OpenFile, request.caption, request.filter);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString ScriptedPrompts::saveFile(const FileRequest &request)
{
    record(PromptRecord::SaveFile, request.caption, request.filter);
    // A type answer is used only when the caller asks for the chosen type.
    if (request.chosenType)
        *request.chosenType = typeAnswers.isEmpty() ? QString() : typeAnswers.takeFirst();
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString ScriptedPrompts::saveFileAtScale(const FileRequest &request, ScaleChoice &scale)
{
    // Records a SaveFile prompt and takes a path answer the same way as saveFile.
    const QString path = saveFile(request);
    if (!scaleAnswers.isEmpty())
        scale.percent = scaleAnswers.takeFirst();
    // Description text is collected only for a chosen path and when a describe function is set.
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
                                                        const QStringList &items, const QList<bool> &checked)
{
    QStringList lines{text};
    for (qsizetype i = 0; i < items.size(); ++i)
        lines.append((checked.value(i) ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + items[i]);
    record(PromptRecord::ChooseItems, lines.join(QLatin1Char('\n')), caption);
    if (itemAnswers.isEmpty())
        return std::nullopt;
    return itemAnswers.takeFirst();
}

void ScriptedPrompts::beep()
{
    record(PromptRecord::Beep, QString(), QString());
}

QStringList ScriptedPrompts::messages() const
{
    QStringList out;
    // Keeps the order in which the prompts were recorded.
    for (const PromptRecord &r : records)
        if (r.kind == PromptRecord::Information || r.kind == PromptRecord::Error)
            out.append(r.text);
    return out;
}

} // namespace corvetta
