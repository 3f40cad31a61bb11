#pragma once
// The skin's JPEG pictures, decoded with libjpeg.
#include <QByteArrayView>
#include <QImage>

namespace brv::launcher {

// Decodes JPEG bytes (baseline or progressive, colour or grey) into an RGB32
// image. Gives a null image when the bytes are not a JPEG picture libjpeg can
// read; never ends the program (libjpeg's own error exit is replaced).
QImage DecodeJpeg(QByteArrayView bytes);

}  // namespace brv::launcher
