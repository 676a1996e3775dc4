#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>

namespace corvetta::test {

// Stands in for a translation of the import's texts: every text of its contexts comes back
// wrapped in ‹ ›, so that a test sees which parts of a message went through translation and
// which were left in English. Installed while it lives.
class MarkingTranslator : public QTranslator {
public:
    explicit MarkingTranslator(QStringList contexts = {QStringLiteral("Import"), QStringLiteral("RouteType")})
        : m_contexts(std::move(contexts))
    {
        QCoreApplication::installTranslator(this);
    }
    ~MarkingTranslator() override { QCoreApplication::removeTranslator(this); }

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (!m_contexts.contains(QLatin1String(context)))
            return {};
        return QStringLiteral("‹") + QString::fromUtf8(sourceText) + QStringLiteral("›");
    }

    // A message as it reads without the marks.
    static QString plain(const QString &message)
    {
        return QString(message).remove(QStringLiteral("‹")).remove(QStringLiteral("›"));
    }
    // What of a message lies outside every marked part: text that no translation reaches.
    static QString untranslated(const QString &message)
    {
        QString out;
        int depth = 0;
        for (const QChar c : message) {
            if (c == QChar(0x2039))
                ++depth;
            else if (c == QChar(0x203A))
                --depth;
            else if (depth == 0)
                out.append(c);
        }
        return out;
    }

private:
    QStringList m_contexts;
};

} // namespace corvetta::test
