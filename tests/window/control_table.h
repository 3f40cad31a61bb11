#pragma once
// The window's controls as its control table makes them: name, parent, kind,
// place and whether each is shown at first, and the controls whose
// mouse-down moves the window. The window's rules are checked against it
// over the fake toolkit (tests/window/controls_test.cpp), and each toolkit's
// realisation of it in that toolkit's own tests.
#include <set>
#include <string>

#include "window/geometry.h"
#include "window/panel_home.h"

namespace brv::test {

enum class ControlKind { Picture, ImageButton, Label, ClickArea, Panel, Edit, List, PlainPanel, Animation, Progress, Shape };

struct ControlRow {
  const char* name;
  const char* parent;  // "frmBrindlevaleLauncher": the window itself
  ControlKind kind;
  window::Rect place;
  bool shownAtStart;
};

inline constexpr const char* kWindowName = "frmBrindlevaleLauncher";

inline const ControlRow kControlTable[] = {
    {"iCanvas", kWindowName, ControlKind::Picture, {0, 0, 854, 480}, true},
    {"lDragFormPlace", kWindowName, ControlKind::ClickArea, {0, 0, 854, 480}, true},
    {"jiCloseTop", kWindowName, ControlKind::ImageButton, {798, 11, 47, 46}, true},
    {"jiMinimize", kWindowName, ControlKind::ImageButton, {751, 11, 47, 46}, true},
    {"jiSiteIcon", kWindowName, ControlKind::ImageButton, {12, 347, 104, 117}, false},
    {"jiVKIcon", kWindowName, ControlKind::ImageButton, {116, 347, 104, 117}, false},
    {"jiOptionsIcon", kWindowName, ControlKind::ImageButton, {736, 347, 104, 117}, false},
    {"jiScreenshotsIcon", kWindowName, ControlKind::ImageButton, {632, 347, 104, 117}, false},
    {"iBadLoginHeader", kWindowName, ControlKind::Picture, {0, 0, 333, 41}, false},
    {"iBanHeader", kWindowName, ControlKind::Picture, {0, 0, 333, 41}, false},
    {"iInitErrorHeader", kWindowName, ControlKind::Picture, {0, 0, 333, 41}, false},
    {"iLoadHeader", kWindowName, ControlKind::Picture, {0, 0, 333, 41}, false},
    {"iDisconnectHeader", kWindowName, ControlKind::Picture, {0, 0, 333, 41}, false},
    {"jbaWait", kWindowName, ControlKind::Animation, {385, 261, 83, 28}, false},
    {"jpLogin", kWindowName, ControlKind::Panel, {window::kPanelHome.x, window::kPanelHome.y, 363, 359}, false},
    {"jpMenu", kWindowName, ControlKind::Panel, {window::kPanelHome.x, window::kPanelHome.y, 363, 359}, false},
    {"jpInfo", kWindowName, ControlKind::Panel, {247, 127, 363, 263}, false},
    {"jpStartOptions", kWindowName, ControlKind::Panel, {window::kPanelHome.x, window::kPanelHome.y, 363, 359}, false},
    {"iLogin", "jpLogin", ControlKind::Picture, {0, 0, 363, 359}, true},
    {"jiConnect", "jpLogin", ControlKind::ImageButton, {51, 213, 259, 45}, true},
    {"jiRegister", "jpLogin", ControlKind::ImageButton, {51, 275, 259, 45}, true},
    {"jlPasswordSave", "jpLogin", ControlKind::Label, {84, 171, 140, 19}, true},
    {"scbPasswordSave", "jpLogin", ControlKind::Picture, {52, 170, 22, 23}, true},
    {"lSavePasswordPlaceHolder", "jpLogin", ControlKind::ClickArea, {51, 169, 177, 24}, true},
    {"jeUser", "jpLogin", ControlKind::Edit, {101, 48, 200, 29}, true},
    {"jePassword", "jpLogin", ControlKind::Edit, {101, 113, 200, 29}, true},
    {"iMenu", "jpMenu", ControlKind::Picture, {0, 0, 363, 359}, true},
    {"rlBalance", "jpMenu", ControlKind::Label, {87, 172, 64, 19}, true},
    {"jiStartJVM", "jpMenu", ControlKind::ImageButton, {53, 213, 259, 45}, true},
    {"jiSkinUpload", "jpMenu", ControlKind::ImageButton, {52, 40, 259, 45}, true},
    {"jiUploadCloak", "jpMenu", ControlKind::ImageButton, {52, 104, 259, 45}, true},
    {"lServerGroupPlaceHolder", "jpMenu", ControlKind::ClickArea, {52, 276, 261, 43}, true},
    {"jlArchitectWarning", "jpMenu", ControlKind::Label, {9, 326, 346, 20}, false},
    {"cbServerGroup", "jpMenu", ControlKind::List, {56, 290, 213, 28}, true},
    {"pServerGroupPlaceHolder", "jpMenu", ControlKind::PlainPanel, {60, 278, 209, 40}, true},
    {"iInfo", "jpInfo", ControlKind::Picture, {0, 0, 363, 263}, true},
    {"jlDownloadFileName", "jpInfo", ControlKind::Label, {33, 201, 295, 29}, false},
    {"jlInfo", "jpInfo", ControlKind::Label, {32, 77, 299, 103}, false},
    {"iInfoHeader", "jpInfo", ControlKind::Picture, {15, 17, 333, 41}, false},
    {"jiInfoClose", "jpInfo", ControlKind::ImageButton, {53, 188, 259, 45}, false},
    {"sLoad", "jpInfo", ControlKind::Shape, {36, 164, 290, 26}, true},
    {"jiDownloadYes", "jpInfo", ControlKind::ImageButton, {61, 188, 114, 45}, false},
    {"jiDownloadNo", "jpInfo", ControlKind::ImageButton, {189, 188, 114, 45}, false},
    {"jiBadLoginYes", "jpInfo", ControlKind::ImageButton, {61, 188, 114, 45}, false},
    {"jiBadLoginNo", "jpInfo", ControlKind::ImageButton, {189, 188, 114, 45}, false},
    {"jbaWaitDownload", "jpInfo", ControlKind::Animation, {140, 220, 83, 28}, true},
    {"jlDownloadProgress", "jpInfo", ControlKind::Label, {10, 241, 343, 15}, false},
    {"jgpbLoad", "jpInfo", ControlKind::Progress, {37, 165, 288, 24}, true},
    {"iStartOptions", "jpStartOptions", ControlKind::Picture, {0, 0, 363, 359}, true},
    {"jiApply", "jpStartOptions", ControlKind::ImageButton, {53, 276, 259, 45}, true},
    {"jlMemoryDesc", "jpStartOptions", ControlKind::Label, {43, 67, 278, 34}, true},
    {"JvLabel2", "jpStartOptions", ControlKind::Label, {43, 112, 281, 44}, true},
    {"JvLabel3", "jpStartOptions", ControlKind::Label, {43, 161, 281, 44}, true},
    {"lMemoryPlaceHolder", "jpStartOptions", ControlKind::ClickArea, {52, 213, 261, 43}, true},
    {"cbMemory", "jpStartOptions", ControlKind::List, {56, 228, 213, 28}, true},
    {"pMemoryPlaceHolder", "jpStartOptions", ControlKind::PlainPanel, {58, 216, 211, 40}, true},
};

// The controls that have a window of their own in the desktop toolkits and
// so lie above the pictures, labels and shapes of their parent.
inline bool IsWindowed(ControlKind kind) {
  return kind == ControlKind::Panel || kind == ControlKind::Edit || kind == ControlKind::List ||
         kind == ControlKind::PlainPanel || kind == ControlKind::Progress;
}

// The controls whose mouse-down moves the window: the background area and
// every background picture, label, shape and progress bar, with the five
// header holders.
inline const std::set<std::string> kDraggingControls = {
    "lDragFormPlace", "iLogin", "jlPasswordSave", "iMenu", "rlBalance", "jlArchitectWarning", "iInfo",
    "jlDownloadFileName", "jlInfo", "iInfoHeader", "sLoad", "jgpbLoad", "jlDownloadProgress", "iStartOptions",
    "jlMemoryDesc", "JvLabel2", "JvLabel3", "iBadLoginHeader", "iBanHeader", "iInitErrorHeader", "iLoadHeader",
    "iDisconnectHeader"};

// The window's timers as it makes them; none runs before the first showing.
struct TimerRow {
  const char* name;
  int interval;  // milliseconds
  bool oneShot;
  bool precise;
};

inline const TimerRow kTimerTable[] = {{"tAnimation", 100, true, true},
                                       {"tBalance", 3000, false, true},
                                       {"tIcons", 100, true, true},
                                       {"ttPC", 5000, false, true},
                                       {"tProgressFrame", 25, false, false}};

// The labels in the skin's caption font (bold, 15 pixels) and their colours.
struct LabelColourRow {
  const char* name;
  window::Colour colour;
};

inline const LabelColourRow kLabelColours[] = {
    {"jlPasswordSave", {75, 75, 75}},    {"rlBalance", {75, 75, 75}},    {"jlArchitectWarning", {191, 0, 0}},
    {"jlInfo", {61, 60, 56}},            {"jlDownloadFileName", {61, 60, 56}}, {"jlMemoryDesc", {61, 60, 56}},
    {"JvLabel2", {61, 60, 56}},          {"JvLabel3", {61, 60, 56}}};

}  // namespace brv::test
