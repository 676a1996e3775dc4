#pragma once

#include <QString>

namespace corvetta {

// The maker's web site: the Website menu entry and the contact button open it, the about
// box names it. Kept in one place so a move of the site is one edit.
inline QString makerWebAddress()
{
    return QStringLiteral("https://corvetta.example.org");
}

inline QString makerName()
{
    return QStringLiteral("Corvetta Software");
}

} // namespace corvetta
