// The stand-in javaw.exe reads its command line as Java on Windows does: the
// command that Java would start the game with passes, and each one that Java
// would refuse, or start without the game's jars or native libraries, fails.
#include "tools/windows/java_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/temp_dir.h"
#include "tests/windows/wine_support.h"

namespace brv::stand_in {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::wstring>;

void PutLittle(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A zip file whose entries (stored, not compressed) have the names given.
void WriteZip(const fs::path& file, const std::vector<std::string>& names) {
  std::string entries, directory;
  for (const std::string& name : names) {
    const std::string body = "the bytes of " + name;
    const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
    const auto offset = static_cast<std::uint32_t>(entries.size());
    PutLittle(entries, 0x04034b50, 4);
    PutLittle(entries, 20, 2);  // the version needed
    PutLittle(entries, 0, 2 + 2 + 2 + 2);  // flags, stored, time, date
    PutLittle(entries, crc, 4);
    PutLittle(entries, body.size(), 4);
    PutLittle(entries, body.size(), 4);
    PutLittle(entries, name.size(), 2);
    PutLittle(entries, 0, 2);
    entries += name + body;
    PutLittle(directory, 0x02014b50, 4);
    PutLittle(directory, 20, 2);
    PutLittle(directory, 20, 2);
    PutLittle(directory, 0, 2 + 2 + 2 + 2);
    PutLittle(directory, crc, 4);
    PutLittle(directory, body.size(), 4);
    PutLittle(directory, body.size(), 4);
    PutLittle(directory, name.size(), 2);
    PutLittle(directory, 0, 2 + 2 + 2 + 2);  // extra, comment, disk, internal attributes
    PutLittle(directory, 0, 4);              // external attributes
    PutLittle(directory, offset, 4);
    directory += name;
  }
  std::string end;
  PutLittle(end, 0x06054b50, 4);
  PutLittle(end, 0, 2 + 2);
  PutLittle(end, names.size(), 2);
  PutLittle(end, names.size(), 2);
  PutLittle(end, directory.size(), 4);
  PutLittle(end, entries.size(), 4);
  PutLittle(end, 0, 2);
  std::ofstream(file, std::ios::binary) << entries << directory << end;
}

class JavaCommand : public ::testing::Test {
 protected:
  JavaCommand() {
    fs::create_directories(bin_ / "natives");
    WriteZip(bin_ / "minecraft.jar", {"META-INF/MANIFEST.MF", "net/minecraft/client/Minecraft.class"});
    WriteZip(bin_ / "lwjgl.jar", {"org/lwjgl/Sys.class"});
    std::ofstream(bin_ / "text.jar") << "net/minecraft/client/Minecraft.class, but no zip file";
  }

  std::wstring In(const std::wstring& name) const { return (bin_ / name).wstring(); }

  // The command Java starts the game with: options, class path, main class,
  // the game's arguments.
  Arguments Good() const {
    return {(dir_.path() / L"runtime\\bin\\javaw.exe").wstring(),
            L"-Xms256m",
            L"-Xmx1G",
            L"-Djava.library.path=" + In(L"natives"),
            L"-XX:+UseG1GC",
            L"-cp",
            In(L"minecraft.jar") + L";" + In(L"lwjgl.jar"),
            L"net.minecraft.client.Minecraft",
            L"Иван",
            L"--session"};
  }

  test::TempDir dir_;
  const fs::path bin_ = dir_.path() / test::PathOf("Иван Петров") / "bin";
};

TEST_F(JavaCommand, TheGamesCommandPasses) {
  EXPECT_THAT(JavaCommandFaults(Good()), ::testing::IsEmpty());
  Arguments classpath = Good();
  classpath[5] = L"-classpath";
  EXPECT_THAT(JavaCommandFaults(classpath), ::testing::IsEmpty());
}

TEST_F(JavaCommand, WhatJavaWouldRefuseIsNamed) {
  struct Case {
    const char* name;
    std::function<void(Arguments&)> change;
    std::wstring fault;
  };
  const Case cases[] = {
      {"the Linux class path", [&](Arguments& a) { a[6] = In(L"minecraft.jar") + L":" + In(L"lwjgl.jar"); },
       L"Error: Could not find or load main class net.minecraft.client.Minecraft"},
      {"a jar that is not there", [&](Arguments& a) { a[6] += L";" + In(L"jinput.jar"); },
       L"the class path entry \"" + In(L"jinput.jar") + L"\" is no file"},
      {"the main class in no jar", [](Arguments& a) { a[7] = L"net.minecraft.launchwrapper.Launch"; },
       L"Error: Could not find or load main class net.minecraft.launchwrapper.Launch"},
      {"the main class in a file that is no zip", [&](Arguments& a) { a[6] = In(L"text.jar"); },
       L"Error: Could not find or load main class net.minecraft.client.Minecraft"},
      {"no class path", [](Arguments& a) { a.erase(a.begin() + 5, a.begin() + 7); }, L"no class path (-cp)"},
      {"a heap size without its unit", [](Arguments& a) { a[2] = L"-Xmx1024"; }, L"Invalid maximum heap size: -Xmx1024"},
      {"a heap size with two units", [](Arguments& a) { a[1] = L"-Xms256mb"; }, L"Invalid initial heap size: -Xms256mb"},
      {"a heap size without digits", [](Arguments& a) { a[1] = L"-Xmsm"; }, L"Invalid initial heap size: -Xmsm"},
      {"a library folder that is a file", [&](Arguments& a) { a[3] = L"-Djava.library.path=" + In(L"lwjgl.jar"); },
       L"-Djava.library.path names no folder: \"" + In(L"lwjgl.jar") + L"\""},
      {"no library folder", [](Arguments& a) { a.erase(a.begin() + 3); }, L"no -Djava.library.path"},
      {"a folder split at its blank",
       [&](Arguments& a) {
         const std::wstring whole = a[3];
         const std::size_t blank = whole.find(L' ');
         a[3] = whole.substr(0, blank);
         a.insert(a.begin() + 4, whole.substr(blank + 1));
       },
       L"-Djava.library.path names no folder"},
      {"a game option before the main class", [](Arguments& a) { a.insert(a.begin() + 1, L"--gameDir"); },
       L"Unrecognized option: --gameDir"},
      {"a class path option at the end", [](Arguments& a) { a.resize(6); }, L"-cp needs a class path after it"},
  };
  for (const Case& c : cases) {
    Arguments arguments = Good();
    c.change(arguments);
    EXPECT_THAT(JavaCommandFaults(arguments), ::testing::Contains(::testing::HasSubstr(c.fault))) << c.name;
  }
}

}  // namespace
}  // namespace brv::stand_in
