#pragma once
// The image buttons: rounded blue or orange buttons with white bold
// captions, and the small blue close and minimise squares. Each picture is
// an opaque rectangle holding the button and, around its rounded shape, the
// picture it lies on, cut at the button's place.
#include <QImage>
#include <QRect>
#include <QString>

namespace brv::skingen {

enum class ButtonColour { Blue, Orange };
enum class TitleSymbol { Cross, Dash };

struct ButtonPictures {
  QImage normal;
  QImage hover;  // brighter, shown while the pointer is over the button
};

// A captioned button of place's size, on under (its parent's picture).
ButtonPictures PaintCaptionButton(const QImage& under, const QRect& place, const QString& caption,
                                  ButtonColour colour);

// jiCloseTop and jiMinimize: a white symbol on a small blue square.
ButtonPictures PaintTitleButton(const QImage& canvas, const QRect& place, TitleSymbol symbol);

}  // namespace brv::skingen
