#pragma once
// What the window's logic needs from a toolkit: the window itself with its
// own operations (WindowSystem) and the making of its controls (Toolkit).
// A toolkit translates: it draws controls, delivers the user's doing to the
// handlers given here and carries out the window's operations. Every rule of
// what is shown when, where and with which text stays with the window's
// logic; the designs below hand the toolkit the values the logic decided.
//
// Texts are UTF-8. The designs' names are the controls' names (jpLogin,
// iCanvas...); a toolkit may label its controls with them and names the
// skin's pictures after them.
#include <functional>
#include <string>
#include <vector>

#include "window/controls.h"
#include "window/geometry.h"

namespace brv::window {

// The three cursors of the skin, by the numbers the controls use: the
// dragging arrow, the text cursor of the edits and the hand of every button,
// click area, list and plain panel.
enum class SkinCursor { Drag = 336, Text = 337, Link = 338 };

// The skin's fonts: Arial (drawn with its metric twin where there is no
// Arial), 19 pixels for the edits; bold, 15 pixels for labels, plain panels
// and lists; plain, 11 pixels for the long line of the whole update's
// progress. Sizes are pixels: the window is never scaled.
enum class SkinFont { Edit, Caption, Small };

enum class TextAlignment { Left, Centre };

// What every control is made with.
struct ControlDesign {
  std::string name;
  Rect place;         // relative to the parent
  bool shown = true;  // at creation
  SkinCursor cursor = SkinCursor::Drag;
  // A mouse button (any) went down on the control; empty: the control takes
  // no notice. A control with this handler keeps the press to itself.
  std::function<void()> onMouseDown;
};

// A static picture. art: the skin's picture of that name (JPEG), or its
// bitmap (the check mark, 24-bit) when bitmap is set; empty: none yet.
struct PictureDesign : ControlDesign {
  std::string art;
  bool bitmap = false;
  bool centred = false;  // drawn centred in its box instead of at the top left
};

// An image button: the skin's pictures art, art + "_hover" and, with
// pressedPicture, art + "_pressed".
struct ImageButtonDesign : ControlDesign {
  std::string art;
  bool pressedPicture = false;
  std::function<void()> onClick;
};

struct LabelDesign : ControlDesign {
  std::string text;
  Colour colour;
  bool wordWrap = false;
  TextAlignment alignment = TextAlignment::Left;
  SkinFont font = SkinFont::Caption;
};

struct ClickAreaDesign : ControlDesign {
  std::function<void()> onClick;
};

struct PlainPanelDesign : ControlDesign {
  std::string caption;
  Colour background;
  Colour textColour;
  SkinFont font = SkinFont::Caption;
  std::function<void()> onClick;
};

struct ListDesign : ControlDesign {
  int entryHeight = 22;
  std::vector<std::string> entries;
  SkinFont font = SkinFont::Caption;
  // Draws one entry (dropped down or in the closed part) on the canvas.
  std::function<void(EntryCanvas& canvas, const Rect& box, const std::string& text, EntryState state)> drawEntry;
  // The user chose an entry (also the one already selected); the index is
  // the list's selection by then. Never called for the window's own Select.
  std::function<void(int index)> onChange;
};

struct EditDesign : ControlDesign {
  int maxLength = 0;       // characters
  std::string mask;        // the character shown for each one; empty: none
  Colour textColour;
  Colour background;
  Colour selection;        // the marked text's background (its text: white)
  SkinFont font = SkinFont::Edit;
  std::function<void()> onChange;  // every change of the text, the window's own included
  std::function<void()> onClick;   // a left click inside the edit
};

struct ProgressBarDesign : ControlDesign {
  Colour bar;
  Colour track;
};

struct AnimationDesign : ControlDesign {
  std::string frames;  // the image list: the skin's bitmaps frames + "_0", "_1"... up to the first missing
  int frameIntervalMs = 0;
};

struct ShapeDesign : ControlDesign {
  Colour border;
  int penWidth = 1;
};

struct TimerDesign {
  std::string name;
  int intervalMs = 0;
  bool oneShot = false;
  // Never a tick before the interval has passed (a coarse timer of some
  // toolkits may fire a few percent early).
  bool precise = false;
  std::function<void()> onTick;
};

struct FileDialogDesign {
  std::string name;
  std::string title;
  std::string filter;  // "description|pattern", more pairs joined by "|"
};

// The window itself: a borderless window without caption bar or frame,
// never scaled with the screen, whose controls the Toolkit below makes; the
// skin covers all of it.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // The task bar's title of the window.
  virtual void SetTitle(const std::string& utf8) = 0;
  // The size of the window's inside, fixed: the user cannot change it.
  virtual void SetClientSize(int width, int height) = 0;
  // The screen the window appears on, in the screen's pixels.
  virtual Rect ScreenArea() const = 0;
  // Puts the window's top left corner there; before the first showing, so
  // that the window appears there and knows where it is.
  virtual void PlaceAt(Point topLeft) = 0;
  virtual void Show() = 0;
  // Hidden, not closed: a hidden window keeps its timers.
  virtual void Hide() = 0;
  virtual bool Hidden() const = 0;
  virtual void Minimise() = 0;
  // Restores a minimised window, shows it, raises it to the top and makes it
  // the active window (a second start of the launcher).
  virtual void ComeForward() = 0;
  // The window itself takes the keyboard focus: what is typed goes into no
  // control.
  virtual void TakeKeyboardFocus() = 0;
  // Paints the whole window at once (not at the next turn of the event loop).
  virtual void RepaintNow() = 0;
  // Handles the window's pending events and returns: for a caller that goes
  // on with long work on the window's thread.
  virtual void ProcessPendingEvents() = 0;
  // Hands the moving of the window to the window system, which moves it with
  // the pointer until the button is released (called at a mouse-down).
  virtual void StartSystemMove() = 0;
  // A modal message box over the window: title, text (lines separated by
  // "\n"), the information icon and one OK button; returns when it is closed.
  // On the window's thread only.
  virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
  // The user asked the window system to close the window (for example with a
  // key of the desktop); the window's logic decides what follows.
  virtual void SetCloseHandler(std::function<void()> onClose) = 0;

  // Whether the caller runs on the window's thread.
  virtual bool OnWindowThread() const = 0;
  // Runs action on the window's thread. From the window's thread it runs at
  // once; from another thread the caller waits until the window's thread has
  // run it (the window's thread runs it among its events).
  virtual void RunAndWait(const std::function<void()>& action) = 0;

  // The user's pictures folder as the desktop names it (native path; it may
  // not exist), or empty.
  virtual std::string PicturesFolder() const = 0;
};

// Makes the window's controls. parent: a panel made here, or nullptr for the
// window itself. Controls are made in the order of the window's control
// table, and a later control lies above an earlier one of the same parent.
// The toolkit owns what it makes; it all lives as long as the toolkit.
class Toolkit {
 public:
  virtual ~Toolkit() = default;
  virtual WindowSystem& Window() = 0;

  virtual Panel& AddPanel(const ControlDesign& design) = 0;  // on the window
  virtual Picture& AddPicture(Panel* parent, const PictureDesign& design) = 0;
  virtual ImageButton& AddImageButton(Panel* parent, const ImageButtonDesign& design) = 0;
  virtual ShadowLabel& AddLabel(Panel* parent, const LabelDesign& design) = 0;
  virtual ClickArea& AddClickArea(Panel* parent, const ClickAreaDesign& design) = 0;
  virtual PlainPanel& AddPlainPanel(Panel* parent, const PlainPanelDesign& design) = 0;
  virtual OwnerDrawnList& AddList(Panel* parent, const ListDesign& design) = 0;
  virtual Edit& AddEdit(Panel* parent, const EditDesign& design) = 0;
  virtual ProgressBar& AddProgressBar(Panel* parent, const ProgressBarDesign& design) = 0;
  virtual FrameAnimation& AddAnimation(Panel* parent, const AnimationDesign& design) = 0;
  virtual Shape& AddShape(Panel* parent, const ShapeDesign& design) = 0;
  virtual Timer& AddTimer(const TimerDesign& design) = 0;
  virtual FileDialog& AddFileDialog(const FileDialogDesign& design) = 0;
};

}  // namespace brv::window
