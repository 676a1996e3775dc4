#pragma once

// What the tests of the line map editor window do as a user: click a control, choose a line,
// press a key.

#include "widgetsupport.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>

namespace corvetta::test {

// Clicks a button as a user can: only when it is shown and enabled.
inline void click(QWidget &w, const char *name)
{
    auto *b = child<QAbstractButton>(w, name);
    QVERIFY2(b->isVisibleTo(&w) && b->isEnabled(), name);
    b->click();
}

// Makes a line of the window's line list the current one.
inline void selectLine(QWidget &w, const QString &name)
{
    auto *list = child<QListWidget>(w, "lbLines");
    const auto found = list->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    list->setCurrentItem(found.first());
}

// Sends a key where the user's key goes: to the control with the focus.
inline void key(QWidget &w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *target = w.focusWidget() ? w.focusWidget() : &w;
    QTest::keyClick(target, Qt::Key(k), mods);
}

} // namespace corvetta::test
