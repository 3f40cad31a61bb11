#pragma once
// The skin embedded in the program: pictures named after their controls,
// animation frames, the three cursors and the program's icon. A picture that
// is missing or cannot be decoded gives a null image (the control then paints
// nothing); the launcher never fails over its artwork.
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <vector>

namespace brv::launcher {

// The JPEG picture "<name>.jpg" of the skin (for example "iCanvas",
// "jiConnect_hover"), decoded with libjpeg.
QImage SkinPicture(const QString& name);

// The bitmap "<name>.bmp" of the skin (the check mark, animation frames).
QImage SkinBitmap(const QString& name);

// The frames "<list>_0.bmp", "<list>_1.bmp", ... of an image list, up to the
// first one missing.
std::vector<QImage> SkinFrames(const QString& list);

// The cursor numbers the controls use.
enum class SkinCursor { Drag = 336, Text = 337, Link = 338 };

// Loads the cursor of that number: the program's own cursor picture with its
// hot spot, or the nearest standard cursor when the picture is missing.
QCursor LoadSkinCursor(SkinCursor cursor);

// The program's icon.
QIcon ProgramIcon();

}  // namespace brv::launcher
