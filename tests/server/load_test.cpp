// The service run as an operator runs it (its own process, so that its
// memory is its own) under slow, idle and many clients on loopback. Each test
// is one row of a table that it prints: what was measured against its bound.
// Every client loop is bounded in count and time. The data folder lies in
// memory where ctest can put it there (TMPDIR=/dev/shm), so that the disk's
// speed at syncing uploads (bench/ measures it) does not set the test's length.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <iostream>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "server/service_settings.h"
#include "tests/server/background_process.h"
#include "tests/server/launcher_side.h"
#include "tests/server/png_maker.h"
#include "tests/server/raw_http.h"
#include "tests/server/service_program.h"
#include "tests/support/test_deployment.h"

namespace brv::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

// The bounds of the table.
constexpr double kNormalP99WithSlowClientsMs = 1000;
constexpr double kManyClientsP99Ms = 2000;
// A request on a kept connection: the fastest well within a few milliseconds,
// the median below the 40 ms that a delayed acknowledgement costs (which a
// loaded machine's scheduling must not be taken for).
constexpr double kKeptConnectionFastestMs = 5;
constexpr double kKeptConnectionMedianMs = 30;
// A login that finds no hash slot is answered 503 after waiting 2 s, within
// the launcher's 5-second read time-out; one that gets a slot then takes one
// hash (about 0.2 s of processor time, seconds of waiting on a loaded machine),
// which only the generous bound holds.
constexpr double kBusyReplyMs = 5000;
constexpr double kLoginReplyMs = 25000;
constexpr long kMemoryCapKiB = 256 * 1024;
// Idle connections (accepted, never sending a byte) that the service holds
// while a normal request must still be answered within the bound.
constexpr int kManyIdle = 5000;
constexpr double kDelayWithManyIdleMs = 1000;
// The service's own limits (ConnectionLimits), which the slow and idle
// clients run into.
constexpr auto kHeadLimit = 10s;
constexpr auto kIdleLimit = 5s;

struct Spread {
  double min = 0, p50 = 0, p99 = 0, max = 0;
};

Spread SpreadOf(std::vector<double> ms) {
  if (ms.empty()) return {};
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
  return {ms.front(), at(0.5), at(0.99), ms.back()};
}

void PrintRow(const std::string& row, const std::string& measured, const std::string& bound) {
  std::cout << "| " << row << " | " << measured << " | " << bound << " |" << std::endl;
}

std::string Ms(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", ms);
  return text;
}

// The service's peak and present resident memory (VmHWM, VmRSS), in KiB.
std::pair<long, long> ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  long peak = 0, now = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
    if (line.rfind("VmRSS:", 0) == 0) now = std::stol(line.substr(6));
  }
  return {peak, now};
}

class ServiceUnderLoad : public ServiceWithPlayer {
 protected:
  void SetUp() override {
    ServiceWithPlayer::SetUp();
    if (HasFatalFailure()) return;
    const std::string launcherProgram = dir.Write("launcher-program", "the launcher's bytes");
    // BRV_SERVICE_UNDER_LOAD names another build of the program to measure.
    const char* program = std::getenv("BRV_SERVICE_UNDER_LOAD");
    service = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{program ? program : BRV_SERVICE, "serve", "--data", data, "--deployment", BRV_DEPLOYMENT_FILE, "--listen",
                                 "127.0.0.1:0", "--launcher", launcherProgram},
        dir.path().string());
    const auto base = ServedAddress(*service);
    ASSERT_TRUE(base.has_value()) << service->Output() << service->Errors();
    port = PortOf(*base);
    const LauncherSide launcher(*base);
    const service::ServiceSettings settings = service::SettingsFrom(launcher.deployment());
    fileRequest = GetRequest(settings.mirrorPrefix + "rudida/options.txt");
    versionRequest = FormPostRequest(settings.versionPath, launcher.VersionBody());
    balanceRequest = FormPostRequest(settings.balancePath, "name=player");
    uploadRequest = FormPostRequest(settings.uploadPath, launcher.UploadBody("player", "skin", MakePng({})));
    loginPath = settings.loginPath;
    loginRequest = [launcher, path = settings.loginPath](const std::string& name, const std::string& password) {
      return FormPostRequest(path, "rawdata=" + LauncherFormValue(launcher.LoginRawdata(name, password)));
    };
  }

  void TearDown() override {
    if (service) {
      EXPECT_EQ(service->Stop(SIGTERM), 0);
    }
  }

  // One request on a fresh connection: its reply and how long it took.
  std::pair<RawReply, double> Timed(const std::string& request, const std::string& source = "",
                                    std::chrono::milliseconds timeout = 10s) {
    const auto start = Clock::now();
    RawReply reply;
    try {
      RawConnection connection(port, source, timeout);
      reply = connection.Exchange(request);
    } catch (const std::runtime_error&) {
    }
    return {reply, Millis(Clock::now() - start).count()};
  }

  std::unique_ptr<BackgroundProcess> service;
  int port = 0;
  std::string fileRequest, versionRequest, balanceRequest, uploadRequest, loginPath;
  std::function<std::string(const std::string&, const std::string&)> loginRequest;
};

// 100 connections that send one header line every 3 s and 40 idle ones (20
// that never send anything, 20 kept after a first request), while normal
// clients fetch a file and ask for the version.
TEST_F(ServiceUnderLoad, SlowAndIdleClientsLeaveNormalRequestsAnswered) {
  constexpr int kSlow = 100, kIdle = 40, kNormalClients = 4, kNormalRequests = 50;
  const auto start = Clock::now();
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < kSlow; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port));
    ASSERT_TRUE(slow.back()->Send("POST " + loginPath + " HTTP/1.1\r\n"));
  }
  std::atomic<bool> done{false};
  std::thread dripping([&] {
    for (int line = 0; !done && Clock::now() - start < kHeadLimit + 6s; ++line) {
      for (int tick = 0; tick < 30 && !done; ++tick) std::this_thread::sleep_for(100ms);
      for (auto& connection : slow) connection->Send("X-Line-" + std::to_string(line) + ": slow\r\n");
    }
  });
  std::vector<std::unique_ptr<RawConnection>> silent, idle;
  for (int i = 0; i < kIdle / 2; ++i) {
    silent.push_back(std::make_unique<RawConnection>(port));
    idle.push_back(std::make_unique<RawConnection>(port));
    ASSERT_EQ(idle.back()->Exchange(fileRequest).status, 200);
  }
  const auto idleFrom = Clock::now();

  std::vector<std::vector<double>> times(kNormalClients);
  std::atomic<int> answered{0};
  std::vector<std::thread> normal;
  for (int client = 0; client < kNormalClients; ++client) {
    normal.emplace_back([&, client] {
      for (int i = 0; i < kNormalRequests; ++i) {
        const auto [reply, ms] = Timed(i % 2 ? fileRequest : versionRequest);
        times[client].push_back(ms);
        if (reply.status == 200) ++answered;
      }
    });
  }
  for (auto& thread : normal) thread.join();
  std::vector<double> all;
  for (const auto& some : times) all.insert(all.end(), some.begin(), some.end());
  const Spread normalSpread = SpreadOf(all);

  int idleClosed = 0, slowClosed = 0;
  for (auto& connection : idle)
    idleClosed += connection->ClosedByServer(
        std::chrono::duration_cast<std::chrono::milliseconds>(idleFrom + kIdleLimit + 4s - Clock::now()));
  const auto idleTook = Millis(Clock::now() - idleFrom).count();
  for (auto* group : {&slow, &silent}) {
    for (auto& connection : *group)
      slowClosed += connection->ClosedByServer(
          std::chrono::duration_cast<std::chrono::milliseconds>(start + kHeadLimit + 5s - Clock::now()));
  }
  const auto slowTook = Millis(Clock::now() - start).count();
  done = true;
  dripping.join();

  PrintRow("100 slow + 40 idle connections: normal requests", "p50 " + Ms(normalSpread.p50) + ", p99 " + Ms(normalSpread.p99),
           "p99 < " + Ms(kNormalP99WithSlowClientsMs));
  PrintRow("  kept connections closed by the service", std::to_string(idleClosed) + "/20 within " + Ms(idleTook),
           "all, idle limit 5 s");
  PrintRow("  slow and silent heads closed by the service", std::to_string(slowClosed) + "/120 within " + Ms(slowTook),
           "all, head limit 10 s");
  EXPECT_EQ(answered, kNormalClients * kNormalRequests);
  EXPECT_LT(normalSpread.p99, kNormalP99WithSlowClientsMs);
  EXPECT_EQ(idleClosed, kIdle / 2);
  EXPECT_EQ(slowClosed, kSlow + kIdle / 2);
}

// 200 clients at once, each sending 50 requests of each script (and of a
// mirrored file), every request on a new connection as the launcher makes it.
TEST_F(ServiceUnderLoad, ManyClientsGetEveryScriptAnswered) {
  constexpr int kClients = 200, kRequests = 50;
  ASSERT_EQ(Timed(loginRequest("player", "secret")).first.status, 200);  // balance and upload need a login
  struct Script {
    std::string name;
    const std::string* request;
    std::string reply;  // expected; empty: any body
  };
  const std::vector<Script> scripts = {{"version", &versionRequest, ""},
                                       {"balance", &balanceRequest, "150"},
                                       {"upload", &uploadRequest, "OK"},
                                       {"file", &fileRequest, kMirrorOptions}};
  std::vector<std::vector<std::vector<double>>> times(scripts.size(), std::vector<std::vector<double>>(kClients));
  std::atomic<int> wrong{0};
  std::latch ready(kClients);
  std::vector<std::thread> clients;
  const auto start = Clock::now();
  for (int client = 0; client < kClients; ++client) {
    clients.emplace_back([&, client] {
      ready.arrive_and_wait();
      for (int i = 0; i < kRequests; ++i) {
        for (std::size_t s = 0; s < scripts.size(); ++s) {
          const auto [reply, ms] = Timed(*scripts[s].request);
          times[s][client].push_back(ms);
          if (reply.status != 200 || (!scripts[s].reply.empty() && reply.body != scripts[s].reply)) ++wrong;
        }
      }
    });
  }
  for (auto& thread : clients) thread.join();
  const double seconds = Millis(Clock::now() - start).count() / 1000;
  for (std::size_t s = 0; s < scripts.size(); ++s) {
    std::vector<double> all;
    for (const auto& some : times[s]) all.insert(all.end(), some.begin(), some.end());
    const Spread spread = SpreadOf(all);
    PrintRow("200 clients x 50 " + scripts[s].name, "p50 " + Ms(spread.p50) + ", p99 " + Ms(spread.p99),
             "p99 < " + Ms(kManyClientsP99Ms));
    EXPECT_LT(spread.p99, kManyClientsP99Ms) << scripts[s].name;
  }
  PrintRow("  all four", std::to_string(static_cast<int>(kClients * kRequests * scripts.size() / seconds)) + " requests/s",
           "every reply right");
  EXPECT_EQ(wrong, 0);
}

// Requests after the first on one kept connection: the reply's head and body
// leave at once instead of waiting for the client's delayed acknowledgement.
TEST_F(ServiceUnderLoad, AKeptConnectionAnswersAtOnce) {
  RawConnection connection(port);
  ASSERT_EQ(connection.Exchange(fileRequest).status, 200);
  std::vector<double> times;
  for (int i = 0; i < 20; ++i) {
    const auto start = Clock::now();
    const RawReply reply = connection.Exchange(i % 2 ? fileRequest : versionRequest);
    times.push_back(Millis(Clock::now() - start).count());
    ASSERT_EQ(reply.status, 200);
  }
  const Spread spread = SpreadOf(times);
  PrintRow("requests 2 to 21 on a kept connection",
           "fastest " + Ms(spread.min) + ", p50 " + Ms(spread.p50) + ", max " + Ms(spread.max),
           "fastest < " + Ms(kKeptConnectionFastestMs) + ", p50 < " + Ms(kKeptConnectionMedianMs));
  EXPECT_LT(spread.min, kKeptConnectionFastestMs);
  EXPECT_LT(spread.p50, kKeptConnectionMedianMs);
}

// The test's own open-file limit raised to its hard limit, as the service
// raises its own; false when even that cannot hold `needed` files.
bool RaiseOpenFiles(rlim_t needed) {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return false;
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  return getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur >= needed;
}

// 5,000 connections that never send a byte hold no worker: requests on new
// connections meanwhile are answered at once.
TEST_F(ServiceUnderLoad, ManyIdleConnectionsDelayNoNormalRequest) {
  if (!RaiseOpenFiles(kManyIdle + 512)) GTEST_SKIP() << "the hard open-file limit is below " << kManyIdle + 512;
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < kManyIdle; ++i) idle.push_back(std::make_unique<RawConnection>(port));
  std::vector<double> times;
  int answered = 0;
  for (int i = 0; i < 20; ++i) {
    const auto [reply, ms] = Timed(i % 2 ? fileRequest : versionRequest);
    times.push_back(ms);
    answered += reply.status == 200;
  }
  const Spread spread = SpreadOf(times);
  const auto [peak, now] = ResidentKiB(service->pid());
  PrintRow("5000 idle connections: 20 normal requests", "p50 " + Ms(spread.p50) + ", max " + Ms(spread.max),
           "max < " + Ms(kDelayWithManyIdleMs));
  PrintRow("  service memory", "peak " + std::to_string(peak / 1024) + " MiB", "peak < " + std::to_string(kMemoryCapKiB / 1024) + " MiB");
  EXPECT_EQ(answered, 20);
  EXPECT_LT(spread.max, kDelayWithManyIdleMs);
  EXPECT_LT(peak, kMemoryCapKiB);
}

// 64 logins at once, each from its own address for a name of its own, so that
// no login limit spares a hash.
TEST_F(ServiceUnderLoad, ConcurrentLoginsStayUnderTheMemoryCap) {
  constexpr int kLogins = 64;
  std::vector<std::pair<RawReply, double>> replies(kLogins);
  std::latch ready(kLogins);
  std::vector<std::thread> clients;
  for (int i = 0; i < kLogins; ++i) {
    clients.emplace_back([&, i] {
      const std::string request = loginRequest("nobody" + std::to_string(i), "wrong");
      ready.arrive_and_wait();
      replies[i] = Timed(request, "127.0.3." + std::to_string(i + 1), std::chrono::milliseconds(30s));
    });
  }
  for (auto& thread : clients) thread.join();
  int bad = 0;
  std::vector<double> badTimes, busyTimes;
  for (const auto& [reply, ms] : replies) {
    if (reply.status == 200 && reply.body == "Bad") {
      ++bad;
      badTimes.push_back(ms);
    }
    if (reply.status == 503) busyTimes.push_back(ms);
  }
  const Spread hashed = SpreadOf(badTimes), busy = SpreadOf(busyTimes);
  const auto [peak, now] = ResidentKiB(service->pid());
  PrintRow("64 concurrent logins",
           std::to_string(bad) + " Bad (slowest " + Ms(hashed.max) + "), " + std::to_string(busyTimes.size()) +
               " busy 503 (slowest " + Ms(busy.max) + ")",
           "each Bad or 503; 503 within " + Ms(kBusyReplyMs) + ", all within " + Ms(kLoginReplyMs));
  PrintRow("  service memory", "peak " + std::to_string(peak / 1024) + " MiB, now " + std::to_string(now / 1024) + " MiB",
           "peak < " + std::to_string(kMemoryCapKiB / 1024) + " MiB");
  EXPECT_EQ(bad + static_cast<int>(busyTimes.size()), kLogins);
  EXPECT_GT(bad, 0);
  EXPECT_LT(busy.max, kBusyReplyMs);
  EXPECT_LT(hashed.max, kLoginReplyMs);
  EXPECT_LT(peak, kMemoryCapKiB);
}

}  // namespace
}  // namespace brv::test
