#pragma once

#include <QByteArray>
#include <QString>

namespace corvetta {

// The pictures a line map can carry as its background: BMP, JPEG and GIF files, told apart by
// their extension (letter case aside). The settings, map output, the command line and the
// renderer all ask here.

// The image format a background picture is read as ("bmp", "jpeg", "gif"); empty for a file
// whose extension names no such picture.
QByteArray backgroundImageFormat(const QString &fileName);
bool isBackgroundImageFile(const QString &fileName);
// The choices of the file chooser that picks one.
QString backgroundImageFilter();

} // namespace corvetta
