/*
 * Builds results that gather messages and a success flag; once any step taken in fails, the result
 * stays failed.
 */
#include "storage/result.h"

namespace corvetta {

Result Result::failure(const QString &message)
{
    Result r;
    r.fail(message);
    return r;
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

// Returns only this step's outcome, so the caller can stop there while every message is kept.
bool Result::take(const Result &step)
{
    messages += step.messages;
    ok = ok && step.ok;
    return step.ok;
}

} // namespace corvetta
