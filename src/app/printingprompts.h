#pragma once

#include "base/prompts.h"

class QTextStream;

namespace corvetta {

// The prompts of the command-line verbs. No one is there to click, so every question is
// answered from the command line (`defaultConfirm`, No unless an option says otherwise), and
// what a user would have seen is printed to the given stream as it happens:
//
//     a message      its text, on a line of its own
//     a question     "Question: " and its text, then "-> Yes" or "-> No" (or the button chosen)
//                    on the next line
//     a list         its summary, then each entry on a line of its own, indented by two spaces
class PrintingPrompts : public ScriptedPrompts {
public:
    explicit PrintingPrompts(QTextStream &out) : m_out(out) {}

    bool confirm(const QString &text, const QString &caption = QString(), Risk risk = Risk::Safe) override;
    int choose(const QString &text, const QStringList &buttons, const QString &caption = QString(),
               Risk risk = Risk::Safe) override;

protected:
    void shown(const PromptRecord &record) override;

private:
    QTextStream &m_out;
};

} // namespace corvetta
