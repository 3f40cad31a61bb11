#include "platform/sound.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <vector>

#include "platform/linux/sound_player.h"
#include "platform/wave.h"
#include "tests/storage/storage_support.h"

namespace brv::platform {
namespace {

using namespace std::chrono_literals;

std::uint32_t At32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t At16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::string TagAt(std::span<const std::uint8_t> b, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

TEST(ClickSound, IsTheWaveFileTheWindowExpects) {
  const auto click = FindWaveResource("CLICK");
  ASSERT_TRUE(click.has_value());
  const auto bytes = *click;
  ASSERT_EQ(bytes.size(), 17940u);
  EXPECT_EQ(TagAt(bytes, 0), "RIFF");
  EXPECT_EQ(At32(bytes, 4), 17940u - 8);
  EXPECT_EQ(TagAt(bytes, 8), "WAVE");
  EXPECT_EQ(TagAt(bytes, 12), "fmt ");
  EXPECT_EQ(At32(bytes, 16), 16u);
  EXPECT_EQ(At16(bytes, 20), 1u);       // PCM
  EXPECT_EQ(At16(bytes, 22), 2u);       // channels
  EXPECT_EQ(At32(bytes, 24), 16000u);   // samples per second
  EXPECT_EQ(At32(bytes, 28), 64000u);   // bytes per second
  EXPECT_EQ(At16(bytes, 32), 4u);       // bytes per frame
  EXPECT_EQ(At16(bytes, 34), 16u);      // bits per sample
  EXPECT_EQ(TagAt(bytes, 36), "data");
  EXPECT_EQ(At32(bytes, 40), 17896u);

  const auto sound = ParseWave(bytes);
  ASSERT_TRUE(sound.has_value());
  EXPECT_EQ(sound->format, (WaveFormat{1, 2, 16000, 64000, 4, 16}));
  EXPECT_EQ(sound->data.size(), 17896u);
  EXPECT_EQ(sound->data.data(), bytes.data() + 44);

  // A click: loud at once, never clipped, silent long before the end.
  const auto sample = [&](std::size_t frame) { return static_cast<std::int16_t>(At16(sound->data, frame * 4)); };
  int peak = 0;
  for (std::size_t frame = 0; frame < 800; ++frame) peak = std::max(peak, std::abs(int{sample(frame)}));
  EXPECT_GT(peak, 8000);
  EXPECT_LT(peak, 32767);
  for (std::size_t frame = 2400; frame < 4474; ++frame) ASSERT_EQ(sample(frame), 0) << frame;
  for (std::size_t frame = 0; frame < 4474; ++frame) ASSERT_EQ(At16(sound->data, frame * 4), At16(sound->data, frame * 4 + 2));
}

TEST(ClickSound, NamesAreFoundWithoutRegardToCase) {
  EXPECT_TRUE(FindWaveResource("click").has_value());
  EXPECT_TRUE(FindWaveResource("Click").has_value());
  for (const char* name : {"", "CLICK ", "CLICKS", "CLAP", "cursora"}) EXPECT_FALSE(FindWaveResource(name)) << name;
}

TEST(Wave, DamagedFilesAreRefused) {
  const auto click = *FindWaveResource("CLICK");
  const std::vector<std::uint8_t> good(click.begin(), click.end());
  const auto changed = [&](std::size_t at, std::uint8_t value) {
    auto copy = good;
    copy[at] = value;
    return copy;
  };
  const std::vector<std::uint8_t> cases[] = {
      {},
      std::vector<std::uint8_t>(good.begin(), good.begin() + 43),    // header cut short
      std::vector<std::uint8_t>(good.begin(), good.end() - 1),       // data chunk runs past the end
      changed(0, 'X'),                                               // not RIFF
      changed(8, 'X'),                                               // not WAVE
      changed(20, 3),                                                // not PCM (floating point)
      changed(34, 24),                                               // 24 bits
      changed(22, 0),                                                // no channels
      changed(43, 0xFF),                                             // huge data size
  };
  for (const auto& bytes : cases) EXPECT_FALSE(ParseWave(bytes).has_value()) << bytes.size();
  // Chunks the player does not know are passed over.
  std::vector<std::uint8_t> extra(good.begin(), good.begin() + 36);
  const std::uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};  // odd size, padded
  extra.insert(extra.end(), std::begin(list), std::end(list));
  extra.insert(extra.end(), good.begin() + 36, good.end());
  const auto sound = ParseWave(extra);
  ASSERT_TRUE(sound.has_value());
  EXPECT_EQ(sound->data.size(), 17896u);
}

// An output that records what it is given and can be held inside Write or
// inside opening, so that the tests see what the player does meanwhile.
struct FakeDevice {
  std::mutex mutex;
  std::condition_variable changed;
  int opened = 0;
  int stops = 0;
  std::vector<std::size_t> framesBySound;  // frames written since each open or stop
  bool holdWrites = false;
  bool holdOpen = false;
  bool inWrite = false;
  bool refuse = false;

  void Release() {
    std::lock_guard lock(mutex);
    holdWrites = holdOpen = false;
    changed.notify_all();
  }
  template <class Predicate>
  bool WaitFor(Predicate predicate) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 20s, predicate);
  }
};

class FakeOutput : public SoundOutput {
 public:
  explicit FakeOutput(FakeDevice& device) : device_(device) {}
  long Write(const std::uint8_t*, std::size_t count) override {
    std::unique_lock lock(device_.mutex);
    device_.inWrite = true;
    device_.changed.notify_all();
    device_.changed.wait(lock, [&] { return !device_.holdWrites; });
    device_.inWrite = false;
    device_.framesBySound.back() += count;
    return static_cast<long>(count);
  }
  void Stop() override {
    std::lock_guard lock(device_.mutex);
    ++device_.stops;
    device_.framesBySound.push_back(0);
  }

 private:
  FakeDevice& device_;
};

SoundOutputOpener OpenerFor(FakeDevice& device) {
  return [&device](const WaveFormat&) -> std::unique_ptr<SoundOutput> {
    std::unique_lock lock(device.mutex);
    device.changed.wait(lock, [&] { return !device.holdOpen; });
    ++device.opened;
    if (device.refuse) return nullptr;
    device.framesBySound.push_back(0);
    return std::make_unique<FakeOutput>(device);
  };
}

TEST(SoundPlayer, ANewClickCutsOffTheOneStillPlaying) {
  FakeDevice device;
  const auto click = *FindWaveResource("CLICK");
  SoundPlayer player(OpenerFor(device));
  device.holdWrites = true;
  player.Play(click);
  ASSERT_TRUE(device.WaitFor([&] { return device.inWrite; }));
  // The player is stuck in the device; the caller is not.
  for (int i = 0; i < 20; ++i) player.Play(click);
  device.Release();
  ASSERT_TRUE(player.WaitUntilIdle(20s));
  std::lock_guard lock(device.mutex);
  EXPECT_EQ(device.opened, 1);  // the stream stays open between clicks
  EXPECT_EQ(device.stops, 1);   // the twenty clicks while it was held count as one new click
  ASSERT_EQ(device.framesBySound.size(), 2u);
  EXPECT_LT(device.framesBySound[0], 4474u);  // the first was cut off
  EXPECT_EQ(device.framesBySound[1], 4474u);  // the second played whole
}

TEST(SoundPlayer, NoDeviceIsSilenceAndASlowDeviceNeverHoldsTheCaller) {
  FakeDevice device;
  const auto click = *FindWaveResource("CLICK");
  SoundPlayer player(OpenerFor(device));
  device.refuse = true;
  device.holdOpen = true;
  for (int i = 0; i < 100; ++i) player.Play(click);  // returns while the device is being opened
  device.Release();
  ASSERT_TRUE(player.WaitUntilIdle(20s));
  EXPECT_GE(device.opened, 1);
  EXPECT_LE(device.opened, 2);
  EXPECT_TRUE(device.framesBySound.empty());
  // A damaged sound plays nothing and opens nothing.
  const std::vector<std::uint8_t> junk(100, 7);
  const int opened = device.opened;
  player.Play(junk);
  ASSERT_TRUE(player.WaitUntilIdle(20s));
  EXPECT_EQ(device.opened, opened);
}

// The real player on this machine, and with ALSA given a configuration that
// names no device at all: every call returns, nothing crashes, nothing shows.
TEST(PlayResourceSound, ReturnsWithoutASoundDevice) {
  for (const char* config : {static_cast<const char*>(nullptr), "/nonexistent/alsa.conf"}) {
    const std::string seen = test::InChild({}, [config] {
      if (config != nullptr) setenv("ALSA_CONFIG_PATH", config, 1);
      for (int i = 0; i < 200; ++i) PlayResourceSound(i % 2 == 0 ? "CLICK" : "no such sound");
      std::this_thread::sleep_for(300ms);  // let the player try the device
      for (int i = 0; i < 50; ++i) PlayResourceSound("click");
      return std::string("returned");
    });
    EXPECT_EQ(seen, "returned") << (config ? config : "this machine");
  }
}

// The real ALSA path with a device that writes what it is given into a file:
// the click's sound data reaches the device whole, in its own format.
TEST(PlayResourceSound, TheClickReachesTheSoundDeviceWhole) {
  test::TempDir dir;
  const std::string recorded = dir / "played.raw";
  const std::string config = dir.Write("asound.conf", "pcm.!default {\n  type file\n  slave.pcm { type null }\n"
                                                      "  file \"" + recorded + "\"\n  format \"raw\"\n}\n");
  const std::string seen = test::InChild({}, [&] {
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    PlayResourceSound("CLICK");
    // The click lasts about 0.3 s; the file is complete once the device is closed.
    for (int i = 0; i < 300 && (!std::filesystem::exists(recorded) || std::filesystem::file_size(recorded) < 17896); ++i)
      std::this_thread::sleep_for(10ms);
    return std::string("returned");
  });
  ASSERT_EQ(seen, "returned");
  const auto wave = ParseWave(*FindWaveResource("CLICK"));
  ASSERT_TRUE(wave.has_value());
  EXPECT_EQ(test::ReadFileBytes(recorded), std::string(wave->data.begin(), wave->data.end()));
}

}  // namespace
}  // namespace brv::platform
