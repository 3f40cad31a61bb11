/*
 * Makes the launcher window once over a fake toolkit and answers lookups from a table of control
 * rectangles in window coordinates. The first ControlPlace call runs MakeTable, which asks
 * ParentOf for each control's panel and adds the panel's offset. Later calls only search that
 * table.
 */
#include "tests/e2e/control_places.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "tests/window/fake_toolkit.h"
#include "window/window.h"

namespace brv::test {
namespace {

// The name of the panel the control lies in ("" for the window), whatever
// kind of control it is.
template <class... Fakes>
std::string ParentOf(FakeToolkit& kit, const std::string& name) {
  // Unset until a kind matches; a set but empty string means the window itself.
  std::optional<std::string> parent;
  const auto tryKind = [&]<class Fake>() {
    if (parent) return;
    try {
      parent = kit.Get<Fake>(name).parent;
    } catch (const std::runtime_error&) {  // another kind
    }
  };
  (tryKind.template operator()<Fakes>(), ...);
  if (!parent) throw std::out_of_range(name + " is of no kind the fake toolkit makes");
  return *parent;
}

std::map<std::string, QRect> MakeTable() {
  FakeToolkit kit;
  // Nothing of the machine: the window is only made, never shown.
  window::WindowSetup setup;
  setup.network.environment = [](const std::string&) { return std::optional<std::string>(); };
  setup.endProgram = [] {};
  setup.openLink = [](const std::string&, const std::string&) {};
  setup.playSound = [](std::string_view) {};
  // Making the window fills kit with its controls, so this comes before Names() is read.
  const window::TfrmBrindlevaleLauncher window(kit, setup);
  std::map<std::string, QRect> table;
  for (const std::string& name : kit.Names()) {
    const window::Rect own = kit.DesignOf(name).place;
    const std::string parent =
        ParentOf<FakePanel, FakePicture, FakeImageButton, FakeLabel, FakeClickArea, FakePlainPanel, FakeList,
                 FakeEdit, FakeProgressBar, FakeAnimation, FakeShape>(kit, name);
    const window::Rect panel = parent.empty() ? window::Rect{} : kit.DesignOf(parent).place;
    // Adds one panel level only: a panel at (100, 50) holding a control at (10, 20) gives (110,
    // 70), with the control's own size.
    table[name] = QRect(panel.left + own.left, panel.top + own.top, own.width, own.height);
  }
  return table;
}

}  // namespace

QRect ControlPlace(const std::string& name) {
  static const std::map<std::string, QRect> kTable = MakeTable();
  const auto found = kTable.find(name);
  if (found == kTable.end()) throw std::out_of_range("the window has no control " + name);
  return found->second;
}

}  // namespace brv::test
