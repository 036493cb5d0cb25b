#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// An icon made of the .rgba files in a directory (a resource directory, say), one square
// per file: its pixels row by row, four bytes each (red, green, blue, alpha, not
// premultiplied), the side given by the file's length. Nothing is decoded: QIcon's own
// file loading would ask every installed image-format plugin about each file first, and
// even Qt's built-in PNG reader takes longer than the rest of the window's icon work.
// A file whose length is no square's is left out.
QIcon iconFromPixelDirectory(const QString &directory);

} // namespace platform
