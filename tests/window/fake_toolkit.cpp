#include "tests/window/fake_toolkit.h"

#include <algorithm>

namespace brv::test {

FakeToolkit::FakeToolkit() : windowThread_(std::this_thread::get_id()) {}

int FakeToolkit::OperationCount(const std::string& operation) const {
  return static_cast<int>(std::count(operations.begin(), operations.end(), operation));
}

// Looking one level up is enough, because AddPanel makes every panel without a parent. Whether the
// window itself is hidden plays no part.
bool FakeToolkit::Shown(const std::string& name) {
  const std::string& parent = parents_.at(name);
  return controls_.at(name)->Visible() && (parent.empty() || controls_.at(parent)->Visible());
}

// Runs the handler from the stored design, even for a control that is not visible.
void FakeToolkit::PressMouse(const std::string& name) {
  if (const auto& onMouseDown = designs_.at(name).onMouseDown) onMouseDown();
}

void FakeToolkit::PlaceAt(window::Point topLeft) {
  operations.push_back("place " + std::to_string(topLeft.x) + "," + std::to_string(topLeft.y));
}

void FakeToolkit::Show() {
  hidden_ = false;
  operations.push_back("show");
}

void FakeToolkit::Hide() {
  hidden_ = true;
  operations.push_back("hide");
}

void FakeToolkit::Minimise() { operations.push_back("minimise"); }

void FakeToolkit::ComeForward() {
  hidden_ = false;
  operations.push_back("come forward");
}

void FakeToolkit::RunAndWait(const std::function<void()>& action) {
  // Queueing here would block for ever: the thread that has to pump would be the one waiting.
  if (OnWindowThread()) {
    action();
    return;
  }
  bool done = false;
  std::unique_lock lock(mutex_);
  handedOver_.emplace_back(&action, &done);
  // The flag is tested again after each wake-up, since a wake-up may be spurious or meant for
  // another worker.
  ran_.wait(lock, [&] { return done; });
}

void FakeToolkit::Pump() {
  for (;;) {
    std::pair<const std::function<void()>*, bool*> next;
    {
      // The lock covers only the queue, not the action, so workers can hand over more meanwhile.
      // Such late work still runs in this call, which returns only once the queue is empty.
      const std::lock_guard lock(mutex_);
      if (handedOver_.empty()) return;
      next = handedOver_.front();
      handedOver_.pop_front();
    }
    (*next.first)();
    {
      // Set under the lock so that the worker can't miss it between testing the flag and falling
      // asleep. After this block the flag may be gone with the worker's stack frame.
      const std::lock_guard lock(mutex_);
      *next.second = true;
    }
    ran_.notify_all();
  }
}

bool FakeToolkit::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Pump();
    // Tested before the deadline, so even a timeout of 0 pumps and tests once.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string FakeToolkit::NameOf(const window::Panel* panel) const {
  if (!panel) return "";
  return dynamic_cast<const FakePanel&>(*panel).name;
}

// The control lives in owned_, so the returned reference stays valid as more are added. designs_
// keeps only the ControlDesign part of a design. A repeated name would redirect the maps to the
// newer control and appear twice in order_.
template <class Fake, class Design>
Fake& FakeToolkit::Keep(window::Panel* parent, const Design& design) {
  auto made = std::make_unique<Fake>(design, NameOf(parent));
  Fake& kept = *made;
  controls_[design.name] = made.get();
  parents_[design.name] = NameOf(parent);
  designs_[design.name] = design;
  order_.push_back(design.name);
  owned_.push_back(std::move(made));
  return kept;
}

window::Panel& FakeToolkit::AddPanel(const window::ControlDesign& design) { return Keep<FakePanel>(nullptr, design); }
window::Picture& FakeToolkit::AddPicture(window::Panel* parent, const window::PictureDesign& design) {
  return Keep<FakePicture>(parent, design);
}
window::ImageButton& FakeToolkit::AddImageButton(window::Panel* parent, const window::ImageButtonDesign& design) {
  return Keep<FakeImageButton>(parent, design);
}
window::ShadowLabel& FakeToolkit::AddLabel(window::Panel* parent, const window::LabelDesign& design) {
  return Keep<FakeLabel>(parent, design);
}
window::ClickArea& FakeToolkit::AddClickArea(window::Panel* parent, const window::ClickAreaDesign& design) {
  return Keep<FakeClickArea>(parent, design);
}
window::PlainPanel& FakeToolkit::AddPlainPanel(window::Panel* parent, const window::PlainPanelDesign& design) {
  return Keep<FakePlainPanel>(parent, design);
}
window::OwnerDrawnList& FakeToolkit::AddList(window::Panel* parent, const window::ListDesign& design) {
  return Keep<FakeList>(parent, design);
}
window::Edit& FakeToolkit::AddEdit(window::Panel* parent, const window::EditDesign& design) {
  FakeEdit& edit = Keep<FakeEdit>(parent, design);
  edit.focusedEdit = &focusedEdit;
  return edit;
}
window::ProgressBar& FakeToolkit::AddProgressBar(window::Panel* parent, const window::ProgressBarDesign& design) {
  return Keep<FakeProgressBar>(parent, design);
}
window::FrameAnimation& FakeToolkit::AddAnimation(window::Panel* parent, const window::AnimationDesign& design) {
  return Keep<FakeAnimation>(parent, design);
}
window::Shape& FakeToolkit::AddShape(window::Panel* parent, const window::ShapeDesign& design) {
  return Keep<FakeShape>(parent, design);
}

// Timers are no controls and don't appear in Names(). A second timer of the same name destroys the
// first, and references to that one end with it.
window::Timer& FakeToolkit::AddTimer(const window::TimerDesign& design) {
  auto& timer = timers_[design.name];
  timer = std::make_unique<FakeTimer>(design);
  return *timer;
}

window::FileDialog& FakeToolkit::AddFileDialog(const window::FileDialogDesign& design) {
  auto& dialog = dialogs_[design.name];
  dialog = std::make_unique<FakeFileDialog>(design);
  return *dialog;
}

}  // namespace brv::test
