#include "widgets/busycursor.h"

#include <QApplication>
#include <QEventLoop>

namespace corvetta {

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // What is waiting to be painted (a box just closed, the button pressed) is painted now.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BusyCursor::done()
{
    if (!m_on)
        return;
    m_on = false;
    QApplication::restoreOverrideCursor();
}

} // namespace corvetta
