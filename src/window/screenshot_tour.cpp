#include "window/screenshot_tour.h"

#include "platform/word_size.h"
#include "storage/memory_choice.h"
#include "window/screenshot_pass.h"

namespace brv::window {

WindowSetup QuietSetup(const std::chrono::steady_clock::time_point& now) {
  WindowSetup setup;
  setup.endProgram = [] {};
  setup.openLink = [](const std::string&, const std::string&) {};
  setup.playSound = [](std::string_view) {};
  setup.clock = [&now] { return now; };
  return setup;
}

void TakeScreenshotTour(TfrmBrindlevaleLauncher& window, TourCamera& camera,
                        std::chrono::steady_clock::time_point& now, TourPictures pictures) {
  const bool oneSet = pictures == TourPictures::kOneSet;
  const std::string wordSizeName = oneSet || platform::Is64BitWindows() ? "" : "-32-bit";
  const auto dropDown = [&window](OwnerDrawnList& list, const Panel& panel) {
    list.DropDown(window.DropPlaceOf(list, panel));
  };

  window.Show();
  window.tAnimation->Stop();  // no service here
  camera.Take("01-start", nullptr);

  // The login panel takes the keyboard as it appears: into the password when
  // the name is known, else into the name. The Linux set shows it before the
  // name is typed in.
  if (oneSet) window.ShowLoginPanel();
  window.jeUser->SetText("Игрок");
  window.jePassword->SetText("пароль");
  if (!oneSet) window.ShowLoginPanel();
  window.scbPasswordSave->Show();
  camera.Take("02-login", nullptr);
  window.scbPasswordSave->Hide();
  window.jeUser->SetText("");
  window.jePassword->SetText("");
  window.ShowLoginPanel();
  camera.Take("03-login-empty", nullptr);

  for (Panel* panel : {window.jpLogin, window.jpMenu, window.jpInfo, window.jpStartOptions}) panel->Hide();
  camera.Take("04-waiting", nullptr);

  window.ShowBalanceAndMenu("Ваш баланс: 150 руб.");
  camera.Take("05-menu", nullptr);
  // "Doreda [1.7.10]", chosen in the client list: on 32-bit Windows the menu
  // recommends 64-bit Windows.
  dropDown(*window.cbServerGroup, *window.jpMenu);
  camera.ChooseEntry(*window.cbServerGroup, 2);
  if (oneSet) {  // shown as on 32-bit Windows
    window.jlArchitectWarning->Show();
    camera.Take("06-menu-64-bit-warning", nullptr);
    window.jlArchitectWarning->Hide();
  } else {
    camera.Take("06-menu-doreda" + wordSizeName, nullptr);
  }
  dropDown(*window.cbServerGroup, *window.jpMenu);
  camera.Take("07-menu-client-list", window.cbServerGroup);
  camera.CloseDropped(*window.cbServerGroup);

  // The options icon fills the memory list with what this system offers.
  camera.PressAndLeave(*window.jiOptionsIcon);
  if (oneSet) {  // the choice that 64-bit Windows suggests
    dropDown(*window.cbMemory, *window.jpStartOptions);
    camera.ChooseEntry(*window.cbMemory, storage::DefaultMemoryChoice(true));
  }
  camera.Take("08-options", nullptr);
  dropDown(*window.cbMemory, *window.jpStartOptions);
  camera.Take("09-options-memory-list" + wordSizeName, window.cbMemory);
  camera.CloseDropped(*window.cbMemory);

  const char* const stateNames[] = {"bad-login", "banned", "no-connection", "init-error", "loading", "outdated"};
  for (int state = 1; state <= 6; ++state) {
    window.ShowScreen(static_cast<LauncherScreen>(state));
    camera.Take("1" + std::to_string(state - 1) + "-screen-" + stateNames[state - 1], nullptr);
  }

  window.ShowScreen(ScreenLoading);
  window.DownloadFileName().Set("minecraft.jar");
  window.IdHTTPDownloadFileWorkBegin(1000);
  window.IdHTTPDownloadFileWork(420);
  camera.Take("16-loading-file", nullptr);
  window.DownloadFileName().Set("config\\forge.cfg");
  window.IdHTTPDownloadFileWork(870);
  camera.Take("17-loading-settings", nullptr);
  window.ShowScreen(ScreenLoading);
  ReportScreenshotPass(window, now);
  camera.LetProgressFramesPass();
  camera.Take("18-loading-pass", nullptr);
}

}  // namespace brv::window
