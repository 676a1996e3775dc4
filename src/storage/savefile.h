#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QHash>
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

// Files of one save that belong together, such as a line's sections and its stations placed on
// them: written one after the other, a program killed between two of them would leave a project
// whose files mix two saves. While a SaveTogether of a project folder lives, each file in the
// folder that is written for the first time keeps its previous content (a hard link, else a
// copy, in the folder's kSavingFolder, listed in a journal there) before it is replaced; when
// the SaveTogether ends, the journal and the previous contents go, and the save is complete. A
// journal that a killed program left behind is found when the project is opened next
// (restoreInterruptedSave): every file it lists gets its previous content back, so the project
// is as it was before that save. A SaveTogether inside another one joins it.
class SaveTogether {
public:
    explicit SaveTogether(const QString &folder);
    ~SaveTogether();
    SaveTogether(const SaveTogether &) = delete;
    SaveTogether &operator=(const SaveTogether &) = delete;

private:
    bool m_outermost = false;
};

// Where a SaveTogether keeps its journal and the previous contents, inside the project folder.
inline constexpr QLatin1String kSavingFolder(".corvetta-saving");

// Undoes what a save cut short left in the folder: each file its journal lists gets its previous
// content back (a file the save made is removed), then the journal goes. With `previous` nothing
// is written: the previous contents of the files in the folder itself are given there, by file
// name, to stand in for them (ProjectState::filesInMemory). Fails, with the system's reason, when
// a file cannot be put back; the journal then stays for the next opening.
Result restoreInterruptedSave(const QString &folder, QHash<QString, QByteArray> *previous = nullptr);

} // namespace corvetta
