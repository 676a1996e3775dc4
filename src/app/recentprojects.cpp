/*
 * Keeps the recent-projects list as absolute, cleaned paths, newest first, at most kMaxEntries
 * long. The constructor, add and remove all pass a path through normalised, so one file written
 * two ways counts once. load sends the stored string list through the constructor, and save writes
 * it back. menuText does not use the list; it builds one menu label from a path and the home
 * folder.
 */
#include "app/recentprojects.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace corvetta {

namespace {

const char *const kSettingsKey = "RecentProjects";

} // namespace

RecentProjects::RecentProjects(const QStringList &paths)
{
    for (const QString &path : paths) {
        // The cap is checked before each entry is added, so a stored list of twelve keeps its
        // first eight distinct, non-empty paths and never looks at the rest.
        if (m_paths.size() >= kMaxEntries)
            break;
        if (path.isEmpty())
            continue;
        const QString kept = normalised(path);
        if (!m_paths.contains(kept))
            m_paths.append(kept);
    }
}

QString RecentProjects::normalised(const QString &projectFile)
{
    return QDir::cleanPath(QFileInfo(projectFile).absoluteFilePath());
}

void RecentProjects::add(const QString &projectFile)
{
    if (projectFile.isEmpty())
        return;
    const QString kept = normalised(projectFile);
    m_paths.removeAll(kept);
    m_paths.prepend(kept);
    while (m_paths.size() > kMaxEntries)
        m_paths.removeLast();
}

bool RecentProjects::remove(const QString &projectFile)
{
    return !projectFile.isEmpty() && m_paths.removeAll(normalised(projectFile)) > 0;
}

RecentProjects RecentProjects::load(const QSettings &settings)
{
    return RecentProjects(settings.value(QLatin1String(kSettingsKey)).toStringList());
}

void RecentProjects::save(QSettings &settings) const
{
    // An empty list removes the key instead of storing an empty value, so the next load finds
    // nothing and starts empty.
    if (m_paths.isEmpty())
        settings.remove(QLatin1String(kSettingsKey));
    else
        settings.setValue(QLatin1String(kSettingsKey), m_paths);
}

QString RecentProjects::menuText(int index, const QString &projectFile, const QString &home)
{
    const QFileInfo file(projectFile);
    QString folder = QDir::cleanPath(file.absolutePath());
    const QString cleanHome = QDir::cleanPath(home);
    // With an empty or "/" home nothing becomes "~". The '/' added before startsWith keeps home
    // "/home/ann" from matching folder "/home/ann2".
    if (!cleanHome.isEmpty() && cleanHome != QLatin1String("/")) {
        if (folder == cleanHome)
            folder = QStringLiteral("~");
        else if (folder.startsWith(cleanHome + QLatin1Char('/')))
            folder = QStringLiteral("~") + folder.mid(cleanHome.size());
    }
    // A deep folder keeps its start and its end, so the menu stays a sensible width.
    constexpr qsizetype kLongestFolder = 60;
    if (folder.size() > kLongestFolder)
        folder = folder.left(20) + QChar(0x2026) + folder.right(kLongestFolder - 21);
    const auto shown = [](QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); };
    // Index 2, file /home/ann/maps/Town.ppr and home /home/ann give "&3 Town.ppr  (~/maps)" on
    // Unix.
    return QStringLiteral("&%1 %2  (%3)")
        .arg(QString::number(index + 1), shown(file.fileName()), shown(QDir::toNativeSeparators(folder)));
}

} // namespace corvetta
