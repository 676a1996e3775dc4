#pragma once

#include <QString>
#include <QStringList>

#include <utility>

namespace corvetta {

// What kind of failure an operation met, for its caller to act on: the messages are the user's
// to read (and translated); a caller decides by the kind, never by the words.
enum class Failure {
    None,      // it succeeded
    Other,     // it failed; the messages say why
    Cancelled, // the user stopped it
    Write,     // a file could not be written (the reason says why)
    Read,      // a file could not be read, or is damaged
    Input,     // what it was given is not what it takes (a bad value, a file of another kind)
    Exists,    // what it would make or name is there already
    Full,      // there is no room for one more (every ID is taken)
    NotFound,  // what it was asked for is not there
    NoDrawing, // no drawing keeps the rules of a map
};

// What an operation of the core tells its caller: whether it succeeded, and what the user is
// to be told about it, in the program's words and in the order they are to read it. The core
// never shows a message itself; the windows show the messages (one box each), the command
// line prints them.
//
// A failure may come without a message when its caller says what failed in its own words; a
// success may carry messages too (a project that opened although some of its files could not
// be read). Tests read `ok` and `messages` directly.
//
// A failure has a kind (Failure). Warnings are what went less well than it should without
// making the operation fail (a stretch drawn against a rule of the map, a row left out): they
// come with success or failure alike, after the messages.
struct Result {
    bool ok = true;
    Failure kind = Failure::None;
    QStringList messages;
    QStringList warnings;
    // Why a file could not be written, as the system says it ("Permission denied", "No space
    // left on device"): the caller ends its own words with it (because()).
    QString reason;

    static Result success() { return {}; }
    // A failure with one message (none when it is empty).
    static Result failure(const QString &message = QString());
    static Result failure(Failure kind, const QString &message = QString());
    // A failed write, without a message of its own, for the caller to word.
    static Result failedBecause(const QString &reason);

    // The message followed by ": " and the reason, when there is one (a closing "!" of the
    // message gives way to it).
    QString because(const QString &message) const;

    // So that `if (!dm.SaveStations())` reads as it did when the operations returned bool.
    explicit operator bool() const { return ok; }
    // The messages as one text, one a line.
    QString message() const { return messages.join(QLatin1Char('\n')); }

    // Adds a message without changing the outcome.
    Result &tell(const QString &message);
    // Makes this a failure, with one more message when one is given. The kind stays that of the
    // first failure (Other when there was none yet).
    Result &fail(const QString &message = QString());
    Result &fail(Failure kind, const QString &message = QString());
    // Adds a warning without changing the outcome.
    Result &warn(const QString &warning);
    // Whether this failed with the given kind.
    bool failedWith(Failure failure) const { return !ok && kind == failure; }
    // Takes in what a step reported: its messages and warnings follow ours, its failure (its
    // kind, and the reason of the first failed write) becomes ours.
    // Returns whether the step succeeded, so that a sequence reads
    // `if (!result.take(step())) return result;`.
    bool take(const Result &step);
    // The same for a step that fails without words of its own (a write): when it failed,
    // `failure` follows its messages, ended with its reason (because()).
    bool take(const Result &step, const QString &failure);
};

// A Result that brings back a value besides: what the operation made, found or decided (a new
// ID, the state of the main window after opening a project, what a copy left out). The
// operation says when the value holds; often only on success. Everything of Result works on it,
// so a sequence can take its steps into one ResultOf and set the value at the end.
template <typename T> struct ResultOf : Result {
    T value{};

    ResultOf() = default;
    // So that `return Result::failure(message);` works where a ResultOf is returned.
    ResultOf(Result result, T v = T{}) : Result(std::move(result)), value(std::move(v)) {}
};

} // namespace corvetta
