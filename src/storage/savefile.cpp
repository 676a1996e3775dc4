#include "storage/savefile.h"

#include <QSaveFile>

namespace corvetta {

Result writeFileAtomically(const QString &path, const std::function<Result(QIODevice &)> &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::failure(file.errorString());
    if (Result written = write(file); !written) {
        file.cancelWriting();
        return written;
    }
    if (!file.commit())
        return Result::failure(file.errorString());
    return Result::success();
}

Result writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    return writeFileAtomically(path, [&bytes](QIODevice &device) {
        return device.write(bytes) == bytes.size() ? Result::success() : Result::failure(device.errorString());
    });
}

} // namespace corvetta
