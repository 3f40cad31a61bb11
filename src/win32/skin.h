#pragma once
// The skin carried in the program's resources: pictures named after their
// controls (RCDATA, decoded by WIC), animation frames, the three cursors and
// the program's icon. A missing picture gives nullptr: the control then draws
// nothing; the launcher never fails over its artwork.
#include <windows.h>

#include <string>
#include <vector>

#include "win32/bitmap.h"
#include "window/toolkit.h"

namespace brv::win32 {

// The picture "<name>" of the skin (a JPEG picture, or a bitmap: the check
// mark and the animation frames).
SharedBitmap SkinPicture(const std::string& name);

// The frames "<list>_0", "<list>_1", ... of an image list, up to the first
// one missing.
std::vector<SharedBitmap> SkinFrames(const std::string& list);

// The cursor of that number from the program's cursor resources ("cursora",
// "cursort", "cursorl"), or the nearest system cursor when it is missing.
HCURSOR LoadSkinCursor(window::SkinCursor cursor);

// The program's icon at the size the system uses for it (big: the task bar
// and Alt+Tab; small: the window's own corner), or none.
HICON ProgramIcon(bool big);

}  // namespace brv::win32
