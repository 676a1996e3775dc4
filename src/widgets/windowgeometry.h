#pragma once

#include <QObject>
#include <QRect>
#include <QString>

class QAbstractScrollArea;
class QSize;
class QWidget;

namespace corvetta {

// Makes a window, unless it is maximised, as large as it must be for `area` to show all of
// `content` (a map at its size) without scrolling, but no larger than the free area of its
// screen and no smaller than its layout allows; a window then opens at the size of what it
// shows, with no empty band beside or under it.
void fitWindowToView(QWidget *window, QAbstractScrollArea *area, const QSize &content);

// Remembers a top-level window's size and position between runs.
//
//     rememberWindowGeometry(this, QStringLiteral("TfmEditStations"));
//
// Call it once in the window's constructor, after the window has its default size. It
// restores the size and position stored under the key (if any) at once, and stores them
// again whenever the window is hidden or closed, which covers dialogs run with exec() as
// well as the main window. A maximised window comes back maximised, over the size it had
// before. Windows of one kind share a key; the key is usually the window's objectName.
//
// When the screen got smaller since (another monitor, a lower resolution), the window is
// made to fit into the screen's free area and moved onto it; its minimum size still holds.
//
// The settings are the program's QSettings (organisation and application names set at
// start), group "WindowGeometry/<key>". The helper is a child of the window and goes with it.
class WindowGeometry : public QObject {
    Q_OBJECT
public:
    WindowGeometry(QWidget *window, const QString &key);

    void restore();
    void save() const;

    // Where a window of the frame `frame` goes on a screen whose free area is `available`:
    // no larger than that area, and inside it.
    static QRect fitOnScreen(const QRect &frame, const QRect &available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QString m_group;
};

inline void rememberWindowGeometry(QWidget *window, const QString &key)
{
    new WindowGeometry(window, key);
}

} // namespace corvetta
