// The committed skin against what the window expects of it: every picture of
// its control's size and format, no pixel of the window's transparent colour
// key, and every picture that lies on another one blending into it at its
// edges, as the window decodes them (libjpeg).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/rgb_jpeg.h"
#include "window/panel_home.h"

namespace {

using brv::window::kPanelHome;

const std::string kAssets = std::string(BRV_SOURCE_DIR) + "/assets/";

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows top down

  std::array<int, 3> At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

Picture DecodeJpeg(const std::string& path, J_DCT_METHOD method = JDCT_ISLOW) {
  brv::jpeg::RgbPicture decoded;
  std::string message;
  if (!brv::jpeg::DecodeRgb(ReadAll(path), method, decoded, message)) {
    ADD_FAILURE() << path << " does not decode: " << message;
    return {};
  }
  return {decoded.width, decoded.height, std::move(decoded.rgb)};
}

std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
  return value;
}

// A bottom-up, uncompressed 24-bit bitmap; any other kind fails the test.
Picture DecodeBitmap(const std::string& path) {
  const std::string bytes = ReadAll(path);
  Picture picture;
  if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) {
    ADD_FAILURE() << path << " is not a bitmap";
    return picture;
  }
  EXPECT_EQ(Little(bytes, 28, 2), 24u) << path << ": bits a pixel";
  EXPECT_EQ(Little(bytes, 30, 4), 0u) << path << ": compression";
  picture.width = static_cast<int>(Little(bytes, 18, 4));
  picture.height = static_cast<int>(Little(bytes, 22, 4));
  const std::size_t offset = Little(bytes, 10, 4);
  const std::size_t stride = (static_cast<std::size_t>(picture.width) * 3 + 3) / 4 * 4;
  if (bytes.size() < offset + stride * picture.height) {
    ADD_FAILURE() << path << " is cut short";
    return {};
  }
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (int y = 0; y < picture.height; ++y) {
    const std::size_t row = offset + stride * (picture.height - 1 - y);
    for (int x = 0; x < picture.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3 + c] =
            static_cast<std::uint8_t>(bytes[row + x * 3 + (2 - c)]);
      }
    }
  }
  return picture;
}

// Every picture of the skin: its size, and the picture it lies on with its
// place there (parent empty for the canvas).
struct Entry {
  std::string file;
  int width, height;
  std::string parent;
  int x, y;
};

std::vector<Entry> Catalogue() {
  std::vector<Entry> entries = {
      {"skin/iCanvas.jpg", 854, 480, "", 0, 0},
      {"skin/iLogin.jpg", 363, 359, "skin/iCanvas.jpg", kPanelHome.x, kPanelHome.y},
      {"skin/iMenu.jpg", 363, 359, "skin/iCanvas.jpg", kPanelHome.x, kPanelHome.y},
      {"skin/iStartOptions.jpg", 363, 359, "skin/iCanvas.jpg", kPanelHome.x, kPanelHome.y},
      {"skin/iInfo.jpg", 363, 263, "skin/iCanvas.jpg", 247, 127},
      {"skin/scbPasswordSave.bmp", 22, 23, "skin/iLogin.jpg", 52, 170},
      {"skin/jiOptionsIcon_pressed.jpg", 104, 117, "skin/iCanvas.jpg", 736, 347},
  };
  const struct {
    const char* name;
    int width, height;
    const char* parent;
    int x, y;
  } withHover[] = {
      {"jiConnect", 259, 45, "iLogin", 51, 213},        {"jiRegister", 259, 45, "iLogin", 51, 275},
      {"jiStartJVM", 259, 45, "iMenu", 53, 213},        {"jiSkinUpload", 259, 45, "iMenu", 52, 40},
      {"jiUploadCloak", 259, 45, "iMenu", 52, 104},     {"jiApply", 259, 45, "iStartOptions", 53, 276},
      {"jiInfoClose", 259, 45, "iInfo", 53, 188},       {"jiBadLoginYes", 114, 45, "iInfo", 61, 188},
      {"jiBadLoginNo", 114, 45, "iInfo", 189, 188},     {"jiDownloadYes", 114, 45, "iInfo", 61, 188},
      {"jiDownloadNo", 114, 45, "iInfo", 189, 188},     {"jiCloseTop", 47, 46, "iCanvas", 798, 11},
      {"jiMinimize", 47, 46, "iCanvas", 751, 11},       {"jiSiteIcon", 104, 117, "iCanvas", 12, 347},
      {"jiVKIcon", 104, 117, "iCanvas", 116, 347},      {"jiScreenshotsIcon", 104, 117, "iCanvas", 632, 347},
      {"jiOptionsIcon", 104, 117, "iCanvas", 736, 347},
  };
  for (const auto& button : withHover) {
    for (const char* state : {"", "_hover"}) {
      entries.push_back({std::string("skin/") + button.name + state + ".jpg", button.width, button.height,
                         std::string("skin/") + button.parent + ".jpg", button.x, button.y});
    }
  }
  for (const char* header : {"iBadLoginHeader", "iBanHeader", "iDisconnectHeader", "iInitErrorHeader", "iLoadHeader"}) {
    entries.push_back({std::string("skin/") + header + ".jpg", 333, 41, "skin/iInfo.jpg", 15, 17});
  }
  for (int frame = 0; frame < 3; ++frame) {
    entries.push_back({"skin/jilWait_" + std::to_string(frame) + ".bmp", 83, 28, "skin/iCanvas.jpg", 385, 261});
    entries.push_back({"skin/jilWaitDownload_" + std::to_string(frame) + ".bmp", 83, 28, "skin/iInfo.jpg", 140, 220});
  }
  return entries;
}

bool IsBitmap(const std::string& file) { return file.ends_with(".bmp"); }

Picture Decode(const std::string& file, J_DCT_METHOD method = JDCT_ISLOW) {
  return IsBitmap(file) ? DecodeBitmap(kAssets + file) : DecodeJpeg(kAssets + file, method);
}

TEST(SkinAssets, EveryPictureHasItsControlsSize) {
  for (const Entry& entry : Catalogue()) {
    const Picture picture = Decode(entry.file);
    EXPECT_EQ(picture.width, entry.width) << entry.file;
    EXPECT_EQ(picture.height, entry.height) << entry.file;
    EXPECT_EQ(picture.rgb.size(), static_cast<std::size_t>(entry.width) * entry.height * 3) << entry.file;
  }
}

// A pure red pixel would be a hole in the window: it is the colour key.
TEST(SkinAssets, NoPixelIsTheWindowsColourKeyUnderAnyDecoder) {
  for (const Entry& entry : Catalogue()) {
    for (J_DCT_METHOD method : {JDCT_ISLOW, JDCT_IFAST, JDCT_FLOAT}) {
      const Picture picture = Decode(entry.file, method);
      ASSERT_FALSE(picture.rgb.empty()) << entry.file;
      int keyPixels = 0;
      for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) keyPixels += picture.At(x, y) == std::array<int, 3>{255, 0, 0};
      }
      EXPECT_EQ(keyPixels, 0) << entry.file << " decoded with method " << method;
      if (IsBitmap(entry.file)) break;
    }
  }
}

// Each picture is an opaque rectangle over its parent: along its edges it
// must show what the parent shows there, or the window shows a frame.
TEST(SkinAssets, PicturesBlendIntoTheirParentsAtTheirEdges) {
  std::map<std::string, Picture> parents;
  for (const Entry& entry : Catalogue()) {
    if (entry.parent.empty()) continue;
    if (!parents.count(entry.parent)) parents[entry.parent] = Decode(entry.parent);
    const Picture& parent = parents[entry.parent];
    const Picture child = Decode(entry.file);
    ASSERT_EQ(child.width, entry.width) << entry.file;
    ASSERT_LE(entry.x + child.width, parent.width) << entry.file;
    ASSERT_LE(entry.y + child.height, parent.height) << entry.file;
    double total = 0;
    int count = 0, worst = 0;
    for (int y = 0; y < child.height; ++y) {
      for (int x = 0; x < child.width; ++x) {
        if (x != 0 && y != 0 && x != child.width - 1 && y != child.height - 1) continue;
        const auto a = child.At(x, y);
        const auto b = parent.At(entry.x + x, entry.y + y);
        for (int c = 0; c < 3; ++c) {
          const int difference = std::abs(a[c] - b[c]);
          total += difference;
          worst = std::max(worst, difference);
          ++count;
        }
      }
    }
    EXPECT_LT(total / count, 3.0) << entry.file << " on " << entry.parent;
    EXPECT_LT(worst, 40) << entry.file << " on " << entry.parent;
  }
}

// The window's edits and list faces are white boxes without a border: the
// panel's white field must go on all round them, or they show as patches.
TEST(SkinAssets, WhiteFieldsLieUnderTheEditsAndListFaces) {
  // The glass around the fields is at most about 235 there; JPEG ringing from
  // a field's edge may take a list's last rows a little under pure white.
  const struct {
    const char* file;
    int left, top, width, height;  // the control, with a margin where the edits need one
    int darkest;
  } whites[] = {
      {"skin/iLogin.jpg", 101 - 3, 48 - 3, 200 + 6, 29 + 6, 248},   // jeUser
      {"skin/iLogin.jpg", 101 - 3, 113 - 3, 200 + 6, 29 + 6, 248},  // jePassword
      {"skin/iMenu.jpg", 56, 281, 213, 37, 240},                    // pServerGroupPlaceHolder, cbServerGroup
      {"skin/iStartOptions.jpg", 56, 219, 213, 37, 240},            // pMemoryPlaceHolder, cbMemory
  };
  for (const auto& white : whites) {
    const Picture picture = Decode(white.file);
    ASSERT_FALSE(picture.rgb.empty()) << white.file;
    int darkest = 255;
    for (int y = white.top; y < white.top + white.height; ++y) {
      for (int x = white.left; x < white.left + white.width; ++x) {
        for (int channel : picture.At(x, y)) darkest = std::min(darkest, channel);
      }
    }
    EXPECT_GE(darkest, white.darkest) << white.file << " at " << white.left << "," << white.top;
  }
}

// Width, height and colour type from a PNG's header chunk.
struct PngHeader {
  std::uint32_t width = 0, height = 0;
  int colourType = -1;
};

PngHeader ReadPngHeader(const std::string& path) {
  const std::string bytes = ReadAll(path);
  PngHeader header;
  if (bytes.size() < 26 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0) return header;
  auto big = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
  };
  header.width = big(16);
  header.height = big(20);
  header.colourType = static_cast<std::uint8_t>(bytes[25]);
  return header;
}

TEST(SkinAssets, CursorsAreSmallPicturesWithAlphaAndTheirHotspotsInside) {
  std::ifstream hotspots(kAssets + "cursors/hotspots.txt");
  ASSERT_TRUE(hotspots) << "cursors/hotspots.txt";
  std::map<std::string, std::pair<int, int>> found;
  std::string line;
  while (std::getline(hotspots, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    int x = -1, y = -1;
    ASSERT_TRUE(fields >> name >> x >> y) << line;
    found[name] = {x, y};
  }
  for (const char* name : {"cursora", "cursort", "cursorl"}) {
    ASSERT_TRUE(found.count(name)) << name;
    const PngHeader header = ReadPngHeader(kAssets + "cursors/" + name + ".png");
    EXPECT_EQ(header.width, 32u) << name;
    EXPECT_EQ(header.height, 32u) << name;
    EXPECT_EQ(header.colourType, 6) << name << " must carry alpha";
    EXPECT_TRUE(found[name].first >= 0 && found[name].first < 32 && found[name].second >= 0 &&
                found[name].second < 32)
        << name;
  }
}

TEST(SkinAssets, ProgramIconsHaveTheirSizes) {
  for (const auto& [file, size] : {std::pair{"icon/brindlevale-256.png", 256u}, std::pair{"icon/brindlevale-48.png", 48u}}) {
    const PngHeader header = ReadPngHeader(kAssets + file);
    EXPECT_EQ(header.width, size) << file;
    EXPECT_EQ(header.height, size) << file;
    EXPECT_EQ(header.colourType, 6) << file;
  }
}

// The Windows installer's side picture: the size NSIS's welcome and finish
// pages show, an uncompressed 24-bit bitmap (DecodeBitmap checks the kind).
TEST(SkinAssets, TheInstallersSidePictureIsA164By314Bitmap) {
  const Picture picture = DecodeBitmap(kAssets + "installer/brindlevale-wizard.bmp");
  EXPECT_EQ(picture.width, 164);
  EXPECT_EQ(picture.height, 314);
}

}  // namespace
