#pragma once
// A toolkit without a display for the window's logic: every control is a
// recorder of what it shows, where it lies and what it holds, and the test
// plays the user (clicks, choices, typing) and the timers. The window's
// thread is the thread that made the toolkit; a worker's RunAndWait waits
// until that thread runs Pump().
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "window/toolkit.h"

namespace brv::test {

// The parts every fake control has.
template <class Interface>
class FakeControl : public Interface {
 public:
  // Copies the design's values, so a later change to cursor or onMouseDown here does not reach the
  // design that DesignOf returns.
  FakeControl(const window::ControlDesign& design, std::string parentName)
      : name(design.name), parent(std::move(parentName)), cursor(design.cursor), onMouseDown(design.onMouseDown),
        place_(design.place), visible_(design.shown) {}
  // Changes this control's own flag only. Hiding a panel leaves its children's flags as they are;
  // FakeToolkit::Shown combines the two.
  void SetVisible(bool shown) override { visible_ = shown; }
  bool Visible() const override { return visible_; }
  // Width and height stay as designed.
  void Move(int left, int top) override {
    place_.left = left;
    place_.top = top;
  }
  window::Rect Place() const override { return place_; }
  // The user presses a mouse button on it.
  void PressMouse() {
    // A design may leave the handler out, and calling an empty std::function throws.
    if (onMouseDown) onMouseDown();
  }

  // For a panel this is also the link to its children: FakeToolkit reads it to record their
  // parent.
  std::string name;
  std::string parent;  // "" for the window
  window::SkinCursor cursor;
  std::function<void()> onMouseDown;

 private:
  window::Rect place_;
  bool visible_;
};

// Adds nothing to the common parts, but as a type of its own it lets the toolkit cast a Panel back
// and read its name.
class FakePanel : public FakeControl<window::Panel> {
 public:
  using FakeControl::FakeControl;
};

class FakePicture : public FakeControl<window::Picture> {
 public:
  FakePicture(const window::PictureDesign& design, std::string parentName) : FakeControl(design, std::move(parentName)), art(design.art) {}
  // Takes over the name of the source's current picture once; a later change to the source does
  // not follow. The source must be a fake as well, or the cast throws.
  void ShowPictureOf(const window::Picture& source) override { art = dynamic_cast<const FakePicture&>(source).art; }
  std::string art;  // the skin's picture shown
};

class FakeImageButton : public FakeControl<window::ImageButton> {
 public:
  FakeImageButton(const window::ImageButtonDesign& design, std::string parentName)
      : FakeControl(design, std::move(parentName)), onClick(design.onClick) {}
  // Runs the handler whether or not the button is visible; a test that cares has to check that
  // itself.
  void Click() {
    if (onClick) onClick();
  }
  std::function<void()> onClick;
};

class FakeLabel : public FakeControl<window::ShadowLabel> {
 public:
  FakeLabel(const window::LabelDesign& design, std::string parentName)
      : FakeControl(design, std::move(parentName)), colour(design.colour), font(design.font), text_(design.text) {}
  void SetText(const std::string& utf8) override {
    text_ = utf8;
    shownTexts.push_back(utf8);
  }
  std::string Text() const override { return text_; }
  window::Colour colour;
  window::SkinFont font;
  std::vector<std::string> shownTexts;  // every text set, in order

 private:
  std::string text_;
};

class FakeClickArea : public FakeControl<window::ClickArea> {
 public:
  FakeClickArea(const window::ClickAreaDesign& design, std::string parentName)
      : FakeControl(design, std::move(parentName)), onClick(design.onClick) {}
  void Click() {
    if (onClick) onClick();
  }
  std::function<void()> onClick;
};

class FakePlainPanel : public FakeControl<window::PlainPanel> {
 public:
  FakePlainPanel(const window::PlainPanelDesign& design, std::string parentName)
      : FakeControl(design, std::move(parentName)), onClick(design.onClick), caption_(design.caption) {}
  // Only the latest caption is kept, unlike the texts of a FakeLabel.
  void SetCaption(const std::string& utf8) override { caption_ = utf8; }
  std::string Caption() const override { return caption_; }
  void Click() {
    if (onClick) onClick();
  }
  std::function<void()> onClick;

 private:
  std::string caption_;
};

// Changes made by the program (Clear, AddEntry, Select) never run onChange; only the user's Choose
// does. Window logic that needs the effect of a choice after Select has to bring it about itself.
class FakeList : public FakeControl<window::OwnerDrawnList> {
 public:
  FakeList(const window::ListDesign& design, std::string parentName)
      : FakeControl(design, std::move(parentName)), entryHeight(design.entryHeight), drawEntry(design.drawEntry),
        onChange(design.onChange), entries_(design.entries) {}
  void Clear() override {
    entries_.clear();
    // The old index would otherwise point at an entry that no longer exists.
    selected_ = -1;
  }
  void AddEntry(const std::string& utf8) override { entries_.push_back(utf8); }
  int Count() const override { return static_cast<int>(entries_.size()); }
  std::string EntryText(int index) const override {
    // Any index outside the list gives an empty text, including the -1 of an empty selection, so
    // EntryText(SelectedIndex()) works without a check.
    return index >= 0 && index < Count() ? entries_[static_cast<std::size_t>(index)] : std::string();
  }
  int SelectedIndex() const override { return selected_; }
  // An index outside the list clears the selection: with 3 entries, Select(3) gives -1.
  void Select(int index) override { selected_ = index >= 0 && index < Count() ? index : -1; }
  // Records where the list opened. It counts as open until Choose resets this; Clear and Select
  // leave it open.
  void DropDown(window::Point topLeft) override { droppedAt = topLeft; }
  // The user picks an entry of the dropped-down list.
  void Choose(int index) {
    // The list is closed and the selection stored before the handler runs, so the handler already
    // sees the new state. The index is taken as given, so a test must pass an existing one.
    // Choosing the selected entry again runs the handler again.
    droppedAt.reset();
    selected_ = index;
    if (onChange) onChange(index);
  }

  int entryHeight;
  // Stored but not called by the list itself; a test can call it with a canvas of its own.
  std::function<void(window::EntryCanvas&, const window::Rect&, const std::string&, window::EntryState)> drawEntry;
  std::function<void(int)> onChange;
  std::optional<window::Point> droppedAt;  // while dropped down

 private:
  std::vector<std::string> entries_;
  // -1 means nothing is selected. Entries from the design or from AddEntry don't change that.
  int selected_ = -1;
};

class FakeEdit : public FakeControl<window::Edit> {
 public:
  FakeEdit(const window::EditDesign& design, std::string parentName)
      : FakeControl(design, std::move(parentName)), maxLength(design.maxLength), mask(design.mask), font(design.font),
        onChange(design.onChange), onClick(design.onClick) {}
  void SetText(const std::string& utf8) override {
    if (utf8 == text_) return;
    text_ = utf8;
    if (onChange) onChange();
  }
  std::string Text() const override { return text_; }
  void Focus() override { *focusedEdit = name; }
  void Click() {
    if (onClick) onClick();
  }
  std::string* focusedEdit = nullptr;  // the toolkit's
  int maxLength;
  std::string mask;
  window::SkinFont font;
  std::function<void()> onChange;
  std::function<void()> onClick;

 private:
  std::string text_;
};

class FakeProgressBar : public FakeControl<window::ProgressBar> {
 public:
  FakeProgressBar(const window::ProgressBarDesign& design, std::string parentName)
      : FakeControl(design, std::move(parentName)), bar(design.bar), track(design.track) {}
  // Maximum and position are stored independently and without limits. With a maximum of 100,
  // SetPosition(250) reads back as 250, so a test sees exactly what the window asked for.
  void SetMaximum(std::int64_t maximum) override { maximum_ = maximum; }
  void SetPosition(std::int64_t position) override { position_ = position; }
  std::int64_t Maximum() const override { return maximum_; }
  std::int64_t Position() const override { return position_; }
  window::Colour bar, track;

 private:
  std::int64_t maximum_ = 100;
  std::int64_t position_ = 0;
};

// No frames advance here; a test can check only the design, the place and whether the animation is
// visible.
class FakeAnimation : public FakeControl<window::FrameAnimation> {
 public:
  FakeAnimation(const window::AnimationDesign& design, std::string parentName)
      : FakeControl(design, std::move(parentName)), frames(design.frames), frameIntervalMs(design.frameIntervalMs) {}
  std::string frames;
  int frameIntervalMs;
};

class FakeShape : public FakeControl<window::Shape> {
 public:
  FakeShape(const window::ShapeDesign& design, std::string parentName)
      : FakeControl(design, std::move(parentName)), border(design.border), penWidth(design.penWidth) {}
  window::Colour border;
  int penWidth;
};

class FakeTimer : public window::Timer {
 public:
  explicit FakeTimer(window::TimerDesign made) : design(std::move(made)) {}
  void Start() override { active_ = true; }
  void Stop() override { active_ = false; }
  bool Active() const override { return active_; }
  // The interval has passed: a tick, as the toolkit would give it.
  void Fire() {
    if (design.oneShot) active_ = false;
    design.onTick();
  }
  window::TimerDesign design;

 private:
  bool active_ = false;
};

class FakeFileDialog : public window::FileDialog {
 public:
  explicit FakeFileDialog(window::FileDialogDesign made) : design(std::move(made)) {}
  std::optional<std::string> Execute(const std::string& startFolder) override {
    startFolders.push_back(startFolder);
    return answer;
  }
  window::FileDialogDesign design;
  std::optional<std::string> answer;  // what the user picks; nothing: cancel
  std::vector<std::string> startFolders;
};

class FakeToolkit : public window::Toolkit, public window::WindowSystem {
 public:
  // Has to run on the thread that will later call Pump, because this thread's id is remembered as
  // the window's.
  FakeToolkit();

  // The window's operations, in order ("place 213,272", "show", "hide",
  // "minimise", "come forward", "repaint", "events", "move", "title ...").
  std::vector<std::string> operations;
  std::vector<std::pair<std::string, std::string>> messages;  // title, text
  int messagesOffTheWindowThread = 0;        // message boxes asked for from another thread
  std::function<void()> whileMessageOpen;    // runs while a message box is open
  window::Rect screen{0, 0, 1280, 1024};
  std::string picturesFolder;
  std::string focusedEdit;  // the name of the edit that has the keyboard focus; empty: the window
  int OperationCount(const std::string& operation) const;

  // The controls by name, in making order.
  template <class Fake>
  Fake& Get(const std::string& name) {
    auto* found = dynamic_cast<Fake*>(controls_.at(name));
    if (!found) throw std::runtime_error(name + " is of another kind");
    return *found;
  }
  FakeTimer& GetTimer(const std::string& name) { return *timers_.at(name); }
  FakeFileDialog& GetDialog(const std::string& name) { return *dialogs_.at(name); }
  const std::vector<std::string>& Names() const { return order_; }
  // A control of any kind, and the name of its panel ("" for the window).
  window::Control& ControlNamed(const std::string& name) { return *controls_.at(name); }
  const std::string& ParentOf(const std::string& name) const { return parents_.at(name); }
  // What a control was made with (its name, place, cursor, mouse-down).
  const window::ControlDesign& DesignOf(const std::string& name) const { return designs_.at(name); }
  // The user presses a mouse button on the control.
  void PressMouse(const std::string& name);
  // Shown as far as its own flag and its panel's go.
  bool Shown(const std::string& name);

  // Runs on this (the window's) thread what workers handed over.
  void Pump();
  // Pumps until condition holds; false after timeout.
  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

  // window::WindowSystem
  void SetTitle(const std::string& utf8) override { operations.push_back("title " + utf8); }
  void SetClientSize(int width, int height) override { size = {width, height}; }
  window::Rect ScreenArea() const override { return screen; }
  void PlaceAt(window::Point topLeft) override;
  void Show() override;
  void Hide() override;
  bool Hidden() const override { return hidden_; }
  void Minimise() override;
  void ComeForward() override;
  void TakeKeyboardFocus() override { focusedEdit.clear(); }
  void RepaintNow() override { operations.push_back("repaint"); }
  void ProcessPendingEvents() override { operations.push_back("events"); }
  void StartSystemMove() override { operations.push_back("move"); }
  void ShowMessage(const std::string& title, const std::string& text) override {
    messages.emplace_back(title, text);
    messagesOffTheWindowThread += OnWindowThread() ? 0 : 1;
    if (whileMessageOpen) whileMessageOpen();
  }
  void SetCloseHandler(std::function<void()> onClose) override { close = std::move(onClose); }
  bool OnWindowThread() const override { return std::this_thread::get_id() == windowThread_; }
  void RunAndWait(const std::function<void()>& action) override;
  std::string PicturesFolder() const override { return picturesFolder; }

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

  window::Point size;
  std::function<void()> close;  // what the window system's close request runs

 private:
  // Defined in the .cpp file, which is enough because only the Add functions there use it.
  template <class Fake, class Design>
  Fake& Keep(window::Panel* parent, const Design& design);
  std::string NameOf(const window::Panel* panel) const;

  // Plain pointers into owned_, which keeps the controls alive as long as the toolkit.
  std::map<std::string, window::Control*> controls_;
  std::map<std::string, std::string> parents_;
  std::map<std::string, window::ControlDesign> designs_;
  std::vector<std::unique_ptr<window::Control>> owned_;
  std::vector<std::string> order_;
  std::map<std::string, std::unique_ptr<FakeTimer>> timers_;
  std::map<std::string, std::unique_ptr<FakeFileDialog>> dialogs_;
  // A new window counts as hidden until Show or ComeForward; Minimise does not change this.
  bool hidden_ = true;
  std::thread::id windowThread_;
  // Guards handedOver_ and the flags its entries point to. The log, the messages and the control
  // maps have no lock, so workers should reach them only through an action given to RunAndWait.
  std::mutex mutex_;
  std::condition_variable ran_;
  // Each entry points to an action and a flag that belong to a waiting RunAndWait call. They stay
  // valid only because that call does not return before its flag is set.
  std::deque<std::pair<const std::function<void()>*, bool*>> handedOver_;
};

}  // namespace brv::test
