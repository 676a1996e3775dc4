#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace corvetta {

// The one way the program writes a file: the content goes to a temporary file beside it,
// which replaces the file only once all of it was written, so a failed write leaves the
// previous file whole. `write` fills the device; when it fails the write is abandoned. A write
// the device takes only in part (a full disk, a file size limit) fails the whole write.
// On failure the result carries the reason as the system (or `write`) gives it, for the
// caller to end its own words with (Result::because()).
Result writeFileAtomically(const QString &path, const std::function<Result(QIODevice &)> &write);
// The same for content already in memory.
Result writeFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace corvetta
