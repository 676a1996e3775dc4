/*
 * Builds and merges Result values: the factories start a failure with or without words, fail()
 * keeps the kind of the first failure while adding each later message, and take() folds a step's
 * messages, warnings, reason and kind into the caller's Result, so that steps run one after
 * another report as one.
 */
#include "base/result.h"

namespace corvetta {

Result Result::failure(const QString &message)
{
    Result r;
    r.fail(message);
    return r;
}

Result Result::failure(Failure kind, const QString &message)
{
    Result r;
    r.fail(kind, message);
    return r;
}

// No message is added here: the caller words it later with because(), as take(step, failure) does.
Result Result::failedBecause(const QString &reason)
{
    Result r;
    r.ok = false;
    r.kind = Failure::Write;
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
    return fail(Failure::Other, message);
}

Result &Result::fail(Failure failure, const QString &message)
{
    // The first failure names the kind; a later one adds its words.
    if (ok || kind == Failure::None)
        kind = failure == Failure::None ? Failure::Other : failure;
    ok = false;
    return tell(message);
}

Result &Result::warn(const QString &warning)
{
    if (!warning.isEmpty())
        warnings.append(warning);
    return *this;
}

bool Result::take(const Result &step)
{
    messages += step.messages;
    warnings += step.warnings;
    if (!step.ok) {
        // Only the first failed step's reason is kept; a later one never replaces it.
        if (reason.isEmpty())
            reason = step.reason;
        if (ok || kind == Failure::None)
            kind = step.kind == Failure::None ? Failure::Other : step.kind;
        ok = false;
    }
    return step.ok;
}

bool Result::take(const Result &step, const QString &failure)
{
    // The worded failure goes after the step's own messages, which take() has already appended.
    if (!take(step))
        tell(step.because(failure));
    return step.ok;
}

} // namespace corvetta
