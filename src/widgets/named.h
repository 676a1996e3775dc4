#pragma once

#include <QString>

namespace corvetta {

// Gives a control its name, so code and tests find it by the name the dialog designs use.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace corvetta
