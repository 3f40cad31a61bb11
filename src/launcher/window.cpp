#include "launcher/window.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "launcher/frame_animation.h"
#include "launcher/skin.h"
#include "launcher/window_drag.h"

namespace brv::launcher {

TfrmBrindlevaleLauncher::TfrmBrindlevaleLauncher(WindowSetup setup)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      setup_(CompletedSetup(std::move(setup))),
      deployment_(*setup_.deployment) {
  setObjectName(QStringLiteral("frmBrindlevaleLauncher"));
  setFixedSize(854, 480);
  setAttribute(Qt::WA_QuitOnClose, false);
  const QString domain = QString::fromStdString(codec::Cp1251ToUtf8(codec::DecodeText(deployment_.domain)));
  caption_ = QStringLiteral("Лаунчер игрового проекта ") + domain;
  // The task bar names the launcher by the application title, the domain.
  setWindowTitle(domain);
  setWindowIcon(ProgramIcon());
  drag_ = new WindowDrag(this);

  BuildWindow();
  BuildTimers();
  ConnectHandlers();
  FormCreate();
}

TfrmBrindlevaleLauncher::~TfrmBrindlevaleLauncher() = default;

void TfrmBrindlevaleLauncher::FormCreate() {
  Guarded([this] { NetworkIntegrityCheck(); });
  // The cursors are loaded once and given to the controls by their numbers.
  const QCursor cursors[] = {LoadSkinCursor(SkinCursor::Drag), LoadSkinCursor(SkinCursor::Text),
                             LoadSkinCursor(SkinCursor::Link)};
  for (const auto& [control, number] : cursorNumbers_)
    control->setCursor(cursors[number - static_cast<int>(SkinCursor::Drag)]);
  jbaWait->hide();
}

void TfrmBrindlevaleLauncher::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (formShown_) return;
  formShown_ = true;
  if (const QScreen* shown = screen()) move(shown->geometry().center() - rect().center());
  FormShow();
}

void TfrmBrindlevaleLauncher::closeEvent(QCloseEvent*) {
  // The window is never closed and opened again: closing it ends the launcher.
  EndNow();
}

bool TfrmBrindlevaleLauncher::eventFilter(QObject* watched, QEvent* event) {
  // A click into jeUser saves the settings, as a change does.
  if (watched == jeUser && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && jeUser->rect().contains(mouse->position().toPoint())) jeUserChange();
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmBrindlevaleLauncher::ComeForward() {
  if (isHidden()) return;
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

}  // namespace brv::launcher
