#pragma once
// A panel of the window (window::Panel): a plain widget that holds its
// controls. Deliberately without a meta-object of its own, so that it is a
// plain QWidget to Qt.
#include <QWidget>

#include "launcher/qt_control.h"

namespace brv::launcher {

class Panel : public QtControl<window::Panel> {
 public:
  using QtControl::QtControl;
};

}  // namespace brv::launcher
