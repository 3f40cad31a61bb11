#pragma once
// The Win32 toolkit of the launcher's window: the borderless top-level window
// of the window class TfrmBrindlevaleLauncher with the window's own
// operations, and the making of every control of the kinds in this folder.
// It holds no rule of the launcher: the window's logic (window/window.h)
// makes its controls here and tells them what to show.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win32/cross_thread_call.h"
#include "win32/surface.h"
#include "win32/timer.h"
#include "window/toolkit.h"

namespace brv::win32 {

inline constexpr const wchar_t* kWindowClass = L"TfrmBrindlevaleLauncher";

class Win32Window : public Surface, public window::Toolkit, public window::WindowSystem {
 public:
  // Makes the window, hidden. On the thread that runs the message loop, with
  // COM set up (the pictures are decoded by WIC).
  Win32Window();
  ~Win32Window() override;

  // How many moves were handed to the window system.
  int MovesStarted() const { return movesStarted_; }

  // window::WindowSystem
  void SetTitle(const std::string& utf8) override;
  void SetClientSize(int width, int height) override;
  window::Rect ScreenArea() const override;
  void PlaceAt(window::Point topLeft) override;
  void Show() override;
  void Hide() override;
  bool Hidden() const override;
  void Minimise() override;
  void ComeForward() override;
  void TakeKeyboardFocus() override { SetFocus(Handle()); }
  void RepaintNow() override;
  void ProcessPendingEvents() override;
  void StartSystemMove() override;
  void ShowMessage(const std::string& title, const std::string& text) override;
  void SetCloseHandler(std::function<void()> onClose) override { onClose_ = std::move(onClose); }
  bool OnWindowThread() const override { return calls_->OnWindowThread(); }
  void RunAndWait(const std::function<void()>& action) override { calls_->RunAndWait(action); }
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
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  Surface& SurfaceOf(window::Panel* parent);
  HCURSOR CursorOf(window::SkinCursor cursor) const;
  // Keeps what was made for the life of the window.
  template <class Made>
  Made& Keep(std::unique_ptr<Made> made);
  // The window going inactive and active again: the control that had the
  // keyboard focus gets it back (the system's own handling would give it to
  // the window).
  void KeepFocus();
  bool GiveFocusBack();

  HCURSOR cursors_[3] = {};  // the skin's cursors 336, 337 and 338
  std::unique_ptr<TimerHost> timers_;
  std::unique_ptr<CrossThreadCalls> calls_;
  std::vector<std::shared_ptr<void>> made_;
  std::function<void()> onClose_;
  bool shownBefore_ = false;
  int movesStarted_ = 0;
  HWND focusWhileInactive_ = nullptr;
};

}  // namespace brv::win32
