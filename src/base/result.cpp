#include "base/result.h"

namespace corvetta {

Result Result::failure(const QString &message)
{
    Result r;
    r.fail(message);
    return r;
}

Result Result::failedBecause(const QString &reason)
{
    Result r;
    r.ok = false;
    r.reason = reason;
    return r;
}

QString Result::because(const QString &message) const
{
    if (reason.isEmpty())
        return message;
    // The reason ends the message: "Error deleting the station: Bridge !" gives up its "!".
    QString text = message;
    while (text.endsWith(QLatin1Char('!')) || text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text + QStringLiteral(": ") + reason;
}

Result &Result::tell(const QString &message)
{
    if (!message.isEmpty())
        messages.append(message);
    return *this;
}

Result &Result::fail(const QString &message)
{
    ok = false;
    return tell(message);
}

bool Result::take(const Result &step)
{
    messages += step.messages;
    if (!step.ok && reason.isEmpty())
        reason = step.reason;
    ok = ok && step.ok;
    return step.ok;
}

bool Result::take(const Result &step, const QString &failure)
{
    if (!take(step))
        tell(step.because(failure));
    return step.ok;
}

} // namespace corvetta
