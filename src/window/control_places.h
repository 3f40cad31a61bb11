#pragma once
// Where the window makes its controls: pixels relative to the parent (the
// window or a panel). The window is built from these places, and the skin's
// painter cuts its pictures to them, so both read them here.
#include "window/geometry.h"
#include "window/panel_home.h"

namespace brv::window::places {

// On the window.
inline constexpr Rect iCanvas{0, 0, 854, 480};
inline constexpr Rect jiCloseTop{798, 11, 47, 46};
inline constexpr Rect jiMinimize{751, 11, 47, 46};
inline constexpr Rect jiSiteIcon{12, 347, 104, 117};
inline constexpr Rect jiVKIcon{116, 347, 104, 117};
inline constexpr Rect jiScreenshotsIcon{632, 347, 104, 117};
inline constexpr Rect jiOptionsIcon{736, 347, 104, 117};
inline constexpr Rect jbaWait{385, 261, 83, 28};
// The hidden header pictures that the screens copy into iInfoHeader.
inline constexpr Rect kHeaderPicture{0, 0, 333, 41};
// The login panel, the game menu and the options panel share their home;
// the information panel sits lower and is shorter.
inline constexpr Rect kTallPanel{kPanelHome.x, kPanelHome.y, 363, 359};
inline constexpr Rect jpInfo{247, 127, 363, 263};

// On the login panel.
inline constexpr Rect jeUser{101, 48, 200, 29};
inline constexpr Rect jePassword{101, 113, 200, 29};
inline constexpr Rect scbPasswordSave{52, 170, 22, 23};
inline constexpr Rect jlPasswordSave{84, 171, 140, 19};
inline constexpr Rect lSavePasswordPlaceHolder{51, 169, 177, 24};
inline constexpr Rect jiConnect{51, 213, 259, 45};
inline constexpr Rect jiRegister{51, 275, 259, 45};

// On the game menu.
inline constexpr Rect jiSkinUpload{52, 40, 259, 45};
inline constexpr Rect jiUploadCloak{52, 104, 259, 45};
inline constexpr Rect rlBalance{87, 172, 64, 19};
inline constexpr Rect jiStartJVM{53, 213, 259, 45};
inline constexpr Rect lServerGroupPlaceHolder{52, 276, 261, 43};
inline constexpr Rect pServerGroupPlaceHolder{60, 278, 209, 40};
inline constexpr Rect cbServerGroup{56, 290, 213, 28};
inline constexpr Rect jlArchitectWarning{9, 326, 346, 20};

// On the options panel.
inline constexpr Rect jlMemoryDesc{43, 67, 278, 34};
inline constexpr Rect JvLabel2{43, 112, 281, 44};
inline constexpr Rect JvLabel3{43, 161, 281, 44};
inline constexpr Rect lMemoryPlaceHolder{52, 213, 261, 43};
inline constexpr Rect pMemoryPlaceHolder{58, 216, 211, 40};
inline constexpr Rect cbMemory{56, 228, 213, 28};
inline constexpr Rect jiApply{53, 276, 259, 45};

// On the information panel. The two answers of each question lie in the
// same two places.
inline constexpr Rect iInfoHeader{15, 17, 333, 41};
inline constexpr Rect jlInfo{32, 77, 299, 103};
inline constexpr Rect sLoad{36, 164, 290, 26};
inline constexpr Rect jgpbLoad{37, 165, 288, 24};
inline constexpr Rect jlDownloadFileName{33, 201, 295, 29};
inline constexpr Rect jiInfoClose{53, 188, 259, 45};
inline constexpr Rect kAnswerYes{61, 188, 114, 45};
inline constexpr Rect kAnswerNo{189, 188, 114, 45};
inline constexpr Rect jbaWaitDownload{140, 220, 83, 28};
inline constexpr Rect jlDownloadProgress{10, 241, 343, 15};

// A panel's own picture covers the whole panel.
constexpr Rect WholeOf(const Rect& panel) { return {0, 0, panel.width, panel.height}; }

}  // namespace brv::window::places
