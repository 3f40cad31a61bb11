#pragma once
// The kinds of control the window is made of, as small interfaces that a
// toolkit implements (Qt on Linux, Win32 on Windows). The window's logic sees
// its controls only through these: it shows, hides, moves and fills them, and
// it learns of the user's doing through the handlers it hands over when a
// control is made (see toolkit.h).
//
// Texts are UTF-8 everywhere in these interfaces; the window converts the
// core's Windows-1251 texts before they reach a control. Places are pixels
// relative to the control's parent. A control belongs to the window's thread:
// nothing here may be called from another thread.
#include <cstdint>
#include <optional>
#include <string>

#include "window/geometry.h"

namespace brv::window {

// What every control offers.
class Control {
 public:
  virtual ~Control() = default;
  virtual void SetVisible(bool shown) = 0;
  // The control's own visibility flag, whatever its parents show.
  virtual bool Visible() const = 0;
  // Moves the control; its size stays.
  virtual void Move(int left, int top) = 0;
  virtual Rect Place() const = 0;

  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
};

// A container without a look of its own (jpLogin, jpMenu, jpInfo,
// jpStartOptions): its background is the picture laid into it. Its children
// move and hide with it.
class Panel : public Control {};

// A static picture of the skin. The toolkit loads the picture named at the
// control's making; the window only copies one picture into another.
class Picture : public Control {
 public:
  // Shows the picture that source holds (the screen switch's headers).
  virtual void ShowPictureOf(const Picture& source) = 0;
};

// A picture that acts as a button: it shows its hover picture while the
// pointer is over it and, when it has one, its pressed picture while a button
// is held on it; a click is a left press and release inside it (the second
// press of a double-click is no click of its own, but it is a press of the
// mouse: the mouse-down handler runs for it too). It never takes the focus.
class ImageButton : public Control {};

// Text on a transparent background with a one-pixel silver shadow (RGB 192,
// 192, 192) one pixel right and below. Without word wrap the label's width
// follows its text (plus one pixel for the shadow); with it the box stays.
class ShadowLabel : public Control {
 public:
  virtual void SetText(const std::string& utf8) = 0;
  virtual std::string Text() const = 0;
};

// A transparent area without text that only catches clicks (as above) or the
// pressing of a button.
class ClickArea : public Control {};

// A flat white box with a caption, left-aligned and vertically centred: the
// face over a drop-down list. A click on it is a click as above.
class PlainPanel : public Control {
 public:
  virtual void SetCaption(const std::string& utf8) = 0;
  virtual std::string Caption() const = 0;
};

// Where the window's drawing of a list entry goes (the toolkit's canvas for
// one entry). Rectangles are the entry's own coordinates as the toolkit
// gives them; text is drawn in the list's font from the box's top left, on
// one line, clipped to the box.
class EntryCanvas {
 public:
  virtual ~EntryCanvas() = default;
  virtual void Fill(const Rect& box, Colour colour) = 0;
  virtual void DrawText(const Rect& box, const std::string& utf8, Colour colour) = 0;
  // The system's dotted focus rectangle along the box's edge.
  virtual void DrawFocusRect(const Rect& box) = 0;
};

// How an entry is to be drawn.
struct EntryState {
  bool selected = false;  // the highlighted entry of the dropped-down list
  bool editPart = false;  // drawn in the list's closed part
  bool focused = false;   // the entry has the focus
};

// A drop-down list whose entries the window draws (through the drawing
// handler given at its making, for the dropped-down entries and the closed
// part alike). Its closed part lies under a plain panel; the list is seen
// only while it is dropped down.
class OwnerDrawnList : public Control {
 public:
  virtual void Clear() = 0;
  virtual void AddEntry(const std::string& utf8) = 0;
  virtual int Count() const = 0;
  virtual std::string EntryText(int index) const = 0;
  // -1: no entry is selected.
  virtual int SelectedIndex() const = 0;
  virtual void Select(int index) = 0;
  // Drops the list down with its top-left corner at topLeft (window
  // coordinates), as wide as the closed part, one entry height per entry. A
  // list already dropped down stays as it is. Returns at once: the choice
  // comes later through the change handler.
  virtual void DropDown(Point topLeft) = 0;
};

// A one-line text field of the skin's edit look. The length limit counts
// characters (not bytes); a masked edit shows each character as the mask.
// Enter does nothing; there is no context menu. Tab and Shift+Tab move the
// keyboard focus to the next and the previous edit of the same panel.
class Edit : public Control {
 public:
  virtual void SetText(const std::string& utf8) = 0;
  virtual std::string Text() const = 0;
  // Gives the edit the keyboard focus: what the user types goes into it,
  // also after the window has been inactive and is active again.
  virtual void Focus() = 0;
};

// A smooth bar: the position's share of the maximum, drawn in the bar colour
// on the track colour. Values are byte counts (64-bit); a position above the
// maximum shows a full bar, a maximum of 0 an empty one.
class ProgressBar : public Control {
 public:
  virtual void SetMaximum(std::int64_t maximum) = 0;
  virtual void SetPosition(std::int64_t position) = 0;
  virtual std::int64_t Maximum() const = 0;
  virtual std::int64_t Position() const = 0;
};

// A small looping animation over the frames of an image list, forward, one
// frame per interval, for as long as it exists; showing or hiding it changes
// only its visibility.
class FrameAnimation : public Control {};

// A rectangle outline (the frame around the progress bar).
class Shape : public Control {};

// A timer of the window: its ticks come on the window's thread, the first
// one interval after Start (never earlier when it is precise), then every
// interval until Stop, or only once when it is one-shot. Start on a running
// timer starts its interval anew.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool Active() const = 0;
};

// An open-file dialog: modal to the window, with its title and file filter,
// for one existing file.
class FileDialog {
 public:
  virtual ~FileDialog() = default;
  // Lets the user pick a file, starting in startFolder (a native path). The
  // chosen file's full path as the platform's file layer takes it (Linux: the
  // file system's bytes; Windows: UTF-8), or nothing when cancelled.
  virtual std::optional<std::string> Execute(const std::string& startFolder) = 0;
};

}  // namespace brv::window
