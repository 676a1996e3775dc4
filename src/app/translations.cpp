/*
 * Picks the windows' language and number locale and installs the matching translators. Qt's own
 * translation is tried only after the program's translation has loaded.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace corvetta {

QStringList availableLanguages()
{
    return {QStringLiteral("en"), QStringLiteral("de")};
}

QString chooseLanguage(const QString &requested, const QStringList &systemLanguages)
{
    const QStringList known = availableLanguages();
    if (known.contains(requested))
        return requested;
    for (const QString &tag : systemLanguages) {
        // Each system tag is reduced to its language: "de-AT" gives the locale name "de_AT", whose
        // part before '_' is "de".
        const QString language = QLocale(tag).name().section(QLatin1Char('_'), 0, 0);
        if (known.contains(language))
            return language;
    }
    return QStringLiteral("en");
}

QLocale windowLocale(const QString &language, const QLocale &system)
{
    // A system locale of the same language is kept with its country's number format; otherwise the
    // language's own locale is used.
    if (system.name().section(QLatin1Char('_'), 0, 0) == language)
        return system;
    return QLocale(language);
}

bool installTranslations(QCoreApplication &app, const QString &language, const QString &programDirectory)
{
    if (language == QLatin1String("en"))
        return true;
    // Both translators are children of the application, so they live as long as it does; one that
    // fails to load is deleted at once.
    auto *own = new QTranslator(&app);
    const QString folder = QDir(programDirectory).filePath(QStringLiteral("translations"));
    if (!own->load(QStringLiteral("corvetta_") + language, folder)) {
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    // Qt's own texts follow when Qt's translations are installed; without them its buttons stay English.
    auto *qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return true;
}

} // namespace corvetta
