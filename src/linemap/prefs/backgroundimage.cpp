/*
 * Maps a file name's extension, lower-cased, to the image format a background picture is read as;
 * an empty format means no background picture, and the chooser filter offers the same three kinds.
 */
#include "linemap/prefs/backgroundimage.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace corvetta {

QByteArray backgroundImageFormat(const QString &fileName)
{
    // suffix() is the text after the last dot, so "plan.v2.JPG" gives "jpg" and a name without a
    // dot gives no format.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("bmp"))
        return "bmp";
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return "jpeg";
    if (ext == QLatin1String("gif"))
        return "gif";
    return {};
}

bool isBackgroundImageFile(const QString &fileName)
{
    return !backgroundImageFormat(fileName).isEmpty();
}

QString backgroundImageFilter()
{
    return QCoreApplication::translate("MapPrefs", "Bitmaps (*.bmp);;JPEG (*.jpg *.jpeg);;GIF (*.gif)");
}

} // namespace corvetta
