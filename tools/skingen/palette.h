#pragma once
// The colours the whole skin shares.
#include <QColor>

namespace brv::skingen {

// The blue of the progress bar, the blue buttons and the symbols' squares.
inline const QColor kBlue(53, 137, 187);
// The window's label text and its silver shadow.
inline const QColor kLabelText(75, 75, 75);
inline const QColor kLabelShadow(192, 192, 192);
// The text of the information and options panels' labels.
inline const QColor kPanelText(61, 60, 56);
// A light line under dark text on glass: the text looks pressed in.
inline const QColor kEmboss(255, 255, 255, 200);
// The edge of the white fields.
inline const QColor kFieldEdge(178, 190, 206);

}  // namespace brv::skingen
