// Build step of the Windows program: packs PNG pictures into the icon (.ico)
// and cursor (.cur) files that its resources take. Each picture goes in as it
// is (an entry of PNG data, which Windows reads since Vista); the cursor's
// entry carries its hot spot.
//
//   brindlevale-iconpack icon OUT.ico PICTURE.png...
//   brindlevale-iconpack cursor OUT.cur PICTURE.png HOTSPOT_X HOTSPOT_Y
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Png {
  Bytes bytes;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

std::uint32_t BigEndian32(const Bytes& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         std::uint32_t{bytes[at + 3]};
}

// The picture's size from its header chunk (IHDR comes first in every PNG).
bool ReadPng(const std::string& path, Png& png) {
  std::ifstream in(path, std::ios::binary);
  png.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), png.bytes.begin()) ||
      std::string(png.bytes.begin() + 12, png.bytes.begin() + 16) != "IHDR")
    return false;
  png.width = BigEndian32(png.bytes, 16);
  png.height = BigEndian32(png.bytes, 20);
  return png.width > 0 && png.width <= 256 && png.height > 0 && png.height <= 256;
}

void Put16(Bytes& out, unsigned value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// ICONDIR, one ICONDIRENTRY per picture, then the pictures. type 1: icon
// (planes 1, 32 bits per pixel); type 2: cursor (the two fields hold the hot spot).
Bytes Pack(unsigned type, const std::vector<Png>& pictures, unsigned hotX, unsigned hotY) {
  Bytes out;
  Put16(out, 0);
  Put16(out, type);
  Put16(out, static_cast<unsigned>(pictures.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * pictures.size());
  for (const Png& png : pictures) {
    out.push_back(static_cast<unsigned char>(png.width == 256 ? 0 : png.width));
    out.push_back(static_cast<unsigned char>(png.height == 256 ? 0 : png.height));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, type == 1 ? 1 : hotX);
    Put16(out, type == 1 ? 32 : hotY);
    Put32(out, static_cast<std::uint32_t>(png.bytes.size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(png.bytes.size());
  }
  for (const Png& png : pictures) out.insert(out.end(), png.bytes.begin(), png.bytes.end());
  return out;
}

int Usage() {
  std::cerr << "usage: brindlevale-iconpack icon OUT.ico PICTURE.png...\n"
               "       brindlevale-iconpack cursor OUT.cur PICTURE.png HOTSPOT_X HOTSPOT_Y\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string kind = argv[1];
  const bool cursor = kind == "cursor";
  if (!cursor && kind != "icon") return Usage();
  if (cursor && argc != 6) return Usage();
  std::vector<Png> pictures;
  for (int i = 3; i < (cursor ? 4 : argc); ++i) {
    Png png;
    if (!ReadPng(argv[i], png)) {
      std::cerr << "brindlevale-iconpack: not a PNG picture of at most 256 x 256: " << argv[i] << "\n";
      return 1;
    }
    pictures.push_back(std::move(png));
  }
  const unsigned hotX = cursor ? static_cast<unsigned>(std::atoi(argv[4])) : 0;
  const unsigned hotY = cursor ? static_cast<unsigned>(std::atoi(argv[5])) : 0;
  const Bytes packed = Pack(cursor ? 2 : 1, pictures, hotX, hotY);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
  if (!out) {
    std::cerr << "brindlevale-iconpack: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
