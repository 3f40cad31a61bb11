#pragma once
// The program's icon: the logo mark on a transparent square.
#include <QImage>
#include <QString>

namespace brv::skingen {

QImage PaintAppIcon(int size, const QString& letter);

}  // namespace brv::skingen
