#pragma once
// The four icons along the bottom of the window: a symbol over a caption on
// a dark glass tile. Normal pictures are grey, hover pictures coloured; the
// options icon also has a pressed picture.
#include <QImage>
#include <QPoint>

namespace brv::skingen {

enum class IconKind { Site, Vk, Screenshots, Options };

struct IconPictures {
  QImage normal;
  QImage hover;
  QImage pressed;
};

// The icon at its place on the canvas, with the canvas around the tile.
IconPictures PaintIcon(const QImage& canvas, QPoint at, IconKind kind);

}  // namespace brv::skingen
