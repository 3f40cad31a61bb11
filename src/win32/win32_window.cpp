#include "win32/win32_window.h"

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/windows/wide_text.h"
#include "win32/click_area.h"
#include "win32/edit.h"
#include "win32/file_dialog.h"
#include "win32/frame_animation.h"
#include "win32/frame_shape.h"
#include "win32/image_button.h"
#include "win32/owner_drawn_list.h"
#include "win32/panel.h"
#include "win32/picture.h"
#include "win32/plain_panel.h"
#include "win32/progress_bar.h"
#include "win32/shadow_label.h"
#include "win32/skin.h"

#ifndef WM_DPICHANGED
// Older SDK headers do not define this message.
#define WM_DPICHANGED 0x02E0
#endif

namespace brv::win32 {
namespace {

using platform::windows::Wide;

// A borderless window without caption bar or frame; the system menu and the
// minimise box let the task bar's button minimise and restore it, and the
// panels are drawn by themselves.
constexpr DWORD kStyle = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = WS_EX_APPWINDOW;
// The system command that moves a window by its caption (SC_MOVE | HTCAPTION).
constexpr WPARAM kMoveByCaption = 0xF012;

}  // namespace

Win32Window::Win32Window() {
  // The window starts without a size, hidden and untitled; SetClientSize, PlaceAt, SetTitle and
  // Show do the rest.
  Create(kWindowClass, kStyle, kExStyle, nullptr, {0, 0, 0, 0}, ProgramIcon(true), ProgramIcon(false));
  for (auto cursor : {window::SkinCursor::Drag, window::SkinCursor::Text, window::SkinCursor::Link})
    cursors_[static_cast<int>(cursor) - static_cast<int>(window::SkinCursor::Drag)] = LoadSkinCursor(cursor);
  SetOwnCursor(CursorOf(window::SkinCursor::Drag));
  // A Timer keeps a reference to this host and uses it in its destructor, so the host must still
  // be there when the destructor empties made_.
  timers_ = std::make_unique<TimerHost>(Handle());
  calls_ = std::make_unique<CrossThreadCalls>(Handle());
}

// The controls go first; the window itself goes with the surface.
Win32Window::~Win32Window() { made_.clear(); }

// The shared_ptr remembers how to destroy a Made whatever element type made_ has. The object
// itself stays in place when the vector grows, so the returned reference holds until made_ is
// cleared.
template <class Made>
Made& Win32Window::Keep(std::unique_ptr<Made> made) {
  Made& kept = *made;
  made_.push_back(std::shared_ptr<Made>(std::move(made)));
  return kept;
}

// Cursors are stored by their distance from Drag, which has index 0; the constructor fills them by
// the same sum.
HCURSOR Win32Window::CursorOf(window::SkinCursor cursor) const {
  return cursors_[static_cast<int>(cursor) - static_cast<int>(window::SkinCursor::Drag)];
}

// No parent means the main window itself. A parent must be a panel made by AddPanel, since the
// cast is not checked.
Surface& Win32Window::SurfaceOf(window::Panel* parent) {
  return parent ? static_cast<Surface&>(*static_cast<Panel*>(parent)) : static_cast<Surface&>(*this);
}

void Win32Window::SetTitle(const std::string& utf8) { SetWindowTextW(Handle(), Wide(utf8).c_str()); }

void Win32Window::SetClientSize(int width, int height) {
  RECT outer{0, 0, width, height};
  // Widens the rectangle by whatever borders the styles call for, so that the client area gets the
  // size asked for. FALSE stands for no menu.
  AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
  SetWindowPos(Handle(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The work area (the screen without the task bar) of the window's monitor.
window::Rect Win32Window::ScreenArea() const {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  // Edges become a size: a work area from x 1920 to 3840 gives left 1920 and width 1920.
  return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

void Win32Window::PlaceAt(window::Point topLeft) {
  SetWindowPos(Handle(), nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::Show() {
  // Only the first showing asks for the foreground; later ones leave that to ComeForward.
  if (!shownBefore_) {
    shownBefore_ = true;
    ShowWindow(Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(Handle());
    return;
  }
  ShowWindow(Handle(), SW_SHOW);
}

void Win32Window::Hide() {
  // A dropped list is closed before the window goes, as it is for minimising, moving, messages and
  // loss of activation.
  OwnerDrawnList::CloseDroppedList();
  ShowWindow(Handle(), SW_HIDE);
}

// A minimised window keeps WS_VISIBLE and so does not count as hidden.
bool Win32Window::Hidden() const { return (GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_VISIBLE) == 0; }

void Win32Window::Minimise() {
  OwnerDrawnList::CloseDroppedList();
  ShowWindow(Handle(), SW_MINIMIZE);
}

void Win32Window::ComeForward() {
  // Restoring comes first, as SW_SHOW alone would leave a minimised window minimised.
  if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
  ShowWindow(Handle(), SW_SHOW);
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(Handle());
}

// Paints at once what is already marked for repainting, child windows included; it marks nothing
// itself.
void Win32Window::RepaintNow() { RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

// Handlers run inside this call, so the caller's state may have changed when it returns. It goes
// on until the queue is empty.
void Win32Window::ProcessPendingEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // For the message loop that waits for it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Releasing the capture makes Surface take the press from the control that started the move, so
// that control gets a Release that is no click. Without it the system's move loop would not get
// the mouse.
void Win32Window::StartSystemMove() {
  ++movesStarted_;
  OwnerDrawnList::CloseDroppedList();
  // The system moves the window with the pointer until the button is released.
  ReleaseCapture();
  // SendMessageW returns only when the move has ended.
  SendMessageW(Handle(), WM_SYSCOMMAND, kMoveByCaption, 0);
}

void Win32Window::ShowMessage(const std::string& title, const std::string& text) {
  OwnerDrawnList::CloseDroppedList();
  // Blocks until the user answers, while messages for this window are still handled.
  MessageBoxW(Handle(), Wide(text).c_str(), Wide(title).c_str(), MB_OK | MB_ICONINFORMATION);
}

std::string Win32Window::PicturesFolder() const {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &path))) folder = platform::windows::Narrow(path);
  // The path has to be freed even after a failure, and a null pointer does no harm here. The
  // folder is then an empty string.
  CoTaskMemFree(path);
  return folder;
}

void Win32Window::KeepFocus() {
  const HWND focus = GetFocus();
  focusWhileInactive_ = focus && IsChild(Handle(), focus) ? focus : nullptr;
}

bool Win32Window::GiveFocusBack() {
  const HWND focus = focusWhileInactive_;
  focusWhileInactive_ = nullptr;
  if (!focus || !IsWindow(focus) || !IsChild(Handle(), focus)) return false;
  SetFocus(focus);
  return true;
}

LRESULT Win32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER: timers_->Elapsed(wParam); return 0;
    case CrossThreadCalls::kMessage: CrossThreadCalls::RunPosted(lParam); return 0;
    case WM_CLOSE:
      if (onClose_) onClose_();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        OwnerDrawnList::CloseDroppedList();
        KeepFocus();
      } else if (!HIWORD(wParam) && GiveFocusBack()) {
        return 0;
      }
      break;
    case WM_DPICHANGED:
      return 0;  // the window keeps its pixels on every screen
    default: break;
  }
  return Surface::HandleMessage(message, wParam, lParam);
}

// A panel is a surface with its own window, so it takes this window's handle as its parent where
// other controls take a surface.
window::Panel& Win32Window::AddPanel(const window::ControlDesign& design) {
  return Keep(std::make_unique<Panel>(Handle(), design, CursorOf(design.cursor)));
}

window::Picture& Win32Window::AddPicture(window::Panel* parent, const window::PictureDesign& design) {
  // An empty art name skips the lookup and gives a picture control without a picture.
  return Keep(std::make_unique<Picture>(SurfaceOf(parent), design, CursorOf(design.cursor),
                                        design.art.empty() ? nullptr : SkinPicture(design.art)));
}

window::ImageButton& Win32Window::AddImageButton(window::Panel* parent, const window::ImageButtonDesign& design) {
  // The art name "play" would load play, play_hover and, if the design has a pressed picture,
  // play_pressed. Any of them may be nullptr.
  ButtonPictures pictures{SkinPicture(design.art), SkinPicture(design.art + "_hover"),
                          design.pressedPicture ? SkinPicture(design.art + "_pressed") : nullptr};
  return Keep(std::make_unique<ImageButton>(SurfaceOf(parent), design, CursorOf(design.cursor), std::move(pictures)));
}

window::ShadowLabel& Win32Window::AddLabel(window::Panel* parent, const window::LabelDesign& design) {
  return Keep(std::make_unique<ShadowLabel>(SurfaceOf(parent), design, CursorOf(design.cursor)));
}

window::ClickArea& Win32Window::AddClickArea(window::Panel* parent, const window::ClickAreaDesign& design) {
  return Keep(std::make_unique<ClickArea>(SurfaceOf(parent), design, CursorOf(design.cursor), design.onClick));
}

window::PlainPanel& Win32Window::AddPlainPanel(window::Panel* parent, const window::PlainPanelDesign& design) {
  return Keep(std::make_unique<PlainPanel>(SurfaceOf(parent), design, CursorOf(design.cursor)));
}

window::OwnerDrawnList& Win32Window::AddList(window::Panel* parent, const window::ListDesign& design) {
  return Keep(std::make_unique<OwnerDrawnList>(SurfaceOf(parent), design, CursorOf(design.cursor)));
}

window::Edit& Win32Window::AddEdit(window::Panel* parent, const window::EditDesign& design) {
  return Keep(std::make_unique<Edit>(SurfaceOf(parent), design, CursorOf(design.cursor)));
}

window::ProgressBar& Win32Window::AddProgressBar(window::Panel* parent, const window::ProgressBarDesign& design) {
  return Keep(std::make_unique<ProgressBar>(SurfaceOf(parent), design, CursorOf(design.cursor)));
}

window::FrameAnimation& Win32Window::AddAnimation(window::Panel* parent, const window::AnimationDesign& design) {
  // The frames are loaded here, and the animation gets the window's timer host along with them.
  return Keep(std::make_unique<FrameAnimation>(SurfaceOf(parent), design, CursorOf(design.cursor), SkinFrames(design.frames),
                                               *timers_));
}

window::Shape& Win32Window::AddShape(window::Panel* parent, const window::ShapeDesign& design) {
  return Keep(std::make_unique<FrameShape>(SurfaceOf(parent), design, CursorOf(design.cursor)));
}

// A timer belongs to no surface, but it is kept in made_ like the controls and ends with them.
window::Timer& Win32Window::AddTimer(const window::TimerDesign& design) {
  return Keep(std::make_unique<Timer>(*timers_, design));
}

window::FileDialog& Win32Window::AddFileDialog(const window::FileDialogDesign& design) {
  return Keep(std::make_unique<FileDialog>(Handle(), design.title, design.filter));
}

}  // namespace brv::win32
