#pragma once

#include "base/prompts.h"

#include <QPointer>
#include <QWidget>

namespace corvetta {

// The prompts of the running program: real message boxes and choosers. Each dialog sits
// on the window the user is working in (the open modal dialog, else the main window).
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget *fallbackParent = nullptr) : m_fallbackParent(fallbackParent) {}
    void setFallbackParent(QWidget *parent) { m_fallbackParent = parent; }

    void information(const QString &text, const QString &caption = QString()) override;
    void error(const QString &text, const QString &caption) override;
    bool confirm(const QString &text, const QString &caption = QString(), Risk risk = Risk::Safe) override;
    int choose(const QString &text, const QStringList &buttons, const QString &caption = QString(),
               Risk risk = Risk::Safe) override;
    // A box with the summary above a list; "Show" (and a double click) answers with an entry
    // that names a station or a map.
    int showList(const ListMessage &message) override;
    QString openFile(const FileRequest &request) override;
    QString saveFile(const FileRequest &request) override;
    QString saveFileAtScale(const FileRequest &request, ScaleChoice &scale) override;
    QString chooseDirectory(const QString &caption, const QString &startDir) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;
    std::optional<QList<bool>> chooseItems(const QString &caption, const QString &text, const QStringList &items,
                                           const QList<bool> &checked, ItemsOption *option = nullptr) override;
    void beep() override;

private:
    QWidget *parentWidget() const;
    QPointer<QWidget> m_fallbackParent;
};

} // namespace corvetta
