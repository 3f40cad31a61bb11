#include "window/window.h"

#include <stdexcept>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "platform/file_system.h"
#include "platform/home_folder.h"

namespace brv::window {

// The parameter is moved into setup_, so deployment_ has to refer into setup_, not into the
// parameter.
TfrmBrindlevaleLauncher::TfrmBrindlevaleLauncher(Toolkit& toolkit, WindowSetup setup)
    : toolkit_(toolkit),
      system_(toolkit.Window()),
      setup_(CompletedSetup(std::move(setup))),
      deployment_(*setup_.deployment) {
  const std::string domain = codec::Cp1251ToUtf8(codec::DecodeText(deployment_.domain));
  caption_ = "Лаунчер игрового проекта " + domain;
  // The task bar names the launcher by the application title, the domain.
  system_.SetTitle(domain);
  system_.SetClientSize(kWidth, kHeight);
  system_.SetCloseHandler([this] { FormClose(); });
  BuildWindow();
  BuildTimers();
  FormCreate();
}

TfrmBrindlevaleLauncher::~TfrmBrindlevaleLauncher() = default;

void TfrmBrindlevaleLauncher::Show() {
  if (!formShown_) {
    // Centred on its screen when first shown.
    const Rect screen = system_.ScreenArea();
    system_.PlaceAt({screen.left + (screen.width - kWidth) / 2, screen.top + (screen.height - kHeight) / 2});
  }
  system_.Show();
  if (formShown_) return;
  // Set before FormShow, so that a Show called from within it does not run it again.
  formShown_ = true;
  FormShow();
}

void TfrmBrindlevaleLauncher::FormClose() {
  // The window is never closed and opened again: closing it ends the launcher.
  EndNow();
}

void TfrmBrindlevaleLauncher::DragFormMouseDown() { system_.StartSystemMove(); }

void TfrmBrindlevaleLauncher::ComeForward() {
  // The system's ComeForward would also show a hidden window.
  if (system_.Hidden()) return;
  system_.ComeForward();
}

// Adds the panel's and the list's offsets into window coordinates: panel top 20, list top 30 and
// height 22 give y 72.
Point TfrmBrindlevaleLauncher::DropPlaceOf(const OwnerDrawnList& list, const Panel& panel) const {
  const Rect at = list.Place();
  const Rect in = panel.Place();
  return {in.left + at.left, in.top + at.Bottom()};
}

std::string TfrmBrindlevaleLauncher::UploadStartFolder() const {
  const std::string pictures = system_.PicturesFolder();
  if (!pictures.empty() && platform::IsFolder(pictures)) return pictures;
  try {
    return platform::UserHomeFolder();
  } catch (const std::runtime_error&) {
    return "";  // the dialog's own choice
  }
}

}  // namespace brv::window
