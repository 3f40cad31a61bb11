#pragma once
// The project's logo: the name in blocky gold letters built from small
// bevelled blocks, with a dark rim, a raised side and a dropped shadow.
#include <QPainter>
#include <QRectF>
#include <QString>

namespace brv::skingen {

// Paints the name centred in area, as large as fits.
void PaintLogo(QPainter& painter, const QRectF& area, const QString& name);

// The logo mark: one grass block standing on its corner, with the first
// letter of the name on it; fills square.
void PaintLogoMark(QPainter& painter, const QRectF& square, const QString& letter);

}  // namespace brv::skingen
