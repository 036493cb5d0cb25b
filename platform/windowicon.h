#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// An icon made of the PNG files in a directory (a resource directory, say), one file per
// size. They are read by Qt's built-in PNG reader alone: QIcon's own file loading asks
// every installed image-format plugin about each file first, which loads them all.
QIcon iconFromPngDirectory(const QString &directory);

} // namespace platform
