// The update pass against a real server on the loopback address and real files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "codec/md5.h"
#include "tests/support/fault_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/native_path.h"
#include "tests/support/scoped_home.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"
#include "tests/update/recording_host.h"
#include "update/update_threads.h"
#include "tests/support/client_row.h"

namespace brv::update {
namespace {

using brv::test::ClientRow;

using ::testing::ElementsAre;
using brv::test::FaultReply;
using brv::test::FaultServer;
using brv::test::ReadFileBytes;
using codec::DecodeText;
using test::RecordingHost;

std::string Md5(const std::string& bytes) { return codec::Md5Hex(codec::Md5OfText(bytes)); }

using test::RecordedMessages;

// The test itself holding a file open for writing: the check cannot read it
// (Linux: no read lease while a writer has it open; Windows: the writer does
// not share it with a reader that keeps writers out).
class OpenForWriting {
 public:
  explicit OpenForWriting(const std::string& path) {
#ifdef _WIN32
    file_ = CreateFileW(std::filesystem::path(path).c_str(), GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
#else
    file_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
#endif
  }
  ~OpenForWriting() {
#ifdef _WIN32
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
#else
    if (file_ >= 0) close(file_);
#endif
  }
  OpenForWriting(const OpenForWriting&) = delete;
  OpenForWriting& operator=(const OpenForWriting&) = delete;
#ifdef _WIN32
  bool opened() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE file_;
#else
  bool opened() const { return file_ >= 0; }

 private:
  int file_;
#endif
};

// Notes the thread of each failure step.
class ThreadNotingHost : public RecordingHost {
 public:
  void FailureStep() override {
    failureThreads.push_back(std::this_thread::get_id());
    RecordingHost::FailureStep();
  }
  std::vector<std::thread::id> failureThreads;
};

// One pass of the client "rudida" with deployment, as its updater runs it; 0
// when it succeeded.
int RunRudidaPass(const deployment::Deployment& deployment) {
  RecordingHost host;
  RecordedMessages messages;
  DownloadClient download;
  UpdateState state;
  UpdateContext context{deployment, host, messages, download, state};
  UpdaterConstants updater{"rudida", clients::UrlVariant::Plain, true, &deployment.clientCheckNotice, {}};
  return RunUpdatePass(context, updater) ? 0 : 1;
}

#ifdef _WIN32
// The killed launcher of APassAfterAKilledOneContinuesThePartialBody: that
// case runs this program again for this alone, in the same prefix, and kills
// it during its pass. Run on its own, it has nothing to do.
TEST(KilledPassChild, RunsThePassItIsGiven) {
  const char* base = std::getenv("BRV_KILLED_PASS_BASE");
  const char* connections = std::getenv("BRV_KILLED_PASS_CONNECTIONS");
  if (base == nullptr || connections == nullptr) GTEST_SKIP() << "only as the child of a killed pass";
  deployment::Deployment deployment = brv::test::DeploymentFor(base);
  deployment.updateConnections = std::stoi(connections);
  RunRudidaPass(deployment);
}
#endif

// A mirror on a fault server: manifests and files by URL path; anything else 404.
// Every case runs with one connection (one file after another) and with 8.
class UpdatePassTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    deployment_.updateConnections = GetParam();
    std::filesystem::create_directories(home_.path() / ".brindlevale/cache");
  }

  void Serve(const std::string& path, FaultReply reply) { server_.ServeAt(path, std::move(reply)); }
  void ServeFile(const std::string& urlPath, const std::string& bytes) { Serve(urlPath, FaultReply::Body(bytes)); }

  // Publishes a manifest of (path, digest) lines under name.
  void ServeManifest(const std::string& name, const std::vector<std::pair<std::string, std::string>>& pairs,
                     const std::string& tail = "") {
    // Builds the text the pass will see after decoding: two CR LF lines for a pair, the path and
    // then its digest. The tail is added without a line break, which lets a test end the manifest
    // on a line that has no partner.
    std::string plain;
    for (const auto& [path, digest] : pairs) plain += path + "\r\n" + digest + "\r\n";
    plain += tail;
    // The deployment holds the manifest key in encoded form; it has to be decoded before it can
    // key the envelope.
    ServeFile("/launcher/manifests/" + name + ".md5",
              codec::EncodeKeyed(plain, codec::DecodeText(deployment_.manifestKey)));
  }

  // As the launcher names it: the data folder and the system's separator between the names.
  std::string Local(const std::string& relative) const {
    return home_.path().string() + brv::test::Native("/.brindlevale/" + relative);
  }
  std::string WriteLocal(const std::string& relative, const std::string& bytes) {
    return home_.Write(".brindlevale/" + relative, bytes);
  }

  // The pass of client's updater over the manifest name.
  bool Pass(const std::string& name, const clients::GameClient& client = ClientRow("rudida")) {
    UpdaterConstants updater = ClientUpdater(deployment_, client);
    updater.manifestName = name;
    return RunUpdatePass(context_, updater);
  }

  brv::test::TempDir home_;
  brv::test::ScopedHome homeFolder_{home_.path()};
  FaultServer server_;
  deployment::Deployment deployment_ = brv::test::DeploymentFor(server_.base());
  RecordingHost host_;
  RecordedMessages messages_;
  DownloadClient download_{DownloadOptions{std::chrono::milliseconds(2000), std::chrono::milliseconds(600)}};
  UpdateState state_;
  UpdateContext context_{deployment_, host_, messages_, download_, state_};
};

TEST_P(UpdatePassTest, EmptyManifestChecksNothingAndSucceeds) {
  ServeManifest("rudida", {});
  EXPECT_TRUE(Pass("rudida"));
  const std::string notice = codec::DecodeText(deployment_.clientCheckNotice);
  EXPECT_EQ(host_.Count("check:" + notice), 1);
  EXPECT_EQ(host_.Count("failure"), 0);
  EXPECT_EQ(server_.RequestCount(), 1u);
}

TEST_P(UpdatePassTest, FetchesMissingAndChangedFilesAndLeavesCurrentOnesAlone) {
  std::filesystem::create_directories(Local("rudida/bin"));
  WriteLocal("rudida/bin/current.jar", "same");
  WriteLocal("rudida/bin/changed.jar", "old");
  WriteLocal("rudida/bin/extra.jar", "not in the manifest");
  ServeManifest("rudida", {{"rudida\\bin\\current.jar", Md5("same")},
                           {"rudida\\bin\\changed.jar", Md5("new")},
                           {"rudida\\bin\\missing file.jar", Md5("fresh")}},
                "odd last line");
  ServeFile("/launcher/files/rudida/bin/changed.jar", "new");
  ServeFile("/launcher/files/rudida/bin/missing%20file.jar", "fresh");
  ServeFile("/launcher/files/rudida/bin/current.jar", "must not be fetched");
  EXPECT_TRUE(Pass("rudida"));
  EXPECT_EQ(ReadFileBytes(Local("rudida/bin/current.jar")), "same");
  EXPECT_EQ(ReadFileBytes(Local("rudida/bin/changed.jar")), "new");
  EXPECT_EQ(ReadFileBytes(Local("rudida/bin/missing file.jar")), "fresh");
  EXPECT_EQ(ReadFileBytes(Local("rudida/bin/extra.jar")), "not in the manifest");
  EXPECT_EQ(server_.RequestCount(), 3u);  // the manifest and two files
  if (GetParam() == 1) {
    EXPECT_EQ(server_.ConnectionCount(), 1u);  // one kept connection
  } else {
    EXPECT_LE(server_.ConnectionCount(), 2u);  // the manifest's, and one more for the second file at once
  }
  EXPECT_EQ(ReadFileBytes(Local("cache/rudida.md5")).front(), '{');
  // The label names each fetched file.
  EXPECT_THAT(host_.names, ::testing::Contains("missing file.jar"));
  for (const auto& request : server_.Requests()) {
    EXPECT_EQ(request.Header("Accept"), "text/html, */*");
    EXPECT_EQ(request.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
  }
}

TEST_P(UpdatePassTest, AFailedFileDoesNotStopThePassButFailsTheUpdate) {
  std::filesystem::create_directories(Local("rudida/mods"));
  WriteLocal("rudida/mods/b.zip", "old b");
  const std::string big(300000, 'x');
  struct Case {
    std::string name;
    FaultReply reply;
  };
  std::vector<Case> failures = {
      {"a.zip", FaultReply::Status(404)},
      {"b.zip", FaultReply::Status(500, "error page")},
      {"c.zip", FaultReply::CloseMidBody(big, 1000)},
      {"d.zip", FaultReply::StallAfter(big, 1000)},  // past the 600 ms read limit
      {"e.zip", FaultReply::Redirect("/launcher/files/rudida/mods/ok.zip")},
  };
  std::vector<std::pair<std::string, std::string>> pairs;
  for (auto& f : failures) {
    Serve("/launcher/files/rudida/mods/" + f.name, f.reply);
    pairs.push_back({"rudida\\mods\\" + f.name, Md5(big)});
  }
  pairs.push_back({"rudida\\mods\\ok.zip", Md5("ok")});
  ServeFile("/launcher/files/rudida/mods/ok.zip", "ok");
  pairs.push_back({"rudida\\mods\\z.zip", Md5("z")});  // the last fails too, and leaves no name shown
  ServeManifest("rudida", pairs);
  EXPECT_FALSE(Pass("rudida"));
  EXPECT_EQ(host_.Count("failure"), 6);
  EXPECT_EQ(ReadFileBytes(Local("rudida/mods/ok.zip")), "ok");      // later files still fetched
  EXPECT_EQ(ReadFileBytes(Local("rudida/mods/b.zip")), "old b");    // the old file survives
  EXPECT_FALSE(std::filesystem::exists(Local("rudida/mods/a.zip")));
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Local("rudida/mods"))) {
    ++entries;
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();  // no temporary left
  }
  EXPECT_EQ(entries, 2u);
  EXPECT_EQ(state_.downloadFileName.Get(), "");
}

TEST_P(UpdatePassTest, ABodyThatIsNotTheManifestsFileIsAFailedTransfer) {
  std::filesystem::create_directories(Local("rudida/mods"));
  std::string lower = Md5("right");
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct Case {
    std::string name;
    std::string served;
    std::string digest;
    std::string after;  // what the local file holds after the pass
  } cases[] = {
      {"wrong.zip", "other bytes", Md5("right"), "old"},
      {"cut.zip", "righ", Md5("right"), "old"},  // a whole reply of a body cut short upstream
      {"lower.zip", "right", lower, "right"},    // a lower-case digest still names the body
  };
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const Case& c : cases) {
    WriteLocal("rudida/mods/" + c.name, "old");
    ServeFile("/launcher/files/rudida/mods/" + c.name, c.served);
    pairs.push_back({"rudida\\mods\\" + c.name, c.digest});
  }
  ServeManifest("rudida", pairs);
  EXPECT_FALSE(Pass("rudida"));
  EXPECT_EQ(host_.Count("failure"), 2);
  for (const Case& c : cases) EXPECT_EQ(ReadFileBytes(Local("rudida/mods/" + c.name)), c.after) << c.name;
}

TEST_P(UpdatePassTest, TemporaryFilesOfAKilledLauncherGoWhereFilesAreWritten) {
  std::filesystem::create_directories(Local("rudida/bin"));
  std::filesystem::create_directories(Local("rudida/mods"));
  const std::vector<std::string> leftovers = {"a.jar.part.Xy12Zq", ".~brvAb3dEf"};
  const std::vector<std::string> kept = {"b.jar.part.toolong", "c.part.ab", ".~brv", "natives.part"};
  for (const std::string& name : leftovers) WriteLocal("rudida/bin/" + name, "partial");
  for (const std::string& name : kept) WriteLocal("rudida/bin/" + name, "not ours");
  WriteLocal("rudida/mods/untouched.jar.part.Xy12Zq", "partial");  // nothing is written there
  // A name of 254 bytes fits: the temporary name does not grow with it.
  const std::string longName = std::string(250, 'n') + ".jar";
  ServeFile("/launcher/files/rudida/bin/a.jar", "a");
  ServeFile("/launcher/files/rudida/bin/" + longName, "long");
  ServeManifest("rudida", {{"rudida\\bin\\a.jar", Md5("a")}, {"rudida\\bin\\" + longName, Md5("long")}});
  EXPECT_TRUE(Pass("rudida"));
  for (const std::string& name : leftovers) EXPECT_FALSE(std::filesystem::exists(Local("rudida/bin/" + name))) << name;
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(Local("rudida/bin/" + name))) << name;
  EXPECT_TRUE(std::filesystem::exists(Local("rudida/mods/untouched.jar.part.Xy12Zq")));
  EXPECT_EQ(ReadFileBytes(Local("rudida/bin/" + longName)), "long");
}

#ifndef _WIN32
// Linux only: the other program is a forked child (Windows: the held files of
// tests/windows/files_test).
// Another program holding path open for writing while the test runs.
class ForeignWriter {
 public:
  explicit ForeignWriter(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(path.c_str(), O_WRONLY);
      const char byte = fd >= 0 ? '1' : '0';
      (void)!write(ready[1], &byte, 1);
      pause();
      _exit(0);
    }
    char byte = 0;
    opened_ = pid_ > 0 && read(ready[0], &byte, 1) == 1 && byte == '1';
    close(ready[0]);
    close(ready[1]);
  }
  ~ForeignWriter() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  bool opened() const { return opened_; }

 private:
  pid_t pid_ = -1;
  bool opened_ = false;
};

// Whether another program may open path for writing now: 0 when it may,
// otherwise the error its open (which does not wait) met.
int ForeignOpenForWriting(const std::string& path) {
  // The open is tried in a child so that it counts as another process. The child hands errno back
  // as its exit status, which has room for 8 bits; EWOULDBLOCK fits. A child that ends by a signal
  // gives -1.
  const pid_t child = fork();
  if (child == 0) {
    // With O_NONBLOCK an open that conflicts with a lease on the file returns EWOULDBLOCK at once;
    // without the flag it would wait for the lease to be given up.
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    _exit(fd >= 0 ? 0 : errno);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_P(UpdatePassTest, AFileOpenForWritingElsewhereFailsLikeAFailedTransfer) {
  std::filesystem::create_directories(Local("rudida/mods"));
  const std::string busy = WriteLocal("rudida/mods/busy.zip", "stale");
  ServeFile("/launcher/files/rudida/mods/busy.zip", "fresh");
  ServeFile("/launcher/files/rudida/mods/next.zip", "next");
  ServeManifest("rudida", {{"rudida\\mods\\busy.zip", Md5("fresh")}, {"rudida\\mods\\next.zip", Md5("next")}});
  {
    const ForeignWriter writer(busy);
    ASSERT_TRUE(writer.opened());
    EXPECT_FALSE(Pass("rudida"));
  }
  EXPECT_EQ(host_.Count("failure"), 1);
  EXPECT_EQ(ReadFileBytes(busy), "stale") << "neither read nor replaced";
  EXPECT_EQ(ReadFileBytes(Local("rudida/mods/next.zip")), "next") << "the pass went on";
}
#endif

TEST_P(UpdatePassTest, UnreachableManifestFailsBeforeAnyCheck) {
  ServeManifest("other", {});
  EXPECT_FALSE(Pass("rudida"));
  EXPECT_THAT(host_.Steps(), ElementsAre("failure"));
}

TEST_P(UpdatePassTest, DamagedEnvelopeIsAPacketError) {
  ServeFile("/launcher/manifests/rudida.md5", "{12--3}");
  EXPECT_THROW(Pass("rudida"), codec::PacketError);
}

TEST_P(UpdatePassTest, RefusedPathsAndLowerCaseDigests) {
  std::filesystem::create_directories(Local("rudida/bin"));
  WriteLocal("rudida/bin/a.jar", "a");
  ServeFile("/launcher/files/rudida/bin/a.jar", "a");
  ServeFile("/launcher/files/escape.txt", "outside");
  ServeManifest("rudida", {{"rudida\\..\\..\\escape.txt", Md5("outside")},
                           {"/tmp/escape.txt", Md5("outside")},
                           {"C:\\escape.txt", Md5("outside")},
                           {"\\\\127.0.0.1\\share\\escape.txt", Md5("outside")},
                           {"..\\escape.txt", Md5("outside")},
                           // Names that Windows would trim to ".." or read as a stream: no way out either.
                           {"rudida\\.. \\escape.txt", Md5("outside")},
                           {"rudida\\..\x20.\\escape.txt", Md5("outside")},
                           {"rudida\\bin\\a.jar:escape.txt", Md5("outside")},
                           {"rudida\\bin\\a.jar", "0cc175b9c0f1b6a831c399e269772661"}});
  EXPECT_FALSE(Pass("rudida"));
  EXPECT_EQ(host_.Count("failure"), 8);
  EXPECT_FALSE(std::filesystem::exists(home_.path() / "escape.txt"));
  EXPECT_FALSE(std::filesystem::exists(Local("escape.txt")));
  EXPECT_EQ(ReadFileBytes(Local("rudida/bin/a.jar")), "a");
  EXPECT_FALSE(std::filesystem::exists("/tmp/escape.txt"));
  // A refused path is never asked for; the lower-case digest never matches: fetched again.
  std::vector<std::string> targets;
  for (const auto& request : server_.Requests()) targets.push_back(request.target);
  for (const std::string& target : targets)
    EXPECT_TRUE(target == "/launcher/manifests/rudida.md5" || target.starts_with("/launcher/files/rudida/")) << target;
  EXPECT_THAT(targets, ::testing::Contains("/launcher/files/rudida/bin/a.jar"));
}

#ifndef _WIN32
// Linux only: a failing write is played by a file size limit.
TEST_P(UpdatePassTest, AMissingFolderOrAFailingWriteFailsTheFileAndKeepsTheOldOne) {
  std::filesystem::create_directories(Local("rudida/bin"));
  WriteLocal("rudida/bin/big.jar", "old content");
  const std::string big(2 * 1024 * 1024, 'b');
  ServeFile("/launcher/files/rudida/bin/big.jar", big);
  ServeFile("/launcher/files/rudida/nofolder/x.jar", "x");
  ServeManifest("rudida", {{"rudida\\nofolder\\x.jar", Md5("x")}, {"rudida\\bin\\big.jar", Md5(big)}});
  // Files may grow to 1 MiB only: the write fails part-way.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 1024 * 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool ok = Pass("rudida");
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(ok);
  EXPECT_EQ(host_.Count("failure"), 2);
  EXPECT_FALSE(std::filesystem::exists(Local("rudida/nofolder")));  // no folder created
  EXPECT_EQ(ReadFileBytes(Local("rudida/bin/big.jar")), "old content");
  for (const auto& entry : std::filesystem::directory_iterator(Local("rudida/bin")))
    EXPECT_EQ(entry.path().filename(), "big.jar");
}
#endif

TEST_P(UpdatePassTest, AMissingFolderFailsTheFileAndIsNotMade) {
  std::filesystem::create_directories(Local("rudida/bin"));
  ServeFile("/launcher/files/rudida/nofolder/x.jar", "x");
  ServeFile("/launcher/files/rudida/bin/y.jar", "y");
  ServeManifest("rudida", {{"rudida\\nofolder\\x.jar", Md5("x")}, {"rudida\\bin\\y.jar", Md5("y")}});
  EXPECT_FALSE(Pass("rudida"));
  EXPECT_EQ(host_.Count("failure"), 1);
  EXPECT_FALSE(std::filesystem::exists(Local("rudida/nofolder")));
  EXPECT_EQ(ReadFileBytes(Local("rudida/bin/y.jar")), "y");
}

#ifdef _WIN32
// Whether another opener may open path for writing now.
bool CanOpenForWriting(const std::string& path) {
  const HANDLE file = CreateFileW(std::filesystem::path(path).c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}
#endif

TEST_P(UpdatePassTest, MarkedFilesAreHeldWhetherCurrentFetchedOrFailed) {
  std::filesystem::create_directories(Local("rudida/bin"));
  WriteLocal("rudida/bin/minecraft.jar", "game");
  ServeFile("/launcher/files/rudida/bin/forge.jar", "forge");
  ServeManifest("rudida", {{"rudida\\bin\\minecraft.jar", Md5("game")},
                           {"rudida\\bin\\forge.jar", Md5("forge")},
                           {"rudida\\bin\\optifine.jar", Md5("missing on the server")},
                           {"rudida\\bin\\plain.jar", Md5("p")}});
  ServeFile("/launcher/files/rudida/bin/plain.jar", "p");
  state_.held.ResetCount();
  EXPECT_FALSE(Pass("rudida"));
  EXPECT_EQ(state_.held.Count(), 3);   // the failed marker still counts
  EXPECT_GE(state_.held.Slot(1), 0);   // current and held
  EXPECT_GE(state_.held.Slot(2), 0);   // fetched and held
  EXPECT_EQ(state_.held.Slot(3), -1);  // could not be opened
  // Holding keeps out writers, not readers.
  EXPECT_NO_THROW(codec::Md5OfFile(Local("rudida/bin/minecraft.jar"), codec::kMd5Chunk));
#ifdef _WIN32
  EXPECT_FALSE(CanOpenForWriting(Local("rudida/bin/minecraft.jar")));
  EXPECT_TRUE(CanOpenForWriting(Local("rudida/bin/plain.jar"))) << "not marked, not held";
#else
  EXPECT_EQ(ForeignOpenForWriting(Local("rudida/bin/minecraft.jar")), EWOULDBLOCK);
  EXPECT_EQ(ForeignOpenForWriting(Local("rudida/bin/plain.jar")), 0) << "not marked, not held";
#endif
}

#ifndef _WIN32
// Linux only: a limit on open descriptors (Windows has none to run out of).
TEST_P(UpdatePassTest, HeldFilesLeaveDescriptorsForTheTransfers) {
  // 600 marked files, each current, then one file to fetch, under a limit of
  // 320 open files: holding them all would leave no descriptor for the fetch.
  std::filesystem::create_directories(Local("rudida/bin"));
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int i = 0; i < 600; ++i) {
    const std::string name = "minecraft.jar." + std::to_string(i);
    WriteLocal("rudida/bin/" + name, "game");
    pairs.push_back({"rudida\\bin\\" + name, Md5("game")});
  }
  pairs.push_back({"rudida\\bin\\last.jar", Md5("last")});
  ServeFile("/launcher/files/rudida/bin/last.jar", "last");
  ServeManifest("rudida", pairs);

  rlimit old{};
  getrlimit(RLIMIT_NOFILE, &old);
  rlimit low = old;
  low.rlim_cur = 320;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  UpdateState state;  // holds as many as the limit in force allows
  UpdateContext context{deployment_, host_, messages_, download_, state};
  UpdaterConstants updater{"rudida", clients::UrlVariant::Plain, true, &deployment_.clientCheckNotice, {}};
  const bool ok = RunUpdatePass(context, updater);
  setrlimit(RLIMIT_NOFILE, &old);

  EXPECT_TRUE(ok);
  EXPECT_EQ(ReadFileBytes(Local("rudida/bin/last.jar")), "last");
  EXPECT_EQ(state.held.Count(), 600);
  EXPECT_GE(state.held.Slot(1), 0);
  EXPECT_EQ(state.held.Slot(600), -1);  // past what may be held: skipped like a failed open
  // The program would keep them to its end; the next case of this test
  // program needs the descriptors.
  for (int slot = 1; slot <= 600; ++slot)
    if (state.held.Slot(static_cast<std::uint16_t>(slot)) >= 0) close(state.held.Slot(static_cast<std::uint16_t>(slot)));
}
#endif

TEST_P(UpdatePassTest, DoredaLabelsSummariseAssetsAndRecipes) {
  for (const char* folder : {"doreda/resources/objects/AB", "doreda/config/AppliedEnergistics2/recipes", "doreda/mods"})
    std::filesystem::create_directories(Local(folder));
  ServeFile("/launcher/files/doreda/resources/objects/AB/AB12", "sound");
  ServeFile("/launcher/files/doreda/config/AppliedEnergistics2/recipes/x.recipe", "r");
  ServeFile("/launcher/files/doreda/mods/a%23b.jar", "mod");
  ServeManifest("doreda", {{"doreda\\resources\\objects\\AB\\AB12", Md5("sound")},
                           {"doreda\\config\\AppliedEnergistics2\\recipes\\x.recipe", Md5("r")},
                           {"doreda\\mods\\a#b.jar", Md5("mod")}});
  EXPECT_TRUE(Pass("doreda", ClientRow("doreda")));
  EXPECT_THAT(host_.names, ::testing::Contains(codec::Utf8ToCp1251("Загрузка ресурсов и звуков..")));
  EXPECT_THAT(host_.names, ::testing::Contains(codec::Utf8ToCp1251("Обновление кэша рецептов AE2..")));
  EXPECT_THAT(host_.names, ::testing::Contains("a#b.jar"));
  EXPECT_EQ(ReadFileBytes(Local("doreda/mods/a#b.jar")), "mod");
}

TEST_P(UpdatePassTest, ClientAndRuntimeUpdatersRunTheirWholeSequence) {
  ServeManifest("rudida", {{"rudida\\bin\\minecraft.jar", Md5("game")}});
  ServeFile("/launcher/files/rudida/bin/minecraft.jar", "game");
  std::filesystem::create_directories(home_.path() / ".brindlevale");
  ExecuteClientUpdate(context_, ClientRow("rudida"));
  const std::string notice = codec::DecodeText(deployment_.clientCheckNotice);
  EXPECT_THAT(host_.Steps(), ElementsAre("loading", "begin:" + std::to_string(ReadFileBytes(Local("cache/rudida.md5")).size()),
                                         "check:" + notice, "begin:4", "launch:rudida"));
  // The folder tree: 68 resource folders, the bin sub-folder.
  EXPECT_TRUE(std::filesystem::is_directory(Local("rudida/bin/natives")));
  EXPECT_TRUE(std::filesystem::is_directory(Local("rudida/resources/sound3/mob/zombie")));
  EXPECT_TRUE(std::filesystem::is_directory(Local("rudida/coremods")));

  // The runtime: its own manifest name by architecture, files under runtime/x64 or x86.
  ServeManifest("runtime_x64", {{"runtime\\bin\\java", Md5("#!java")}});
  ServeFile("/launcher/files/runtime/x64/bin/java", "#!java");
  RecordingHost runtimeHost;
  UpdateContext runtime{deployment_, runtimeHost, messages_, download_, state_};
  {
    brv::test::ScopedEnv is64("ProgramFiles(x86)", "C:\\Program Files (x86)");
    ExecuteRuntimeUpdate(runtime);
  }
  EXPECT_EQ(runtimeHost.Steps().back(), "done");
  EXPECT_EQ(ReadFileBytes(Local("runtime/bin/java")), "#!java");
  EXPECT_TRUE(std::filesystem::is_directory(Local("runtime/lib/amd64/server")));

  ServeManifest("runtime_x86", {});
  RecordingHost x86Host;
  UpdateContext x86{deployment_, x86Host, messages_, download_, state_};
  {
    brv::test::ScopedEnv is32("ProgramFiles(x86)", "  ");  // blanks only: 32-bit
    ExecuteRuntimeUpdate(x86);
  }
  EXPECT_EQ(x86Host.Steps().back(), "done");
  EXPECT_EQ(server_.Requests().back().target, "/launcher/manifests/runtime_x86.md5");
}

TEST_P(UpdatePassTest, AClientFolderThatCannotBeMadeEndsTheLauncherAfterItsMessage) {
  WriteLocal("doduv", "a file where the client folder must be");
  EXPECT_THROW(ExecuteClientUpdate(context_, ClientRow("doduv")), test::Ended);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0], "Невозможно создать папку: \r" + Local("doduv/"));
}

TEST_P(UpdatePassTest, TransfersRunAtOnceOverTheConnectionsAndEachIsReported) {
  // The first file trickles for about a second; the others come at once.
  std::filesystem::create_directories(Local("rudida/mods"));
  const std::string slow(2000, 's');
  Serve("/launcher/files/rudida/mods/0.zip", FaultReply::Trickle(slow, 100, std::chrono::milliseconds(50)));
  std::vector<std::pair<std::string, std::string>> pairs = {{"rudida\\mods\\0.zip", Md5(slow)}};
  for (int i = 1; i <= 5; ++i) {
    const std::string name = std::to_string(i) + ".zip";
    ServeFile("/launcher/files/rudida/mods/" + name, "file " + name);
    pairs.push_back({"rudida\\mods\\" + name, Md5("file " + name)});
  }
  ServeManifest("rudida", pairs);
  EXPECT_TRUE(Pass("rudida"));
  EXPECT_EQ(ReadFileBytes(Local("rudida/mods/0.zip")), slow);
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(ReadFileBytes(Local("rudida/mods/" + std::to_string(i) + ".zip")), "file " + std::to_string(i) + ".zip");

  const std::vector<std::string> reports = host_.PassReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front(), "pass:6:" + std::to_string(GetParam()));
  EXPECT_EQ(reports.back(), "pass-end");
  std::vector<std::string> ends;
  for (const std::string& report : reports)
    if (report.starts_with("file-end:")) ends.push_back(report);
  for (int i = 0; i <= 5; ++i) {
    const std::string file = std::to_string(i);
    const std::string label = file + ".zip";
    const std::string total = std::to_string(i == 0 ? slow.size() : ("file " + label).size());
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "file-begin:" + file + ":" + total + ":0:" + label), 1)
        << file;
    EXPECT_EQ(std::count(ends.begin(), ends.end(), "file-end:" + file + ":ok"), 1) << file;
  }
  EXPECT_EQ(host_.passCounts.back().second, host_.passCounts.back().first == 0 ? 2000 : 10);
  std::vector<std::string> targets;
  for (const auto& request : server_.Requests()) targets.push_back(request.target);
  if (GetParam() == 1) {
    // One after another in the manifest's order, over the manifest's connection.
    EXPECT_THAT(ends, ElementsAre("file-end:0:ok", "file-end:1:ok", "file-end:2:ok", "file-end:3:ok", "file-end:4:ok",
                                  "file-end:5:ok"));
    EXPECT_THAT(targets, ElementsAre("/launcher/manifests/rudida.md5", "/launcher/files/rudida/mods/0.zip",
                                     "/launcher/files/rudida/mods/1.zip", "/launcher/files/rudida/mods/2.zip",
                                     "/launcher/files/rudida/mods/3.zip", "/launcher/files/rudida/mods/4.zip",
                                     "/launcher/files/rudida/mods/5.zip"));
    EXPECT_EQ(server_.ConnectionCount(), 1u);
  } else {
    // The others went on beside the slow first file, each on a connection of its own.
    EXPECT_EQ(ends.back(), "file-end:0:ok");
    EXPECT_EQ(server_.ConnectionCount(), 6u);
  }
}

// The answer of a server that serves ranges: a request for "bytes=N-" gets
// the rest with a 206 (416 when N is past the end), any other the whole body.
FaultReply RangeReply(const std::string& body, const brv::test::RecordedRequest& request) {
  const std::string range = request.Header("Range");
  if (!range.starts_with("bytes=") || !range.ends_with("-")) return FaultReply::Body(body);
  const std::size_t from = std::stoul(range.substr(6, range.size() - 7));
  if (from >= body.size()) return FaultReply::Status(416);
  FaultReply reply = FaultReply::Body(body.substr(from), 206);
  reply.headers.push_back({"Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(body.size() - 1) +
                                                "/" + std::to_string(body.size())});
  return reply;
}

// A body of 2 MiB, long enough to stream into a partial file.
std::string BigBody(char seed) {
  std::string body(2 * 1024 * 1024, seed);
  for (std::size_t i = 0; i < body.size(); i += 4096) body[i] = static_cast<char>('a' + (i / 4096) % 26);
  return body;
}

std::string PartialOf(const std::string& name, const std::string& digest) {
  ListedFile file;
  file.name = name;
  file.expectedMd5 = digest;
  return PartialNameOf(file);
}

TEST_P(UpdatePassTest, APartialBodyIsContinuedWithARangeRequestOrStartedAgain) {
  std::filesystem::create_directories(Local("rudida/mods"));
  const std::string big = BigBody('x');
  const std::string half = big.substr(0, big.size() / 2);
  struct Case {
    std::string name;
    std::string partial;         // what the partial of this digest holds
    std::string otherPartial;    // a partial of another digest of the same file
    std::function<FaultReply(const brv::test::RecordedRequest&)> answer;
    std::vector<std::string> ranges;  // the Range of each request for the file
    bool ok;
  };
  const std::string rest = "bytes=" + std::to_string(half.size()) + "-";
  std::map<std::string, int> asked;
  const std::vector<Case> cases = {
      {"206.zip", half, "", [&](const auto& r) { return RangeReply(big, r); }, {rest}, true},
      {"200.zip", half, "", [&](const auto&) { return FaultReply::Body(big); }, {rest}, true},
      {"416.zip", big + "more", "", [&](const auto& r) { return RangeReply(big, r); },
       {"bytes=" + std::to_string(big.size() + 4) + "-", ""}, true},
      {"other.zip", "", half, [&](const auto& r) { return RangeReply(big, r); }, {""}, true},
      // The partial holds other bytes than the file's: the whole digest fails.
      {"damaged.zip", std::string(half.size(), 'y'), "", [&](const auto& r) { return RangeReply(big, r); }, {rest},
       false},
  };
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const Case& c : cases) {
    WriteLocal("rudida/mods/" + c.name, "old");
    if (!c.partial.empty()) WriteLocal("rudida/mods/" + PartialOf(c.name, Md5(big)), c.partial);
    if (!c.otherPartial.empty()) WriteLocal("rudida/mods/" + PartialOf(c.name, Md5("earlier")), c.otherPartial);
    pairs.push_back({"rudida\\mods\\" + c.name, Md5(big)});
  }
  server_.SetHandler([&](const brv::test::RecordedRequest& request) {
    for (const Case& c : cases)
      if (request.target == "/launcher/files/rudida/mods/" + c.name) return c.answer(request);
    return FaultReply::Status(404, "missing");
  });
  ServeManifest("rudida", pairs);
  EXPECT_FALSE(Pass("rudida"));
  EXPECT_EQ(host_.Count("failure"), 1);
  for (const Case& c : cases) {
    std::vector<std::string> ranges;
    for (const auto& request : server_.Requests())
      if (request.target == "/launcher/files/rudida/mods/" + c.name) ranges.push_back(request.Header("Range"));
    EXPECT_EQ(ranges, c.ranges) << c.name;
    EXPECT_EQ(ReadFileBytes(Local("rudida/mods/" + c.name)), c.ok ? big : "old") << c.name;
    EXPECT_FALSE(std::filesystem::exists(Local("rudida/mods/" + PartialOf(c.name, Md5(big))))) << c.name;
    EXPECT_FALSE(std::filesystem::exists(Local("rudida/mods/" + PartialOf(c.name, Md5("earlier"))))) << c.name;
  }
  // The resumed file's report counts the partial's bytes.
  EXPECT_THAT(host_.PassReports(),
              ::testing::Contains("file-begin:0:" + std::to_string(big.size() - half.size()) + ":" +
                                  std::to_string(half.size()) + ":206.zip"));
}

TEST_P(UpdatePassTest, ACutTransferLeavesItsPartialForTheNextPass) {
  std::filesystem::create_directories(Local("rudida/mods"));
  const std::string big = BigBody('c');
  const std::size_t cut = 1536 * 1024;
  bool first = true;
  server_.SetHandler([&](const brv::test::RecordedRequest& request) {
    if (request.target != "/launcher/files/rudida/mods/big.zip") return FaultReply::Status(404, "missing");
    if (std::exchange(first, false)) return FaultReply::CloseMidBody(big, cut);
    return RangeReply(big, request);
  });
  ServeFile("/launcher/files/rudida/mods/small.zip", "small");
  ServeManifest("rudida", {{"rudida\\mods\\big.zip", Md5(big)}, {"rudida\\mods\\small.zip", Md5("small")}});
  EXPECT_FALSE(Pass("rudida"));
  EXPECT_EQ(ReadFileBytes(Local("rudida/mods/small.zip")), "small");  // the other transfer finished
  EXPECT_FALSE(std::filesystem::exists(Local("rudida/mods/big.zip")));
  const std::string partial = Local("rudida/mods/" + PartialOf("big.zip", Md5(big)));
  ASSERT_TRUE(std::filesystem::exists(partial));
  const std::uintmax_t kept = std::filesystem::file_size(partial);
  EXPECT_GT(kept, 0u);
  EXPECT_LE(kept, cut);

  DownloadClient next{DownloadOptions{std::chrono::milliseconds(2000), std::chrono::milliseconds(600)}};
  UpdateContext again{deployment_, host_, messages_, next, state_};
  UpdaterConstants updater{"rudida", clients::UrlVariant::Plain, true, &deployment_.clientCheckNotice, {}};
  EXPECT_TRUE(RunUpdatePass(again, updater));
  EXPECT_EQ(ReadFileBytes(Local("rudida/mods/big.zip")), big);
  EXPECT_FALSE(std::filesystem::exists(partial));
  EXPECT_EQ(server_.Requests().back().Header("Range"), "bytes=" + std::to_string(kept) + "-");
}

// The launcher killed during a pass: a pass of the client "rudida" with
// deployment (whose server is at base) in another process (Linux: a forked child; Windows: this test
// program again, running KilledPassChild.RunsThePassItIsGiven), ended by the
// system at Kill as a killed launcher is.
class KilledPass {
 public:
#ifndef _WIN32
  KilledPass(const deployment::Deployment& deployment, const std::string&) {
    child_ = fork();
    if (child_ == 0) {
      _exit(RunRudidaPass(deployment));
    }
  }
  bool Started() const { return child_ > 0; }
  void Kill() {
    kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
  }

 private:
  pid_t child_ = -1;
#else
  KilledPass(const deployment::Deployment& deployment, const std::string& base)
      : base_("BRV_KILLED_PASS_BASE", base),
        connections_("BRV_KILLED_PASS_CONNECTIONS", std::to_string(deployment.updateConnections)) {
    // The data folder is the same: the redirected application-data folder
    // lies in the prefix's registry, which the child shares.
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=KilledPassChild.RunsThePassItIsGiven";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child_)) {
      CloseHandle(child_.hThread);
      started_ = true;
    }
  }
  ~KilledPass() {
    if (started_) Kill();
  }
  bool Started() const { return started_; }
  void Kill() {
    if (!started_) return;
    TerminateProcess(child_.hProcess, 9);
    WaitForSingleObject(child_.hProcess, 20000);
    CloseHandle(child_.hProcess);
    started_ = false;
  }

 private:
  brv::test::ScopedEnv base_;
  brv::test::ScopedEnv connections_;
  PROCESS_INFORMATION child_{};
  bool started_ = false;
#endif
};

TEST_P(UpdatePassTest, APassAfterAKilledOneContinuesThePartialBody) {
  std::filesystem::create_directories(Local("rudida/mods"));
  const std::string big = BigBody('k');
  server_.SetHandler([&](const brv::test::RecordedRequest& request) {
    if (request.target == "/launcher/files/rudida/mods/big.zip") {
      // The first request trickles for seconds; the child is killed meanwhile.
      if (request.Header("Range").empty()) return FaultReply::Trickle(big, 64 * 1024, std::chrono::milliseconds(100));
      return RangeReply(big, request);
    }
    return FaultReply::Status(404, "missing");
  });
  ServeManifest("rudida", {{"rudida\\mods\\big.zip", Md5(big)}});
  const std::string partial = Local("rudida/mods/" + PartialOf("big.zip", Md5(big)));
  KilledPass child(deployment_, server_.base());
  ASSERT_TRUE(child.Started());
  // Until the partial holds some of the body: at most 20 s.
  std::error_code error;
  for (int i = 0; i < 400 && !(std::filesystem::exists(partial, error) && std::filesystem::file_size(partial, error) >= 128 * 1024); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  child.Kill();
  ASSERT_TRUE(std::filesystem::exists(partial));
  const std::uintmax_t kept = std::filesystem::file_size(partial);
  ASSERT_GT(kept, 0u);
  ASSERT_LT(kept, big.size());
  EXPECT_FALSE(std::filesystem::exists(Local("rudida/mods/big.zip")));

  EXPECT_TRUE(Pass("rudida"));
  EXPECT_EQ(ReadFileBytes(Local("rudida/mods/big.zip")), big);
  EXPECT_FALSE(std::filesystem::exists(partial));
  EXPECT_EQ(server_.Requests().back().Header("Range"), "bytes=" + std::to_string(kept) + "-");
}

TEST_P(UpdatePassTest, UnreadableFilesAmongManyFailInTheCheckAndTheRestAreFetched) {
  std::filesystem::create_directories(Local("rudida/mods"));
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<int> stale;
  for (int i = 0; i < 150; ++i) {
    const std::string name = "m" + std::to_string(i) + ".zip";
    const std::string bytes = "mod " + std::to_string(i);
    const bool current = i % 5 != 0 || i == 60;
    WriteLocal("rudida/mods/" + name, current ? bytes : "old");
    if (!current) stale.push_back(i);
    ServeFile("/launcher/files/rudida/mods/" + name, bytes);
    pairs.push_back({"rudida\\mods\\" + name, Md5(bytes)});
  }
  ServeManifest("rudida", pairs);
  bool ok = true;
  {
    const OpenForWriting first(Local("rudida/mods/m60.zip"));  // current, but unreadable
    const OpenForWriting second(Local("rudida/mods/m61.zip"));
    ASSERT_TRUE(first.opened() && second.opened());
    ok = Pass("rudida");
  }
  EXPECT_FALSE(ok);
  const std::vector<std::string> steps = host_.Steps();
  const std::string notice = codec::DecodeText(deployment_.clientCheckNotice);
  const auto check = std::find(steps.begin(), steps.end(), "check:" + notice);
  ASSERT_NE(check, steps.end());
  // Both failures come in the check, before any file is fetched; no other.
  ASSERT_GE(steps.end() - check, 3);
  EXPECT_EQ(check[1], "failure");
  EXPECT_EQ(check[2], "failure");
  EXPECT_EQ(host_.Count("failure"), 2);
  for (const int i : stale)
    EXPECT_EQ(ReadFileBytes(Local("rudida/mods/m" + std::to_string(i) + ".zip")), "mod " + std::to_string(i));
  std::vector<std::string> targets;
  for (const auto& request : server_.Requests()) targets.push_back(request.target);
  EXPECT_EQ(targets.size(), stale.size() + 1);
  EXPECT_THAT(targets, ::testing::Not(::testing::Contains("/launcher/files/rudida/mods/m61.zip")));
}

// The check alone, without a server: a data folder, and the context of a pass.
class UpdateCheck : public ::testing::Test {
 protected:
  brv::test::TempDir home_;
  brv::test::ScopedHome homeFolder_{home_.path()};
  const deployment::Deployment deployment_ = brv::test::DeploymentFor("http://127.0.0.1:9");
  ThreadNotingHost host_;
  RecordedMessages messages_;
  DownloadClient download_;
  UpdateState state_;
  UpdateContext context_{deployment_, host_, messages_, download_, state_};
};

// The check alone: which files the fetch gets, in which order, with what, and
// which files are held after which fetch. No server takes part.
TEST_F(UpdateCheck, ListsTheFilesToFetchInTheManifestsOrder) {
  std::filesystem::create_directories(home_.path() / ".brindlevale/doduv/bin");
  std::filesystem::create_directories(home_.path() / ".brindlevale/doduv/mods");
  home_.Write(".brindlevale/doduv/bin/forge.jar", "forge");
  home_.Write(".brindlevale/doduv/mods/old.jar", "old");
  home_.Write(".brindlevale/doduv/mods/same.jar", "same");
  const std::string lower = "acbd18db4cc2f85cedef654fccc4a4d8";  // md5 of "foo", lower case
  home_.Write(".brindlevale/doduv/mods/foo.jar", "foo");
  const std::vector<std::string> lines = {
      "doduv\\bin\\minecraft.jar", Md5("game"),   // missing, held after its fetch
      "doduv\\mods\\same.jar", Md5("same"),        // current
      "doduv\\..\\escape.jar", Md5("x"),           // refused: a failure step
      "doduv\\bin\\forge.jar", Md5("forge"),       // current, held
      "doduv\\mods\\old.jar", Md5("new"),          // different
      "doduv\\mods\\a b#c.jar", Md5("abc"),        // missing, address escaped
      "doduv\\mods\\foo.jar", lower,               // a lower-case digest never matches
      "odd line"};
  const UpdaterConstants updater = ClientUpdater(deployment_, ClientRow("doduv"));
  const CheckResult check = CheckPairs(context_, updater, lines);
  EXPECT_FALSE(check.success);
  EXPECT_EQ(host_.Count("failure"), 1);
  const std::string files = DecodeText(deployment_.fileBaseUrl);
  const std::string bin = home_.path().string() + brv::test::Native("/.brindlevale/doduv/bin/");
  const std::string mods = home_.path().string() + brv::test::Native("/.brindlevale/doduv/mods/");
  struct Expected {
    std::string path, digest, url, folder, name, label;
    bool absent;
  } expected[] = {
      {"doduv\\bin\\minecraft.jar", Md5("game"), files + "doduv/bin/minecraft.jar", bin, "minecraft.jar",
       "minecraft.jar", true},
      {"doduv\\mods\\old.jar", Md5("new"), files + "doduv/mods/old.jar", mods, "old.jar", "old.jar", false},
      {"doduv\\mods\\a b#c.jar", Md5("abc"), files + "doduv/mods/a%20b%23c.jar", mods, "a b#c.jar", "a b#c.jar",
       true},
      {"doduv\\mods\\foo.jar", lower, files + "doduv/mods/foo.jar", mods, "foo.jar", "foo.jar", false},
  };
  ASSERT_EQ(check.files.size(), std::size(expected));
  for (std::size_t i = 0; i < check.files.size(); ++i) {
    const FileToFetch& f = check.files[i];
    const Expected& e = expected[i];
    EXPECT_EQ(f.manifestPath, e.path) << i;
    EXPECT_EQ(f.digest, e.digest) << i;
    EXPECT_EQ(f.url, e.url) << i;
    EXPECT_EQ(f.folder, e.folder) << i;
    EXPECT_EQ(f.name, e.name) << i;
    EXPECT_EQ(f.label, e.label) << i;
    EXPECT_EQ(f.absent, e.absent) << i;
  }
  // minecraft.jar waits for its fetch (the first file); forge.jar is held as it is.
  ASSERT_EQ(check.holds.size(), 2u);
  EXPECT_EQ(check.holds[0].name, "minecraft.jar");
  EXPECT_EQ(check.holds[0].afterFetch, std::optional<std::size_t>(0));
  EXPECT_EQ(check.holds[1].name, "forge.jar");
  EXPECT_EQ(check.holds[1].folder, bin);
  EXPECT_EQ(check.holds[1].afterFetch, std::nullopt);
  EXPECT_EQ(state_.held.Count(), 0) << "the check itself holds nothing";
}

// Many files in several folders, read ahead of the walk: what the walk
// decides for each is what it decides for one file alone, in the manifest's
// order, with unreadable files and a refused path among them.
TEST_F(UpdateCheck, ManyFilesReadAheadAreDecidedInTheManifestsOrder) {
  enum Kind { kCurrent, kChanged, kMissing, kUnreadable, kRefused };
  struct Row {
    std::string path;    // the manifest's
    std::string folder;  // under the data folder, "/" between names; empty when refused
    std::string name;
    Kind kind;
  };
  // Blocks of 40 files in turn in mods, bin (marked: held), a folder that
  // is missing, mods again and config; files of several chunks among them.
  const char* blocks[] = {"mods", "bin", "gone", "mods", "config"};
  std::vector<Row> rows;
  for (std::size_t i = 0; i < 200; ++i) {
    const std::string folder = blocks[i / 40];
    const std::string name = (folder == "bin" ? "minecraft.jar." : "f") + std::to_string(i);
    Kind kind = i % 4 == 1 ? kChanged : i % 4 == 2 ? kMissing : kCurrent;
    if (folder == "gone") kind = kChanged;  // nothing there is current, and nothing is absent
    if (i == 45 || i == 133 || i == 134) kind = kUnreadable;
    rows.push_back({"doduv\\" + folder + "\\" + name, "doduv/" + folder, name, kind});
    if (i == 90) rows.push_back({"doduv\\..\\escape" + std::to_string(i), "", "", kRefused});
  }
  std::vector<std::string> lines;
  std::vector<std::unique_ptr<OpenForWriting>> writers;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const std::string bytes =
        i % 9 == 0 ? std::string(200000 + i, static_cast<char>('a' + i % 26)) : "file " + row.path;
    if (row.kind != kRefused && row.kind != kMissing && row.folder != "doduv/gone")
      home_.Write(".brindlevale/" + row.folder + "/" + row.name, row.kind == kChanged ? "old " + bytes : bytes);
    if (row.kind == kUnreadable) {
      writers.push_back(std::make_unique<OpenForWriting>(home_ / (".brindlevale/" + row.folder + "/" + row.name)));
      ASSERT_TRUE(writers.back()->opened()) << row.path;
    }
    lines.push_back(row.path);
    lines.push_back(Md5(bytes));
  }
  const UpdaterConstants updater = ClientUpdater(deployment_, ClientRow("doduv"));
  const CheckResult check = CheckPairs(context_, updater, lines);

  // What the walk decides, one pair after another.
  std::vector<const Row*> fetched;
  std::vector<std::pair<std::string, std::optional<std::size_t>>> holds;
  int failures = 0;
  for (const Row& row : rows) {
    if (row.kind == kRefused || row.kind == kUnreadable) {
      ++failures;
      continue;
    }
    std::optional<std::size_t> after;
    if (row.kind != kCurrent) {
      after = fetched.size();
      fetched.push_back(&row);
    }
    if (row.folder == "doduv/bin") holds.emplace_back(row.name, after);
  }
  EXPECT_FALSE(check.success);
  EXPECT_EQ(host_.Count("failure"), failures);
  EXPECT_EQ(host_.failureThreads, std::vector<std::thread::id>(failures, std::this_thread::get_id()))
      << "failure steps run on the walk's thread";
  ASSERT_EQ(check.files.size(), fetched.size());
  for (std::size_t i = 0; i < fetched.size(); ++i) {
    const Row& row = *fetched[i];
    EXPECT_EQ(check.files[i].manifestPath, row.path) << i;
    EXPECT_EQ(check.files[i].folder, home_.path().string() + brv::test::Native("/.brindlevale/" + row.folder + "/"))
        << i;
    EXPECT_EQ(check.files[i].name, row.name) << i;
    EXPECT_EQ(check.files[i].absent, row.kind == kMissing) << row.path;
  }
  ASSERT_EQ(check.holds.size(), holds.size());
  for (std::size_t i = 0; i < holds.size(); ++i) {
    EXPECT_EQ(check.holds[i].name, holds[i].first) << i;
    EXPECT_EQ(check.holds[i].afterFetch, holds[i].second) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Connections, UpdatePassTest, ::testing::Values(1, 8),
                         [](const ::testing::TestParamInfo<int>& param) { return std::to_string(param.param); });

}  // namespace
}  // namespace brv::update
