// The screen switch of the information panel.
#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "window/control_places.h"
#include "window/window.h"

namespace brv::window {

void TfrmBrindlevaleLauncher::ShowScreen(LauncherScreen state) {
  // RunAndWait carries the switch to the window's thread and holds the caller until it is done, so
  // ShowScreen can also be called from a worker.
  system_.RunAndWait([this, state] { Guarded([&] { ShowScreenNumber(static_cast<int>(state)); }); });
}

void TfrmBrindlevaleLauncher::ShowScreenNumber(int state) {
  for (Control* control : std::initializer_list<Control*>{
           iInfoHeader, jlInfo, jiBadLoginYes, jiBadLoginNo, jiDownloadYes, jiDownloadNo, jiInfoClose, jgpbLoad,
           sLoad, jpMenu, jpLogin, jpStartOptions, jlDownloadFileName, jlDownloadProgress})
    control->Hide();
  jpInfo->Move(places::jpInfo.left, places::jpInfo.top);
  if (state < 1 || state > 6) {
    EndNow();
    return;
  }
  const auto screen = static_cast<LauncherScreen>(state);

  // Out of sight rather than hidden: the progress handler alone decides
  // whether the busy indicator shows.
  if (screen == ScreenLoading)
    jbaWaitDownload->Move(places::jbaWaitDownload.left, places::jbaWaitDownload.top);
  else
    jbaWaitDownload->Move(jbaWaitDownload->Place().left, screen == ScreenNoConnection ? -8000 : -800);

  system_.RepaintNow();
  system_.ProcessPendingEvents();
  if (screen == ScreenOutdated) {
    system_.ProcessPendingEvents();
    outdatedQuestionShown_ = true;
  }
  if (screen == ScreenLoading) {
    for (ImageButton* icon : {jiSiteIcon, jiVKIcon, jiScreenshotsIcon, jiOptionsIcon}) icon->Hide();
  }

  const Picture* header = nullptr;
  switch (screen) {
    case ScreenBadLogin: header = iBadLoginHeader; break;
    case ScreenBanned: header = iBanHeader; break;
    case ScreenNoConnection: header = iDisconnectHeader; break;
    case ScreenInitError: header = iInitErrorHeader; break;
    case ScreenLoading:
    case ScreenOutdated: header = iLoadHeader; break;
  }
  iInfoHeader->ShowPictureOf(*header);
  const std::string& notice = deployment_.notices[static_cast<std::size_t>(state - 1)];
  jlInfo->SetText(codec::Cp1251ToUtf8(codec::DecodeText(notice)));

  iInfoHeader->Show();
  jlInfo->Show();
  switch (screen) {
    case ScreenBadLogin:
      jiBadLoginYes->Show();
      jiBadLoginNo->Show();
      break;
    case ScreenBanned:
    case ScreenNoConnection:
    case ScreenInitError:
      jiInfoClose->Show();
      break;
    case ScreenLoading:
      jgpbLoad->SetPosition(0);
      jgpbLoad->Show();
      sLoad->Show();
      jlDownloadFileName->Show();
      // The updaters' reports are shown frame by frame from now on.
      tProgressFrame->Start();
      break;
    case ScreenOutdated:
      jiDownloadYes->Show();
      jiDownloadNo->Show();
      break;
  }
  jpInfo->Show();
}

}  // namespace brv::window
