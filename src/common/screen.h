#pragma once
// The six states of the window's information panel. The numbers are the
// launcher's own: the window's screen switch ends the program for any other.
namespace brv {

enum class LauncherScreen {
  BadLogin = 1,      // the service rejected the user name or the password
  Banned = 2,        // the service reports a ban
  NoConnection = 3,  // a request to the web service or a download failed
  InitError = 4,     // the machine identity is incomplete at start-up
  Loading = 5,       // a game start is under way
  Outdated = 6,      // the launcher is not the current version
};

inline constexpr LauncherScreen ScreenBadLogin = LauncherScreen::BadLogin;
inline constexpr LauncherScreen ScreenBanned = LauncherScreen::Banned;
inline constexpr LauncherScreen ScreenNoConnection = LauncherScreen::NoConnection;
inline constexpr LauncherScreen ScreenInitError = LauncherScreen::InitError;
inline constexpr LauncherScreen ScreenLoading = LauncherScreen::Loading;
inline constexpr LauncherScreen ScreenOutdated = LauncherScreen::Outdated;

}  // namespace brv
