#include "widgets/windowgeometry.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace corvetta {

namespace {

// What is stored: the frame (position and outer size, as the desktop places the window),
// the inner size, and whether the window was maximised.
const char *const kFrame = "frame";
const char *const kSize = "size";
const char *const kMaximized = "maximized";
// Room for a title bar and borders.
constexpr QSize kFrameAllowance(16, 48);

} // namespace

void fitWindowToView(QWidget *window, QAbstractScrollArea *area, const QSize &content)
{
    if (window->isMaximized() || window->isFullScreen() || content.isEmpty())
        return;
    if (QLayout *layout = window->layout())
        layout->activate();
    QSize wanted = window->size() + (content - area->maximumViewportSize());
    wanted = wanted.expandedTo(window->minimumSizeHint());
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The title bar and borders the window manager adds are not known before the window
        // is shown; leave room for them.
        const QRect available =
            screen->availableGeometry().adjusted(0, 0, -kFrameAllowance.width(), -kFrameAllowance.height());
        wanted = wanted.boundedTo(available.size());
        window->resize(wanted);
        const QRect fitted = WindowGeometry::fitOnScreen(QRect(window->pos(), wanted), available);
        window->move(fitted.topLeft());
        return;
    }
    window->resize(wanted);
}

WindowGeometry::WindowGeometry(QWidget *window, const QString &key)
    : QObject(window), m_window(window), m_group(QStringLiteral("WindowGeometry/") + key)
{
    restore();
    window->installEventFilter(this);
}

QRect WindowGeometry::fitOnScreen(const QRect &frame, const QRect &available)
{
    if (!available.isValid())
        return frame;
    const int width = std::min(frame.width(), available.width());
    const int height = std::min(frame.height(), available.height());
    const int x = std::clamp(frame.x(), available.left(), available.left() + available.width() - width);
    const int y = std::clamp(frame.y(), available.top(), available.top() + available.height() - height);
    return QRect(x, y, width, height);
}

void WindowGeometry::restore()
{
    QSettings settings;
    settings.beginGroup(m_group);
    const QRect frame = settings.value(QLatin1String(kFrame)).toRect();
    const QSize size = settings.value(QLatin1String(kSize)).toSize();
    const bool maximized = settings.value(QLatin1String(kMaximized), false).toBool();
    settings.endGroup();
    if (frame.isValid() && size.isValid()) {
        // The screen the window was on, or the main screen when that one is gone.
        QScreen *screen = QGuiApplication::screenAt(frame.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect fitted = screen ? fitOnScreen(frame, screen->availableGeometry()) : frame;
        // The frame (title bar, borders) stays as it was; the inside gives up what the frame lost.
        const QSize border(std::max(0, frame.width() - size.width()), std::max(0, frame.height() - size.height()));
        m_window->resize(fitted.size() - border);
        m_window->move(fitted.topLeft());
    }
    if (maximized)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
}

void WindowGeometry::save() const
{
    QSettings settings;
    settings.beginGroup(m_group);
    const bool maximized = m_window->isMaximized() || m_window->isFullScreen();
    settings.setValue(QLatin1String(kMaximized), maximized);
    // A maximised window keeps the place it had before, to come back to.
    if (!maximized && !m_window->isMinimized()) {
        settings.setValue(QLatin1String(kFrame), m_window->frameGeometry());
        settings.setValue(QLatin1String(kSize), m_window->size());
    }
    settings.endGroup();
}

bool WindowGeometry::eventFilter(QObject *watched, QEvent *event)
{
    // Closing, or hidden by the program (a dialog's exec() ends so); not minimised by the user.
    if (watched == m_window &&
        (event->type() == QEvent::Close || (event->type() == QEvent::Hide && !event->spontaneous())))
        save();
    return QObject::eventFilter(watched, event);
}

} // namespace corvetta
