#include "tests/window/fake_toolkit.h"

#include <algorithm>

namespace brv::test {

FakeToolkit::FakeToolkit() : windowThread_(std::this_thread::get_id()) {}

int FakeToolkit::OperationCount(const std::string& operation) const {
  return static_cast<int>(std::count(operations.begin(), operations.end(), operation));
}

bool FakeToolkit::Shown(const std::string& name) {
  const std::string& parent = parents_.at(name);
  return controls_.at(name)->Visible() && (parent.empty() || controls_.at(parent)->Visible());
}

void FakeToolkit::PressMouse(const std::string& name) {
  if (const auto& onMouseDown = specs_.at(name).onMouseDown) onMouseDown();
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
  if (OnWindowThread()) {
    action();
    return;
  }
  bool done = false;
  std::unique_lock lock(mutex_);
  handedOver_.emplace_back(&action, &done);
  ran_.wait(lock, [&] { return done; });
}

void FakeToolkit::Pump() {
  for (;;) {
    std::pair<const std::function<void()>*, bool*> next;
    {
      const std::lock_guard lock(mutex_);
      if (handedOver_.empty()) return;
      next = handedOver_.front();
      handedOver_.pop_front();
    }
    (*next.first)();
    {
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
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string FakeToolkit::NameOf(const window::Panel* panel) const {
  if (!panel) return "";
  return dynamic_cast<const FakePanel&>(*panel).name;
}

template <class Fake, class Spec>
Fake& FakeToolkit::Keep(window::Panel* parent, const Spec& spec) {
  auto made = std::make_unique<Fake>(spec, NameOf(parent));
  Fake& kept = *made;
  controls_[spec.name] = made.get();
  parents_[spec.name] = NameOf(parent);
  specs_[spec.name] = spec;
  order_.push_back(spec.name);
  owned_.push_back(std::move(made));
  return kept;
}

window::Panel& FakeToolkit::AddPanel(const window::ControlSpec& spec) { return Keep<FakePanel>(nullptr, spec); }
window::Picture& FakeToolkit::AddPicture(window::Panel* parent, const window::PictureSpec& spec) {
  return Keep<FakePicture>(parent, spec);
}
window::ImageButton& FakeToolkit::AddImageButton(window::Panel* parent, const window::ImageButtonSpec& spec) {
  return Keep<FakeImageButton>(parent, spec);
}
window::ShadowLabel& FakeToolkit::AddLabel(window::Panel* parent, const window::LabelSpec& spec) {
  return Keep<FakeLabel>(parent, spec);
}
window::ClickArea& FakeToolkit::AddClickArea(window::Panel* parent, const window::ClickAreaSpec& spec) {
  return Keep<FakeClickArea>(parent, spec);
}
window::PlainPanel& FakeToolkit::AddPlainPanel(window::Panel* parent, const window::PlainPanelSpec& spec) {
  return Keep<FakePlainPanel>(parent, spec);
}
window::OwnerDrawnList& FakeToolkit::AddList(window::Panel* parent, const window::ListSpec& spec) {
  return Keep<FakeList>(parent, spec);
}
window::Edit& FakeToolkit::AddEdit(window::Panel* parent, const window::EditSpec& spec) {
  return Keep<FakeEdit>(parent, spec);
}
window::ProgressBar& FakeToolkit::AddProgressBar(window::Panel* parent, const window::ProgressBarSpec& spec) {
  return Keep<FakeProgressBar>(parent, spec);
}
window::FrameAnimation& FakeToolkit::AddAnimation(window::Panel* parent, const window::AnimationSpec& spec) {
  return Keep<FakeAnimation>(parent, spec);
}
window::Shape& FakeToolkit::AddShape(window::Panel* parent, const window::ShapeSpec& spec) {
  return Keep<FakeShape>(parent, spec);
}

window::Timer& FakeToolkit::AddTimer(const window::TimerSpec& spec) {
  auto& timer = timers_[spec.name];
  timer = std::make_unique<FakeTimer>(spec);
  return *timer;
}

window::FileDialog& FakeToolkit::AddFileDialog(const window::FileDialogSpec& spec) {
  auto& dialog = dialogs_[spec.name];
  dialog = std::make_unique<FakeFileDialog>(spec);
  return *dialog;
}

}  // namespace brv::test
