/*
 * Checks reading and saving of the launcher's settings file, and the memory and word-size rules
 * that reading depends on. ReadSettings turns the file into usable values, replacing bad ones by
 * defaults, and gives nullopt only when the file cannot be read. SaveSettings changes its five
 * keys, seals a remembered password and replaces the file as a whole or not at all. Failures reach
 * the user through the host, so many tests end by comparing its messages. The last settings test
 * kills a saving process again and again and expects a complete file each time.
 */
#include "storage/settings.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

#include <filesystem>
#include <random>
#include <thread>

#include "platform/ini_file.h"
#include "platform/program_file.h"
#include "platform/protect.h"
#include "platform/word_size.h"
#include "storage/memory_choice.h"
#include "storage/paths.h"
#include "tests/storage/storage_support.h"

namespace brv::storage {
namespace {

using test::ReadFileBytes;
using test::ScopedEnv;

// The file as CreateDefaultSettings writes it. Password stands before savedata here, whereas a
// save that adds missing keys puts savedata first.
constexpr const char* kDefaultFile =
    "[brindlevale]\r\nlogin=\r\npassword=\r\nsavedata=0\r\ngroup=0\r\nmemalloc=1\r\n";

// Each test starts with the data folder in place but without a settings file. Tests of a missing
// folder remove it themselves.
class Settings : public test::HomeTest {
 protected:
  Settings() { MakeRoot(); }
  std::string Path() const { return Root() + "brindlevale.cfg"; }
  void WriteFile(const std::string& bytes) const { home_.Write(".brindlevale/brindlevale.cfg", bytes); }
  std::string FileBytes() const { return ReadFileBytes(Path()); }
  // For tests where reading must succeed. A failure is recorded and default values are returned,
  // since the stopping ASSERT macros cannot be used in a function that returns a value.
  SettingsRead Read() {
    auto read = ReadSettings(host_);
    EXPECT_TRUE(read.has_value());
    return read.value_or(SettingsRead{});
  }
  // The value as it stands in the file, with a password still sealed. The marker tells a missing
  // key from an empty one.
  static std::string Stored(const std::string& bytes, const char* key) {
    return platform::IniFile::Parse(bytes).ReadString("brindlevale", key).value_or("<missing>");
  }
};

// "ProgramFiles(x86)" present decides the 64-bit test on any machine.
ScopedEnv Windows64(bool is64) { return ScopedEnv("ProgramFiles(x86)", is64 ? "C:\\Program Files (x86)" : ""); }

TEST_F(Settings, DefaultsAreWrittenInOrder) {
  EXPECT_TRUE(CreateDefaultSettings(host_));
  EXPECT_EQ(FileBytes(), kDefaultFile);
#ifndef _WIN32  // Windows files have no mode bits
  struct stat info {};
  stat(Path().c_str(), &info);
  // Only the owner may read or write the file, as it can hold a password.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
  // Kept in a variable because the override lasts only as long as the object. With a 32-bit system
  // the values below would show a choice changed on reading.
  auto is32 = Windows64(false);
  const SettingsRead read = Read();
  EXPECT_EQ(read.login, "");
  EXPECT_FALSE(read.savePassword);
  EXPECT_EQ(read.password, std::nullopt);
  EXPECT_EQ(read.selectedGroup, 0);
  EXPECT_EQ(read.memoryChoice, 1);  // a new file holds 1 on every system
  EXPECT_EQ(read.initialMemoryMb, 256);
  EXPECT_EQ(read.maximumMemoryMb, 768);
  EXPECT_TRUE(host_.messages.empty());
}

// One file body and word size with the values expected from them. The initial memory is not
// listed, as it is 256 in each case.
struct ReadCase {
  const char* body;  // the lines after "[brindlevale]"
  bool is64;
  int group;
  int memoryChoice;
  int maximumMb;
};

TEST_F(Settings, GroupAndMemoryAreDefaultedAndClamped) {
  // A bad value is replaced by a default, and for memory that default depends on the word size.
  // The cap works differently: memalloc=5 on 32-bit stays choice 5, and only its 4096 MB are cut
  // to 1024. The stored choice thus survives a read on a smaller system.
  const ReadCase cases[] = {
      {"", true, 0, 3, 2048},                   // memalloc missing: 3 on 64-bit
      {"", false, 0, 1, 768},                   // and 1 on 32-bit
      {"memalloc=5", false, 0, 5, 1024},        // the choice stays, the heap is capped
      {"memalloc=5", true, 0, 5, 4096},
      {"memalloc=4", false, 0, 4, 1024},
      {"memalloc=2", false, 0, 2, 1024},
      {"memalloc=0", true, 0, 0, 512},
      {"memalloc=9", true, 0, 3, 2048},         // out of range: the default
      {"memalloc=-1", false, 0, 1, 768},
      {"memalloc=abc", true, 0, 3, 2048},       // not a number: missing
      {"memalloc=", false, 0, 1, 768},
      {"memalloc=2.5", true, 0, 3, 2048},
      {"memalloc=99999999999", true, 0, 3, 2048},
      {"memalloc= 4 ", true, 0, 4, 3072},
      {"group=2", true, 2, 3, 2048},
      {"group=1", false, 1, 1, 768},
      {"group=3", true, 0, 3, 2048},            // a fourth client the list does not offer
      {"group=-2", true, 0, 3, 2048},
      {"group=x", true, 0, 3, 2048},
      {"GROUP=2\r\nMemAlloc=0", true, 2, 0, 512},  // keys found whatever their case
  };
  for (const ReadCase& c : cases) {
    // Has to stay alive until Read has run, as the word size is looked up during the read.
    auto bits = Windows64(c.is64);
    WriteFile(std::string("[brindlevale]\r\n") + c.body + "\r\n");
    const SettingsRead read = Read();
    EXPECT_EQ(read.is64Bit, c.is64) << c.body;
    EXPECT_EQ(read.selectedGroup, c.group) << c.body;
    EXPECT_EQ(read.memoryChoice, c.memoryChoice) << c.body;
    EXPECT_EQ(read.initialMemoryMb, 256) << c.body;
    EXPECT_EQ(read.maximumMemoryMb, c.maximumMb) << c.body;
  }
  // Bad values are replaced silently; only a file that cannot be read or written gives a message.
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(Settings, ThePasswordIsReadOnlyWhenRemembered) {
  WriteFile("[brindlevale]\r\nlogin=ann\r\npassword=plain\r\nsavedata=0\r\n");
  SettingsRead read = Read();
  EXPECT_EQ(read.login, "ann");
  EXPECT_FALSE(read.savePassword);
  EXPECT_EQ(read.password, std::nullopt);  // the window leaves jePassword alone

  WriteFile("[brindlevale]\r\npassword=plain\r\nsavedata=5\r\n");  // non-zero counts as true
  read = Read();
  EXPECT_TRUE(read.savePassword);
  EXPECT_EQ(read.password, "plain");  // a plain password still loads

  // Remembered but without a stored password gives an empty string, not nullopt. Nullopt is kept
  // for the case that remembering is off.
  WriteFile("[brindlevale]\r\nsavedata=1\r\n");
  EXPECT_EQ(Read().password, "");
}

TEST_F(Settings, APlainPasswordIsProtectedByTheNextSave) {
  // Near misses of the sealed form: the prefix without its colon, the prefix not at the start, and
  // bare hex digits. Each must be taken as a plain password.
  const std::string values[] = {"plain", "brvsb1", "xbrvsb1:abc", "0123abcd"};
  for (const std::string& value : values) {
    WriteFile("[brindlevale]\r\nsavedata=1\r\npassword=" + value + "\r\n");
    const SettingsRead read = Read();
    ASSERT_EQ(read.password, value);
    // The braces fill login, password, savePassword, group and memoryChoice, in that order.
    EXPECT_TRUE(SaveSettings(host_, {read.login, *read.password, true, 0, 1}));
    const std::string bytes = FileBytes();
    const std::string stored = Stored(bytes, "password");
    ASSERT_TRUE(stored.starts_with(platform::kProtectedPrefix)) << value;
    // Not in the clear after the prefix (which itself may hold a value such as "brvsb1").
    EXPECT_EQ(stored.find(value, platform::kProtectedPrefix.size()), std::string::npos) << value;
    EXPECT_EQ(bytes.find("=" + value + "\r\n"), std::string::npos) << value;
    EXPECT_EQ(Read().password, value);
  }
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(Settings, AProtectedPasswordThatDoesNotOpenIsEmpty) {
  // Damaged digits, or (Linux) sealed with a key this user no longer has:
  // never the sealed text itself. Windows' foreign protection: tests/windows/protect_test.
  const std::string prefix(platform::kProtectedPrefix);
  // An odd number of digits, characters that are not hex digits, and nothing at all after the
  // prefix.
  std::vector<std::string> values = {prefix + "abc", prefix + "0123456789abcdefXYZ", prefix};
#ifndef _WIN32
  // Sealing comes first because it creates the key that the next line removes; the text is then
  // well formed but has no key to open it.
  values.push_back(platform::ProtectText("theirs"));
  std::filesystem::remove(platform::PasswordKeyPath());
#endif
  for (const std::string& value : values) {
    WriteFile("[brindlevale]\r\nsavedata=1\r\npassword=" + value + "\r\n");
    // Empty and not nullopt, since savedata is 1. Returning the sealed text would let the next
    // save seal it a second time as if it were the password.
    EXPECT_EQ(Read().password, "") << value;
  }
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(Settings, SavingWritesTheFiveValuesAndKeepsEverythingElse) {
  const std::string before =
      "; written by hand\n[other]\r\nkey=value\r\n\r\n[Brindlevale]\r\nLogin=old\r\nwidth=800\r\n"
      "password=plain\r\nsavedata=1\r\n\r\n[more]\r\nx=1";
  WriteFile(before);
  ASSERT_TRUE(SaveSettings(host_, {"ann", "", false, 2, 5}));
  const std::string after = FileBytes();
  // Keys already there keep their place, so password still stands before savedata, and width=800
  // between them is untouched. The two missing keys go in before the blank line that ends the
  // section. The last line of [more] still has no line end, because nothing was written there.
  EXPECT_EQ(after,
            "; written by hand\n[other]\r\nkey=value\r\n\r\n[Brindlevale]\r\nlogin=ann\r\nwidth=800\r\n"
            "password=\r\nsavedata=0\r\ngroup=2\r\nmemalloc=5\r\n\r\n[more]\r\nx=1");
  EXPECT_TRUE(host_.messages.empty());

  // Keys a file lacks are added in the order a save writes them.
  WriteFile("[brindlevale]\r\n");
  ASSERT_TRUE(SaveSettings(host_, {"ann", "", false, 2, 5}));
  // Here savedata comes before password, unlike in the file above, where both lines existed and
  // were changed in place.
  EXPECT_EQ(FileBytes(), "[brindlevale]\r\nlogin=ann\r\nsavedata=0\r\npassword=\r\ngroup=2\r\nmemalloc=5\r\n");
}

TEST_F(Settings, APasswordNeverLeavesInTheClear) {
  ASSERT_TRUE(CreateDefaultSettings(host_));
  const std::string password = "Top$ecret-\xCF\xE0\xF0\xEE\xEB\xFC";
  ASSERT_TRUE(SaveSettings(host_, {"ann", password, true, 1, 2}));
  // Searches for the ASCII part only, which is enough to notice the password in the clear.
  EXPECT_EQ(FileBytes().find("Top$ecret"), std::string::npos);
  EXPECT_EQ(Read().password, password);
  // Switching remembering off empties the stored password at once.
  ASSERT_TRUE(SaveSettings(host_, {"ann", password, false, 1, 2}));
  EXPECT_EQ(Stored(FileBytes(), "password"), "");
  EXPECT_EQ(Read().password, std::nullopt);
  // A failed save says nothing about the password either.
  std::filesystem::remove_all(Root());
  // Saving has to fail here because its folder is gone.
  EXPECT_FALSE(SaveSettings(host_, {"ann", password, true, 1, 2}));
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0], "Невозможно сохранить файл настроек!");
}

TEST_F(Settings, AnySequenceOfSavesReadsBackIdentically) {
  // A fixed seed, so a failing round comes back on the next run.
  std::mt19937 random(20240131);
  // Used for logins and passwords alike. They contain what the file format itself uses (quotes,
  // equals signs, a section header, a semicolon, outer blanks) and also a very long value and
  // control characters.
  const std::string logins[] = {
      "", "ann", " padded ", "\"quoted\"", "'q'", "a=b", "[brindlevale]", "; semi", "\xC8\xE2\xE0\xED",
      std::string(5000, 'L'), "tab\there", "\x01\x02\x7f",
  };
  ASSERT_TRUE(CreateDefaultSettings(host_));
  // All rounds save over the same file, so something left behind by an earlier, longer value would
  // show in a later one.
  for (int round = 0; round < 150; ++round) {
    LauncherSettings saved;
    saved.login = logins[random() % std::size(logins)];
    saved.password = logins[random() % std::size(logins)];
    saved.savePassword = random() % 2 == 0;
    // Three groups, 0 to 2, and below six memory choices, 0 to 5: the ranges that reading accepts.
    // Anything outside would come back as a default and break the comparison.
    saved.group = static_cast<int>(random() % 3);
    saved.memoryChoice = static_cast<int>(random() % 6);
    ASSERT_TRUE(SaveSettings(host_, saved));
    auto bits = Windows64(true);
    const SettingsRead read = Read();
    ASSERT_EQ(read.login, saved.login) << round;
    ASSERT_EQ(read.savePassword, saved.savePassword) << round;
    // With remembering off the password given to the save must not come back, whatever it was.
    ASSERT_EQ(read.password, saved.savePassword ? std::optional(saved.password) : std::nullopt) << round;
    ASSERT_EQ(read.selectedGroup, saved.group) << round;
    ASSERT_EQ(read.memoryChoice, saved.memoryChoice) << round;
  }
}

TEST_F(Settings, ReadingNeverWrites) {
  // Gives a reader several reasons to tidy up: a plain password, a group and a memory choice out
  // of range, LF line ends and an unended last line.
  WriteFile("[brindlevale]\nlogin=ann\nsavedata=1\npassword=plain\ngroup=7\nmemalloc=42");
  const std::string before = FileBytes();
  Read();
  EXPECT_EQ(FileBytes(), before);
#ifndef _WIN32  // Linux's password key file
  // Reading a plain password needs no key, so none may be created.
  EXPECT_FALSE(std::filesystem::exists(platform::PasswordKeyPath()));
#endif
}

TEST_F(Settings, FilesThatAreNoInitialisationFileReadAsDefaults) {
  std::mt19937 random(7);
  std::string junk(200000, '\0');
  for (char& c : junk) c = static_cast<char>(random() % 256);
  // The last entry passes its length because it contains NUL bytes, which would cut a C string
  // short.
  const std::string files[] = {
      junk,
      std::string(1 << 20, 'x'),                    // one very long line
      "login=not in a section\r\ngroup=2",           // keys outside any section
      "[brindlevale\r\nmemalloc",                   // an unclosed section, a key without a value
      std::string("\xEF\xBB\xBF\x00\x00\xFF\xFE", 7),
  };
  // Fixes the word size, so the expected defaults are choice 1 and 768 MB on any machine.
  auto bits = Windows64(false);
  for (const std::string& bytes : files) {
    WriteFile(bytes);
    const SettingsRead read = Read();
    EXPECT_EQ(read.selectedGroup, 0);
    EXPECT_EQ(read.memoryChoice, 1);
    EXPECT_EQ(read.maximumMemoryMb, 768);
    // A save adds the values and loses none of the bytes.
    ASSERT_TRUE(SaveSettings(host_, {"ann", "pw", true, 2, 0}));
    const std::string after = FileBytes();
    // The old bytes must stand unchanged at the front, with whatever the save adds behind them.
    EXPECT_EQ(after.substr(0, bytes.size()), bytes);
    EXPECT_EQ(Read().login, "ann");
    EXPECT_EQ(Read().password, "pw");
  }
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(Settings, AVanishedFileReadsAsDefaultsAndAVanishedFolderCannotBeSaved) {
  // A missing file is no error for reading, in contrast to a folder in its place or a file without
  // read permission, which give nullopt.
  EXPECT_EQ(Read().login, "");  // the profile functions answer defaults for a missing file
  std::filesystem::remove_all(Root());
  EXPECT_FALSE(SaveSettings(host_, {"ann", "", false, 0, 1}));
  EXPECT_FALSE(CreateDefaultSettings(host_));
  // Comparing the whole list checks the order too, one message for each failed call, and that the
  // earlier read added none.
  EXPECT_EQ(host_.messages,
            (std::vector<std::string>{"Невозможно сохранить файл настроек!", "Невозможно создать файл настроек!"}));
  // A failed save does not bring the folder back.
  EXPECT_FALSE(std::filesystem::exists(Root()));
}

TEST_F(Settings, AFolderWhereTheFileBelongsFailsEveryOperation) {
  std::filesystem::create_directory(Path());
  // The file inside would be lost if any of the calls cleared the folder away to make room.
  home_.Write(".brindlevale/brindlevale.cfg/inside", "kept");
  EXPECT_FALSE(SettingsFileExists());
  EXPECT_FALSE(CreateDefaultSettings(host_));
  EXPECT_EQ(ReadSettings(host_), std::nullopt);
  EXPECT_FALSE(SaveSettings(host_, {"ann", "", false, 0, 1}));
  EXPECT_EQ(host_.messages, (std::vector<std::string>{"Невозможно создать файл настроек!",
                                                      "Ошибка при чтении файла настроек!",
                                                      "Невозможно сохранить файл настроек!"}));
  EXPECT_EQ(ReadFileBytes(Path() + "/inside"), "kept");
}

#ifndef _WIN32
// Linux only: file modes, another user and a file size limit in a child
// process. On Windows the atomic save is tests/windows/files_test.
TEST_F(Settings, AReadOnlyDataFolderKeepsTheOldFile) {
  WriteFile("[brindlevale]\r\nlogin=old\r\n");
  test::GiveToChildUser(Home());
  // The folder can still be listed and entered, so the old file stays readable, but no new file
  // can be made in it.
  chmod(Root().c_str(), 0555);
  // Everything is created and judged inside the child, and the outcome travels back as one string.
  // In "not saved|old|..." the single message belongs to the save, so the read worked without one.
  const std::string seen = test::InChild(test::Unprivileged(), [] {
    test::RecordingHost host;
    const bool saved = SaveSettings(host, {"new", "", false, 0, 1});
    const auto read = ReadSettings(host);
    std::string result = saved ? "saved" : "not saved";
    result += "|" + (read ? read->login : "<no read>");
    for (const auto& message : host.messages) result += "|" + message;
    return result;
  });
  EXPECT_EQ(seen, "not saved|old|Невозможно сохранить файл настроек!");
  EXPECT_EQ(FileBytes(), "[brindlevale]\r\nlogin=old\r\n");
}

TEST_F(Settings, AnUnreadableFileIsAReadErrorAndIsNotOverwritten) {
  WriteFile("[brindlevale]\r\nlogin=old\r\n");
  test::GiveToChildUser(Home());  // the child may write the data folder, but not read the file
  // As root the child runs as another user, so a file owned by root with mode 0600 is closed to
  // it. Otherwise the file's owner is the one to be kept out, which takes mode 0.
  if (geteuid() == 0) {
    chown(Path().c_str(), 0, 0);
    chmod(Path().c_str(), 0600);
  } else {
    chmod(Path().c_str(), 0);
  }
  const std::string seen = test::InChild(test::Unprivileged(), [] {
    test::RecordingHost host;
    const auto read = ReadSettings(host);
    // The folder would allow a replacement file, yet the save must refuse: without reading the old
    // file it could not keep the lines that are not its own.
    const bool saved = SaveSettings(host, {"new", "", false, 0, 1});
    std::string result = read ? "read" : "no read";
    result += saved ? "|saved" : "|not saved";
    for (const auto& message : host.messages) result += "|" + message;
    return result;
  });
  EXPECT_EQ(seen, "no read|not saved|Ошибка при чтении файла настроек!|Невозможно сохранить файл настроек!");
  // Opens the file again for the test itself, which reads it on the next line.
  chmod(Path().c_str(), 0600);
  EXPECT_EQ(FileBytes(), "[brindlevale]\r\nlogin=old\r\n");
}

TEST_F(Settings, AFullDiskKeepsTheOldFile) {
  WriteFile(kDefaultFile);
  test::GiveToChildUser(Home());
  // The old file has 67 bytes and fits under the limit of 100; a login of 500 characters does not,
  // so the write breaks off part way.
  const std::string seen = test::InChild(test::FileSizeLimited(100), [] {
    test::RecordingHost host;
    const bool saved = SaveSettings(host, {std::string(500, 'a'), "", false, 2, 2});
    return std::string(saved ? "saved" : "not saved") + (host.messages.empty() ? "" : "|" + host.messages[0]);
  });
  EXPECT_EQ(seen, "not saved|Невозможно сохранить файл настроек!");
  EXPECT_EQ(FileBytes(), kDefaultFile);
  // Only the settings file remains: the half-written temporary file has been removed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Root()), {}), 1);
}

#endif

// States the saving child cycles through: login i, password i, group and memory from i.
LauncherSettings State(int i) {
  // Everything follows from i, so the login read back is enough to tell what the other values must
  // be. State(4) is user4, secret4, remembered, group 1, memory choice 4. A file mixed from two
  // saves would not match.
  return {"user" + std::to_string(i), "secret" + std::to_string(i), i % 2 == 0, i % 3, i % 6};
}
// Seven states cover all three groups and all six memory choices, and keep the number in the login
// to one digit.
constexpr int kStates = 7;

// Saves the states in turn, over and over; false when a save fails.
bool SaveOverAndOver() {
  test::RecordingHost host;
  // Far more saves than fit into the time before the kill. Reaching the end returns true, which
  // the killing side still counts as a failed round, since the child ended by itself.
  for (int i = 0; i < 200000; ++i)
    if (!SaveSettings(host, State(i % kStates))) return false;
  return true;
}

#ifdef _WIN32
// The saving program on Windows: this test program, run again for this case
// alone (disabled, so that it never runs otherwise).
TEST(DISABLED_SavingChild, SavesUntilKilled) { EXPECT_TRUE(SaveOverAndOver()); }

constexpr int kKillRounds = 8;  // a program start under Wine takes a few hundred milliseconds

// Starts a saving program, kills it at a random moment once it has saved
// (the file at path changed); true when it was killed rather than ending on
// its own.
bool KillASavingChild(std::mt19937& random, const std::string& path) {
  // Looked at without opening it: a reader that does not share deletion
  // would make the child's replacing rename fail.
  const std::wstring wide = std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
  // The last write time joined into one 64-bit number. The data starts zeroed, so a file that
  // cannot be looked at gives 0.
  const auto written = [&] {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data);
    return (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
  };
  // Taken before the child starts, so that the first change seen is the child's own.
  const unsigned long long before = written();
  const std::string program = platform::ProgramFilePath();
  // Quoted because the program's path may contain blanks. The command line is a string of its own
  // because CreateProcessW may write into the buffer it is given.
  std::wstring command = L"\"" + std::filesystem::path(std::u8string(program.begin(), program.end())).wstring() +
                         L"\" --gtest_also_run_disabled_tests --gtest_filter=DISABLED_SavingChild.SavesUntilKilled";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  // Waits for the first save, at most 1000 times 10 ms, or about ten seconds. Killing earlier
  // would only hit the program's start.
  for (int waited = 0; waited < 1000 && written() == before; ++waited) Sleep(10);
  // 0 to 29 ms more, so that the kill falls on a different point of a save each round.
  Sleep(random() % 30);
  constexpr UINT kKilled = 99;
  TerminateProcess(process.hProcess, kKilled);
  // TerminateProcess only starts the ending; the exit code is final once the handle is signalled.
  WaitForSingleObject(process.hProcess, 10000);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // A test program that ends by itself returns another code than 99, so this tells the two endings
  // apart.
  return code == kKilled;
}
#else
constexpr int kKillRounds = 25;

bool KillASavingChild(std::mt19937& random, const std::string&) {
  const pid_t child = fork();
  // _exit skips the exit handlers and the unflushed output copied from the parent. Both codes are
  // normal endings, so either of them makes the round fail.
  if (child == 0) _exit(SaveOverAndOver() ? 0 : 3);
  // Anything below 30 ms. The delay can end before the child's first save, in which case the file
  // of the round before is read.
  std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // A child that ended before the kill still waits to be collected, so waitpid reports its exit
  // code and this gives false.
  return WIFSIGNALED(status);
}
#endif

TEST_F(Settings, AKillDuringSavesNeverDamagesTheFile) {
  // Puts a complete file in place before the first kill; a missing file would read as defaults
  // with an empty login and break the parsing below.
  ASSERT_TRUE(SaveSettings(host_, State(0)));
  // Seeded differently on each run, unlike the other tests, so that repeated runs try other
  // moments.
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < kKillRounds; ++round) {
    ASSERT_TRUE(KillASavingChild(random, Path())) << "the saving child ended on its own";

    const auto read = ReadSettings(host_);
    ASSERT_TRUE(read.has_value()) << round;
    const std::string bytes = FileBytes();
    // Checks both ends of the file, so a truncated one is caught here and the login is known to
    // start with "user".
    ASSERT_TRUE(bytes.starts_with("[brindlevale]\r\nlogin=user") && bytes.ends_with("\r\n")) << bytes;
    // Skips the four letters of "user": "user5" gives 5.
    const int i = std::stoi(read->login.substr(4));
    ASSERT_LT(i, kStates);
    const LauncherSettings state = State(i);
    EXPECT_EQ(read->savePassword, state.savePassword);
    // State fills in a password for odd numbers too, but there remembering is off and the read
    // gives nullopt, so there is nothing to compare.
    if (state.savePassword) {
      EXPECT_EQ(read->password, state.password);
    }
    // The stored text must be empty exactly when remembering is off; this also catches a savedata
    // and a password from different saves.
    EXPECT_EQ(Stored(bytes, "password").empty(), !state.savePassword);
    EXPECT_EQ(read->selectedGroup, state.group);
    EXPECT_EQ(read->memoryChoice, state.memoryChoice);
  }
  EXPECT_TRUE(host_.messages.empty());
}

TEST(MemoryChoice, TheTableTheTextsAndTheCap) {
  const std::tuple<int, int, const char*> table[] = {
      {0, 512, "512 Мегабайт"},  {1, 768, "768 Мегабайт"},  {2, 1024, "1 Гигабайт"},
      {3, 2048, "2 Гигабайта"}, {4, 3072, "3 Гигабайта"}, {5, 4096, "4 Гигабайта"},
  };
  for (const auto& [choice, megabytes, text] : table) {
    EXPECT_EQ(MemoryTableMb(choice), megabytes);
    EXPECT_EQ(MemoryEntryText(choice), text);
    EXPECT_EQ(MaximumMemoryMbFor(choice, true), megabytes);
    // The 32-bit cap is 1024 MB: choices 0 and 1 keep 512 and 768, and choices 2 to 5 all give
    // 1024.
    EXPECT_EQ(MaximumMemoryMbFor(choice, false), std::min(megabytes, 1024));
  }
  // Just below the table, just above it and far outside. The lookups give nullopt or an empty text
  // instead of the nearest entry.
  for (int outside : {-1, 6, 100}) {
    EXPECT_EQ(MemoryTableMb(outside), std::nullopt);
    EXPECT_EQ(MaximumMemoryMbFor(outside, false), std::nullopt);
    EXPECT_EQ(MemoryEntryText(outside), "");
  }
  EXPECT_EQ(DefaultMemoryChoice(true), 3);
  EXPECT_EQ(DefaultMemoryChoice(false), 1);
  EXPECT_EQ(OfferedMemoryChoices(true), 6);
  // Three entries are offered on 32-bit, as many as the table has up to the cap: 512, 768 and
  // 1024.
  EXPECT_EQ(OfferedMemoryChoices(false), 3);
  EXPECT_EQ(CapMemoryMb(4096, false), 1024);
  EXPECT_EQ(CapMemoryMb(1024, false), 1024);
  EXPECT_EQ(CapMemoryMb(4096, true), 4096);
}

TEST(WordSize, TheWindowsVariableDecidesWhenPresentTheMachineOtherwise) {
  // A null variable means absent and leaves the decision to the machine name. A present one
  // decides alone: text means 64-bit even on i686, while blanks or control characters count as
  // empty and mean 32-bit even on x86_64.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"C:\\Program Files (x86)", "i686", true},
      {"x", "armv7l", true},
      {"", "x86_64", false},  // present but empty: 32-bit whatever the machine
      {"  \t ", "aarch64", false},
      {"\x01\x1f", "x86_64", false},
      {nullptr, "x86_64", true},   {nullptr, "aarch64", true}, {nullptr, "ppc64le", true},
      {nullptr, "riscv64", true},  {nullptr, "s390x", true},   {nullptr, "loongarch64", true},
      {nullptr, "i686", false},    {nullptr, "armv7l", false}, {nullptr, "riscv32", false},
      {nullptr, "", false},
  };
  for (const auto& [variable, machine, is64] : cases)
    EXPECT_EQ(platform::Is64BitDecision(variable, machine), is64) << (variable ? variable : "absent") << " " << machine;

  ScopedEnv absent("ProgramFiles(x86)", std::nullopt);
#ifdef _WIN32
  EXPECT_FALSE(platform::Is64BitWindows());  // Windows: absent means a 32-bit system
#else
  utsname system{};
  ASSERT_EQ(uname(&system), 0);
  // Compared with the answer for the real machine name, so the test holds on 32-bit and 64-bit
  // machines alike.
  EXPECT_EQ(platform::Is64BitWindows(), platform::Is64BitMachine(system.machine));
#endif
  // Laid over the override above, which is still alive; the newest value is the one that counts.
  ScopedEnv blank("ProgramFiles(x86)", "   ");
  EXPECT_FALSE(platform::Is64BitWindows());
  ScopedEnv set("ProgramFiles(x86)", "C:\\x");
  EXPECT_TRUE(platform::Is64BitWindows());
}

}  // namespace
}  // namespace brv::storage
