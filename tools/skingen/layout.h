#pragma once
// Where the window puts each picture: the places of the panels on the window
// and of the controls on their parents. The artwork is cut to fit them.
#include <QPoint>
#include <QRect>
#include <QSize>

#include "window/panel_home.h"

namespace brv::skingen {

inline constexpr QSize kCanvasSize{854, 480};

// Panels on the window. The login panel, the menu and the options panel share
// one place; the information panel sits lower and is shorter.
inline constexpr QPoint kTallPanelAt{window::kPanelHome.x, window::kPanelHome.y};
inline constexpr QSize kTallPanelSize{363, 359};
inline constexpr QPoint kInfoPanelAt{247, 127};
inline constexpr QSize kInfoPanelSize{363, 263};

// On the canvas.
inline constexpr QRect kWaitBox{313, 147, 229, 209};
inline constexpr QRect kWaitAnimation{385, 261, 83, 28};
inline constexpr QRect kCloseTop{798, 11, 47, 46};
inline constexpr QRect kMinimize{751, 11, 47, 46};
inline constexpr QSize kIconSize{104, 117};
inline constexpr QPoint kSiteIconAt{12, 347};
inline constexpr QPoint kVkIconAt{116, 347};
inline constexpr QPoint kScreenshotsIconAt{632, 347};
inline constexpr QPoint kOptionsIconAt{736, 347};
// The logo must stay above the panels and left of the title buttons.
inline constexpr QRect kLogoArea{150, 8, 560, 72};

// On the login panel.
inline constexpr QRect kUserEdit{101, 48, 200, 29};
inline constexpr QRect kPasswordEdit{101, 113, 200, 29};
inline constexpr QRect kPasswordSaveMark{52, 170, 22, 23};
inline constexpr QRect kPasswordSaveLabel{84, 171, 140, 19};
inline constexpr QRect kConnect{51, 213, 259, 45};
inline constexpr QRect kRegister{51, 275, 259, 45};

// On the game menu.
inline constexpr QRect kSkinUpload{52, 40, 259, 45};
inline constexpr QRect kUploadCloak{52, 104, 259, 45};
inline constexpr QRect kBalanceLabel{87, 172, 64, 19};
inline constexpr QRect kStartJvm{53, 213, 259, 45};
inline constexpr QRect kServerGroupClickArea{52, 276, 261, 43};
inline constexpr QRect kServerGroupFace{60, 278, 209, 40};
inline constexpr QRect kServerGroupList{56, 290, 213, 28};
inline constexpr QRect kArchitectWarning{9, 326, 346, 20};

// On the options panel.
inline constexpr QRect kOptionsTitle{15, 17, 333, 41};
inline constexpr QRect kMemoryDesc{43, 67, 278, 34};
inline constexpr QRect kMemoryHint32{43, 112, 281, 44};
inline constexpr QRect kMemoryHint64{43, 161, 281, 44};
inline constexpr QRect kMemoryClickArea{52, 213, 261, 43};
inline constexpr QRect kMemoryFace{58, 216, 211, 40};
inline constexpr QRect kMemoryList{56, 228, 213, 28};
inline constexpr QRect kApply{53, 276, 259, 45};

// On the information panel.
inline constexpr QRect kInfoHeader{15, 17, 333, 41};
inline constexpr QRect kInfoText{32, 77, 299, 103};
inline constexpr QRect kProgressFrame{36, 164, 290, 26};
inline constexpr QRect kProgressBar{37, 165, 288, 24};
inline constexpr QRect kDownloadFileName{33, 201, 295, 29};
inline constexpr QRect kInfoClose{53, 188, 259, 45};
inline constexpr QRect kAnswerYes{61, 188, 114, 45};
inline constexpr QRect kAnswerNo{189, 188, 114, 45};
inline constexpr QRect kDownloadAnimation{140, 220, 83, 28};

}  // namespace brv::skingen
