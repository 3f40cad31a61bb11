#pragma once
// The side picture of the Windows installer's welcome and finish pages
// (NSIS's wizard bitmap): a tall slice of the window's landscape with the
// logo mark on it.
#include <QImage>
#include <QSize>
#include <QString>

namespace brv::skingen {

// The size NSIS's modern pages show the picture at (at 96 dots per inch).
inline constexpr QSize kInstallerPictureSize{164, 314};

QImage PaintInstallerPicture(const QString& projectName);

}  // namespace brv::skingen
