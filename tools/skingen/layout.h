#pragma once
// Where the window puts each picture (the window's own places,
// window/control_places.h, in Qt's types), and the places that only the
// artwork has. The artwork is cut to fit them.
#include <QPoint>
#include <QRect>
#include <QSize>

#include "window/control_places.h"

namespace brv::skingen {

namespace places = window::places;
constexpr QRect Q(const window::Rect& r) { return QRect(r.left, r.top, r.width, r.height); }
constexpr QPoint At(const window::Rect& r) { return QPoint(r.left, r.top); }
constexpr QSize SizeOf(const window::Rect& r) { return QSize(r.width, r.height); }

inline constexpr QSize kCanvasSize = SizeOf(places::iCanvas);

// Panels on the window. The login panel, the menu and the options panel share
// one place; the information panel sits lower and is shorter.
inline constexpr QPoint kTallPanelAt = At(places::kTallPanel);
inline constexpr QSize kTallPanelSize = SizeOf(places::kTallPanel);
inline constexpr QPoint kInfoPanelAt = At(places::jpInfo);
inline constexpr QSize kInfoPanelSize = SizeOf(places::jpInfo);

// On the canvas.
inline constexpr QRect kWaitBox{313, 147, 229, 209};
inline constexpr QRect kWaitAnimation = Q(places::jbaWait);
inline constexpr QRect kCloseTop = Q(places::jiCloseTop);
inline constexpr QRect kMinimize = Q(places::jiMinimize);
inline constexpr QSize kIconSize = SizeOf(places::jiSiteIcon);
inline constexpr QPoint kSiteIconAt = At(places::jiSiteIcon);
inline constexpr QPoint kVkIconAt = At(places::jiVKIcon);
inline constexpr QPoint kScreenshotsIconAt = At(places::jiScreenshotsIcon);
inline constexpr QPoint kOptionsIconAt = At(places::jiOptionsIcon);
// The logo must stay above the panels and left of the title buttons.
inline constexpr QRect kLogoArea{150, 8, 560, 72};

// On the login panel.
inline constexpr QRect kUserEdit = Q(places::jeUser);
inline constexpr QRect kPasswordEdit = Q(places::jePassword);
inline constexpr QRect kPasswordSaveMark = Q(places::scbPasswordSave);
inline constexpr QRect kPasswordSaveLabel = Q(places::jlPasswordSave);
inline constexpr QRect kConnect = Q(places::jiConnect);
inline constexpr QRect kRegister = Q(places::jiRegister);

// On the game menu.
inline constexpr QRect kSkinUpload = Q(places::jiSkinUpload);
inline constexpr QRect kUploadCloak = Q(places::jiUploadCloak);
inline constexpr QRect kBalanceLabel = Q(places::rlBalance);
inline constexpr QRect kStartJvm = Q(places::jiStartJVM);
inline constexpr QRect kServerGroupClickArea = Q(places::lServerGroupPlaceHolder);
inline constexpr QRect kServerGroupFace = Q(places::pServerGroupPlaceHolder);
inline constexpr QRect kServerGroupList = Q(places::cbServerGroup);
inline constexpr QRect kArchitectWarning = Q(places::jlArchitectWarning);

// On the options panel.
inline constexpr QRect kOptionsTitle{15, 17, 333, 41};
inline constexpr QRect kMemoryDesc = Q(places::jlMemoryDesc);
inline constexpr QRect kMemoryHint32 = Q(places::JvLabel2);
inline constexpr QRect kMemoryHint64 = Q(places::JvLabel3);
inline constexpr QRect kMemoryClickArea = Q(places::lMemoryPlaceHolder);
inline constexpr QRect kMemoryFace = Q(places::pMemoryPlaceHolder);
inline constexpr QRect kMemoryList = Q(places::cbMemory);
inline constexpr QRect kApply = Q(places::jiApply);

// On the information panel.
inline constexpr QRect kInfoHeader = Q(places::iInfoHeader);
inline constexpr QRect kInfoText = Q(places::jlInfo);
inline constexpr QRect kProgressFrame = Q(places::sLoad);
inline constexpr QRect kProgressBar = Q(places::jgpbLoad);
inline constexpr QRect kDownloadFileName = Q(places::jlDownloadFileName);
inline constexpr QRect kInfoClose = Q(places::jiInfoClose);
inline constexpr QRect kAnswerYes = Q(places::kAnswerYes);
inline constexpr QRect kAnswerNo = Q(places::kAnswerNo);
inline constexpr QRect kDownloadAnimation = Q(places::jbaWaitDownload);

}  // namespace brv::skingen
