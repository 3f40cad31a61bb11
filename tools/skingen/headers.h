#pragma once
// The header pictures of the information panel: white capitals on a red or
// blue bar, with the panel's glass around the bar.
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace brv::skingen {

enum class BarColour { Red, Blue };

// A bar with its caption filling bar.
void PaintBar(QPainter& painter, const QRectF& bar, const QString& caption, BarColour colour);

// A header picture: the bar on the information panel's picture at the
// header's place.
QImage PaintHeader(const QImage& infoPanel, const QString& caption, BarColour colour);

}  // namespace brv::skingen
