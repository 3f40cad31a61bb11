#pragma once
// A contact sheet of the skin: the window in its main states, put together
// from the written pictures the way the window places them, with the
// window's own texts drawn roughly as it draws them; then every button,
// icon, header, cursor and the program icon side by side.
#include "tools/skingen/cursors.h"

#include <QImage>
#include <QString>

#include <map>
#include <vector>

namespace brv::skingen {

// Every skin picture by its name (iCanvas, jiConnect, jiConnect_hover...).
using Pictures = std::map<QString, QImage>;

// Notice texts of the deployment, shown on the information panel.
struct PreviewTexts {
  QString badLogin;
  QString loading;
};

// Throws when a picture the sheet needs is missing.
QImage PaintPreview(const Pictures& pictures, const std::vector<CursorPicture>& cursors, const QImage& appIcon,
                    const PreviewTexts& texts);

}  // namespace brv::skingen
