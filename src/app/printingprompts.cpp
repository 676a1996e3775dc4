/*
 * Writes each prompt to a text stream while the scripted base class answers it, so a terminal run
 * shows the questions, the answers, the messages and the lists in the order they happen.
 */
#include "app/printingprompts.h"

#include <QTextStream>

namespace corvetta {

bool PrintingPrompts::confirm(const QString &text, const QString &caption, Risk risk)
{
    // The scripted base class picks the answer; the arrow line only reports it.
    const bool yes = ScriptedPrompts::confirm(text, caption, risk);
    m_out << (yes ? "-> Yes\n" : "-> No\n");
    m_out.flush();
    return yes;
}

int PrintingPrompts::choose(const QString &text, const QStringList &buttons, const QString &caption, Risk risk)
{
    const int chosen = ScriptedPrompts::choose(text, buttons, caption, risk);
    // buttons.value gives an empty name for an index out of range, so the line then holds just the
    // arrow.
    m_out << "-> " << buttons.value(chosen) << '\n';
    m_out.flush();
    return chosen;
}

void PrintingPrompts::shown(const PromptRecord &record)
{
    switch (record.kind) {
    case PromptRecord::Confirm:
    case PromptRecord::Choose:
        m_out << "Question: " << record.text << '\n';
        break;
    case PromptRecord::Information:
    case PromptRecord::Error:
        m_out << record.text << '\n';
        break;
    case PromptRecord::List: {
        // The first line of a list record is its summary; each further line is an entry and is
        // indented by two spaces.
        const QStringList lines = record.text.split(QLatin1Char('\n'));
        m_out << lines.constFirst() << '\n';
        for (qsizetype i = 1; i < lines.size(); ++i)
            m_out << "  " << lines.at(i) << '\n';
        break;
    }
    default:
        // Returns before the flush, since nothing was written.
        return; // choosers and beeps leave no trace on a terminal
    }
    m_out.flush();
}

} // namespace corvetta
