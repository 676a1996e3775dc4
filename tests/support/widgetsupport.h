#pragma once

// Helpers for the tests of windows (the widgets layer).

#include <QWidget>

namespace corvetta::test {

// The control of the given object name inside a window. A test cannot go on without it, so a
// missing control ends the test program with its name.
template <typename T = QWidget> T *child(const QWidget &window, const char *name)
{
    T *control = window.findChild<T *>(QLatin1String(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

template <typename T = QWidget> T *child(const QWidget *window, const char *name)
{
    return child<T>(*window, name);
}

} // namespace corvetta::test
