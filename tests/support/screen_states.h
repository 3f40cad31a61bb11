#pragma once
// What each of the six notice states shows on the information panel: one
// table for the tests of the window's logic and of the Qt window.
#include <set>
#include <string>

namespace brv::test {

// The information panel's controls that a state may show.
inline const char* const kInfoControls[] = {"iInfoHeader",   "jlInfo",       "jiBadLoginYes", "jiBadLoginNo",
                                            "jiDownloadYes", "jiDownloadNo", "jiInfoClose",   "jgpbLoad",
                                            "sLoad",         "jlDownloadFileName"};

struct ScreenState {
  int state;
  const char* header;
  std::set<std::string> shown;  // besides iInfoHeader and jlInfo
  int animationTop;
};

inline const ScreenState kStates[] = {
    {1, "iBadLoginHeader", {"jiBadLoginYes", "jiBadLoginNo"}, -800},
    {2, "iBanHeader", {"jiInfoClose"}, -800},
    {3, "iDisconnectHeader", {"jiInfoClose"}, -8000},
    {4, "iInitErrorHeader", {"jiInfoClose"}, -800},
    {5, "iLoadHeader", {"jgpbLoad", "sLoad", "jlDownloadFileName"}, 220},
    {6, "iLoadHeader", {"jiDownloadYes", "jiDownloadNo"}, -800},
};

}  // namespace brv::test
