#pragma once
// The current local date and time as the user's regional settings write them.
#include <string>

namespace brv::platform {

// The date in the user's short date form and the time in the long time form
// ("31.01.2024", "13:45:07" under Russian settings). On Linux the LC_TIME
// locale of the environment decides (LC_ALL, LC_TIME, LANG; the C locale when
// the named one is missing), on Windows the user's regional settings. The
// clock is read once for each of the two.
std::string LocalDateText();
std::string LocalTimeText();

}  // namespace brv::platform
