#pragma once

#include <QString>
#include <QStringList>

class QSettings;

namespace corvetta {

// The projects the user opened or created last, newest first, as File › Recent projects
// lists them. Kept in the program's settings, so every window and every later run sees the
// same list; the list logic itself is plain and needs no settings.
class RecentProjects {
public:
    static constexpr int kMaxEntries = 8;

    RecentProjects() = default;
    // Takes a stored list as it comes: empty and repeated entries are dropped, and only the
    // first eight are kept.
    explicit RecentProjects(const QStringList &paths);

    // Puts a project file at the top. The same file further down moves up instead of
    // showing twice; past eight the oldest falls off.
    void add(const QString &projectFile);
    // False when the file was not in the list.
    bool remove(const QString &projectFile);
    void clear() { m_paths.clear(); }

    const QStringList &paths() const { return m_paths; }
    bool isEmpty() const { return m_paths.isEmpty(); }

    // The list under the key "RecentProjects" of the given settings.
    static RecentProjects load(const QSettings &settings);
    void save(QSettings &settings) const;

    // The text of the menu entry number `index` (0 for the newest): its number as the
    // entry's key, the file name, and its folder in brackets, with `home` shown as "~" and
    // the middle of a folder longer than 60 characters left out. Ampersands are doubled so
    // the menu shows them.
    static QString menuText(int index, const QString &projectFile, const QString &home);

    // How a project file is kept: an absolute path without "." and ".." parts.
    static QString normalised(const QString &projectFile);

private:
    QStringList m_paths;
};

} // namespace corvetta
