// The screenshot tour over the fake toolkit: the pictures it names are the
// committed ones (docs/screenshots/ for the Linux set, docs/screenshots/windows/
// from a 64-bit and a 32-bit run), and each shows the state its name says.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "tests/support/scoped_env.h"
#include "tests/window/window_fixture.h"
#include "window/screenshot_tour.h"

namespace brv::test {
namespace {

namespace fs = std::filesystem;

// What a picture showed of the states that differ between the sets.
struct PictureState {
  bool warning = false;  // the recommendation of a 64-bit Windows
  std::string focusedEdit;
  std::string memoryFace;
  int memoryEntries = 0;
  bool listDropped = false;  // the list handed over as dropped down is
};

// Takes no picture: writes down what each would show, and plays the user
// on the fake controls.
class RecordingCamera : public window::TourCamera {
 public:
  explicit RecordingCamera(FakeToolkit& kit) : kit_(kit) {}

  void Take(const std::string& name, window::OwnerDrawnList* dropped) override {
    names.push_back(name);
    PictureState& shown = pictures[name];
    shown.warning = kit_.Shown("jlArchitectWarning");
    shown.focusedEdit = kit_.focusedEdit;
    shown.memoryFace = kit_.Get<FakePlainPanel>("pMemoryPlaceHolder").Caption();
    shown.memoryEntries = kit_.Get<FakeList>("cbMemory").Count();
    shown.listDropped = dropped != nullptr && static_cast<FakeList*>(dropped)->droppedAt.has_value();
  }
  void CloseDropped(window::OwnerDrawnList& list) override { static_cast<FakeList&>(list).droppedAt.reset(); }
  void ChooseEntry(window::OwnerDrawnList& list, int entry) override {
    auto& fake = static_cast<FakeList&>(list);
    EXPECT_TRUE(fake.droppedAt.has_value()) << fake.name << ": a click needs the list dropped down";
    EXPECT_LT(entry, fake.Count()) << fake.name;
    fake.Choose(entry);
  }
  void PressAndLeave(window::ImageButton& button) override { static_cast<FakeImageButton&>(button).PressMouse(); }

  std::vector<std::string> names;  // in the order taken
  std::map<std::string, PictureState> pictures;

 private:
  FakeToolkit& kit_;
};

// The PNG files of a committed folder (not of its sub-folders), without ".png".
std::set<std::string> CommittedPictures(const std::string& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(BRV_SOURCE_DIR) / folder))
    if (entry.is_regular_file() && entry.path().extension() == ".png") names.insert(entry.path().stem().string());
  return names;
}

bool Is32BitName(const std::string& name) { return name.ends_with("-32-bit"); }

class ScreenshotTourTest : public FakeWindowTest {
 protected:
  void TearDown() override {
    SetEnv("ProgramFiles(x86)", std::nullopt);
    FakeWindowTest::TearDown();
  }

  // The tour of a new window as the Windows of that word size.
  RecordingCamera Tour(window::TourPictures set, bool is64Bit) {
    SetEnv("ProgramFiles(x86)", is64Bit ? "C:\\Program Files (x86)" : "  ");
    window::TfrmBrindlevaleLauncher& shown = MakeWindow();
    RecordingCamera camera(kit());
    auto now = std::chrono::steady_clock::now();
    window::TakeScreenshotTour(shown, camera, now, set);
    return camera;
  }
};

// The names follow one another in the order of their numbers, once each.
void ExpectInOrder(const std::vector<std::string>& names) {
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST_F(ScreenshotTourTest, TheLinuxSetIsTheCommittedOneAndShowsTheRecommendationAndTwoGigabytes) {
  const RecordingCamera camera = Tour(window::TourPictures::kOneSet, true);
  ExpectInOrder(camera.names);
  EXPECT_EQ(std::set<std::string>(camera.names.begin(), camera.names.end()), CommittedPictures("docs/screenshots"));

  const std::map<std::string, PictureState>& at = camera.pictures;
  EXPECT_EQ(at.at("02-login").focusedEdit, "jeUser") << "the panel appeared before the name was typed in";
  EXPECT_EQ(at.at("03-login-empty").focusedEdit, "jeUser");
  EXPECT_TRUE(at.at("06-menu-64-bit-warning").warning);
  EXPECT_FALSE(at.at("07-menu-client-list").warning);
  EXPECT_TRUE(at.at("07-menu-client-list").listDropped);
  EXPECT_EQ(at.at("08-options").memoryFace, " Память: 2 Гигабайта");
  EXPECT_EQ(at.at("09-options-memory-list").memoryEntries, 6);
  EXPECT_TRUE(at.at("09-options-memory-list").listDropped);
}

TEST_F(ScreenshotTourTest, TheWindowsSetIsTheCommittedOneFromBothWordSizes) {
  // scripts/screenshots-windows keeps every picture of 64-bit Windows and
  // those of 32-bit Windows named "...-32-bit".
  const RecordingCamera wide = Tour(window::TourPictures::kThisWindows, true);
  const RecordingCamera narrow = Tour(window::TourPictures::kThisWindows, false);
  ExpectInOrder(wide.names);
  ExpectInOrder(narrow.names);
  EXPECT_EQ(std::count_if(wide.names.begin(), wide.names.end(), Is32BitName), 0);
  std::set<std::string> kept(wide.names.begin(), wide.names.end());
  std::copy_if(narrow.names.begin(), narrow.names.end(), std::inserter(kept, kept.end()), Is32BitName);
  EXPECT_EQ(kept, CommittedPictures("docs/screenshots/windows"));
  for (const std::string& name : narrow.names)
    EXPECT_TRUE(Is32BitName(name) || wide.pictures.contains(name)) << name << " is dropped on 32-bit Windows";

  struct Case {
    const char* what;
    const RecordingCamera& camera;
    const char* chosenClient;
    bool warning;
    const char* memoryList;
    int memoryEntries;
  };
  const Case cases[] = {
      {"64-bit", wide, "06-menu-doreda", false, "09-options-memory-list", 6},
      {"32-bit", narrow, "06-menu-doreda-32-bit", true, "09-options-memory-list-32-bit", 3},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const std::map<std::string, PictureState>& at = test.camera.pictures;
    EXPECT_EQ(at.at("02-login").focusedEdit, "jePassword") << "the panel appeared over a known name";
    EXPECT_EQ(at.at("03-login-empty").focusedEdit, "jeUser");
    EXPECT_EQ(at.at(test.chosenClient).warning, test.warning);
    EXPECT_TRUE(at.at("07-menu-client-list").listDropped);
    EXPECT_EQ(at.at("08-options").memoryFace, " Память: 768 Мегабайт") << "the window's own choice";
    EXPECT_EQ(at.at(test.memoryList).memoryEntries, test.memoryEntries);
    EXPECT_TRUE(at.at(test.memoryList).listDropped);
  }
}

}  // namespace
}  // namespace brv::test
