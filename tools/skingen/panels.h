#pragma once
// The backgrounds of the four panels: glass cut from the backdrop at the
// panel's place, with the fields and symbols that lie under the window's
// edits, lists and labels.
#include <QImage>

namespace brv::skingen {

// iLogin: the user and password fields with their symbols, the check box.
QImage PaintLoginPanel(const QImage& backdrop);
// iMenu: the ruby before the balance, the client list field.
QImage PaintMenuPanel(const QImage& backdrop);
// iStartOptions: the title bar ВЫДЕЛЯЕМАЯ ПАМЯТЬ, the memory list field.
QImage PaintOptionsPanel(const QImage& backdrop);
// iInfo: plain glass; the window lays headers, texts and buttons over it.
QImage PaintInfoPanel(const QImage& backdrop);

}  // namespace brv::skingen
