#pragma once
// The window's background picture iCanvas, and the backdrop that every other
// picture is cut from.
#include <QImage>
#include <QString>

namespace brv::skingen {

// The landscape with the logo: the canvas without its waiting box. The
// panels cover the waiting box whole, so their glass is cut from this.
QImage PaintBackdrop(const QString& projectName);

// iCanvas: the backdrop with the waiting box (clock, ПОЖАЛУЙСТА, ПОДОЖДИТЕ)
// and a clean spot where the waiting animation plays.
QImage PaintCanvas(const QImage& backdrop);

}  // namespace brv::skingen
