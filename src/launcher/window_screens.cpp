// The screen switch of the information panel.
#include <QCoreApplication>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "launcher/frame_animation.h"
#include "launcher/frame_shape.h"
#include "launcher/image_button.h"
#include "launcher/picture.h"
#include "launcher/progress_bar.h"
#include "launcher/shadow_label.h"
#include "launcher/window.h"

namespace brv::launcher {

void TfrmBrindlevaleLauncher::ShowScreen(LauncherScreen state) {
  // OnWindowThread makes a calling worker wait until the switch is done; Guarded sits inside it,
  // so an exception is handled on the window's thread.
  OnWindowThread([this, state] { Guarded([&] { ShowScreenNumber(static_cast<int>(state)); }); });
}

void TfrmBrindlevaleLauncher::RepaintNow() {
  repaint();
  // Pending events run here, so click and timer handlers may execute before RepaintNow returns.
  QCoreApplication::processEvents();
}

void TfrmBrindlevaleLauncher::ShowScreenNumber(int state) {
  // Everything is hidden first, so the code below only needs to show what the new screen uses.
  for (QWidget* control : {static_cast<QWidget*>(iInfoHeader), static_cast<QWidget*>(jlInfo),
                           static_cast<QWidget*>(jiBadLoginYes), static_cast<QWidget*>(jiBadLoginNo),
                           static_cast<QWidget*>(jiDownloadYes), static_cast<QWidget*>(jiDownloadNo),
                           static_cast<QWidget*>(jiInfoClose), static_cast<QWidget*>(jgpbLoad),
                           static_cast<QWidget*>(sLoad), jpMenu, jpLogin, jpStartOptions,
                           static_cast<QWidget*>(jlDownloadFileName)})
    control->hide();
  jpInfo->move(247, 127);
  // Must precede the notice lookup, which uses the number as an index. The controls are already
  // hidden by now.
  if (state < 1 || state > 6) {
    EndNow();
    return;
  }
  const auto screen = static_cast<LauncherScreen>(state);

  // Out of sight rather than hidden: the progress handler alone decides
  // whether the busy indicator shows.
  if (screen == ScreenLoading)
    jbaWaitDownload->move(140, 220);
  else
    jbaWaitDownload->move(jbaWaitDownload->x(), screen == ScreenNoConnection ? -8000 : -800);

  RepaintNow();
  if (screen == ScreenOutdated) {
    QCoreApplication::processEvents();
    // tBalanceTimer ends an outdated launcher while this is false; setting it keeps the question
    // on screen.
    outdatedQuestionShown_ = true;
  }
  if (screen == ScreenLoading) {
    // ShowLoginPanel shows these icons again.
    for (ImageButton* icon : {jiSiteIcon, jiVKIcon, jiScreenshotsIcon, jiOptionsIcon}) icon->hide();
  }

  const Picture* header = nullptr;
  // Each state that passes the range check needs a case here, as header is dereferenced without a
  // null test.
  switch (screen) {
    case ScreenBadLogin: header = iBadLoginHeader; break;
    case ScreenBanned: header = iBanHeader; break;
    case ScreenNoConnection: header = iDisconnectHeader; break;
    case ScreenInitError: header = iInitErrorHeader; break;
    case ScreenLoading:
    case ScreenOutdated: header = iLoadHeader; break;
  }
  iInfoHeader->SetImage(header->Image());
  // States count from 1 and notices from 0: state 1 reads notices[0], state 6 reads notices[5].
  const std::string& notice = deployment_.notices[static_cast<std::size_t>(state - 1)];
  jlInfo->SetText(QString::fromStdString(codec::Cp1251ToUtf8(codec::DecodeText(notice))));

  iInfoHeader->show();
  jlInfo->show();
  switch (screen) {
    case ScreenBadLogin:
      jiBadLoginYes->show();
      jiBadLoginNo->show();
      break;
    case ScreenBanned:
    case ScreenNoConnection:
    case ScreenInitError:
      jiInfoClose->show();
      break;
    case ScreenLoading:
      jgpbLoad->SetPosition(0);
      jgpbLoad->show();
      sLoad->show();
      jlDownloadFileName->show();
      break;
    case ScreenOutdated:
      jiDownloadYes->show();
      jiDownloadNo->show();
      break;
  }
  // Shown last, so a hidden panel appears with its header, text and buttons already in place.
  jpInfo->show();
}

}  // namespace brv::launcher
