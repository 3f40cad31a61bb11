#pragma once
// The launcher's three cursors, 32 x 32 with alpha, white with a black
// outline so they read on light glass and dark ground alike.
#include <QImage>
#include <QPoint>
#include <QString>

#include <vector>

namespace brv::skingen {

struct CursorPicture {
  QString name;   // the cursor resource's name
  QImage image;
  QPoint hotspot;  // the pixel that points
};

// cursora (moving the window: a four-way arrow), cursort (text: an I-beam),
// cursorl (links and buttons: a pointing hand).
std::vector<CursorPicture> PaintCursors();

}  // namespace brv::skingen
