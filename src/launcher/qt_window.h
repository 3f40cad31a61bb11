#pragma once
// The Qt toolkit of the launcher's window: the borderless top-level widget
// (objectName frmBrindlevaleLauncher) with the window's own operations, and
// the making of every control as a Qt widget of the kinds in this folder.
// It holds no rule of the launcher: the window's logic (window/window.h)
// makes its controls here and tells them what to show.
#include <QCursor>
#include <QWidget>
#include <functional>
#include <string>

#include "window/toolkit.h"

namespace brv::launcher {

struct QtWindowOptions {
  // The desktop's own open-file dialogs; false: Qt's, which tests can drive.
  bool nativeFileDialogs = true;
};

class QtWindow : public QWidget, public window::Toolkit, public window::WindowSystem {
  Q_OBJECT
 public:
  explicit QtWindow(QtWindowOptions options = {});
  ~QtWindow() override;

  // How many moves were handed to the window system (tests read it, as the
  // offscreen platform moves nothing).
  int MovesStarted() const { return movesStarted_; }

  // window::WindowSystem
  void SetTitle(const std::string& utf8) override;
  void SetClientSize(int width, int height) override;
  window::Rect ScreenArea() const override;
  void PlaceAt(window::Point topLeft) override;
  void Show() override { show(); }
  void Hide() override { hide(); }
  bool Hidden() const override { return isHidden(); }
  void Minimise() override { showMinimized(); }
  void ComeForward() override;
  void TakeKeyboardFocus() override { setFocus(Qt::OtherFocusReason); }
  void RepaintNow() override { repaint(); }
  void ProcessPendingEvents() override;
  void StartSystemMove() override;
  void ShowMessage(const std::string& title, const std::string& text) override;
  void SetCloseHandler(std::function<void()> onClose) override { onClose_ = std::move(onClose); }
  bool OnWindowThread() const override;
  void RunAndWait(const std::function<void()>& action) override;
  std::string PicturesFolder() const override;

  // window::Toolkit
  window::WindowSystem& Window() override { return *this; }
  window::Panel& AddPanel(const window::ControlDesign& design) override;
  window::Picture& AddPicture(window::Panel* parent, const window::PictureDesign& design) override;
  window::ImageButton& AddImageButton(window::Panel* parent, const window::ImageButtonDesign& design) override;
  window::ShadowLabel& AddLabel(window::Panel* parent, const window::LabelDesign& design) override;
  window::ClickArea& AddClickArea(window::Panel* parent, const window::ClickAreaDesign& design) override;
  window::PlainPanel& AddPlainPanel(window::Panel* parent, const window::PlainPanelDesign& design) override;
  window::OwnerDrawnList& AddList(window::Panel* parent, const window::ListDesign& design) override;
  window::Edit& AddEdit(window::Panel* parent, const window::EditDesign& design) override;
  window::ProgressBar& AddProgressBar(window::Panel* parent, const window::ProgressBarDesign& design) override;
  window::FrameAnimation& AddAnimation(window::Panel* parent, const window::AnimationDesign& design) override;
  window::Shape& AddShape(window::Panel* parent, const window::ShapeDesign& design) override;
  window::Timer& AddTimer(const window::TimerDesign& design) override;
  window::FileDialog& AddFileDialog(const window::FileDialogDesign& design) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* ParentOf(window::Panel* parent);
  // Names, places, shows or hides, gives the cursor and the mouse-down
  // handler to a control just made.
  template <class Control>
  Control& Adopt(Control* control, const window::ControlDesign& design);

  QtWindowOptions options_;
  QCursor cursors_[3];  // the skin's cursors 336, 337 and 338
  std::function<void()> onClose_;
  int movesStarted_ = 0;
};

}  // namespace brv::launcher
