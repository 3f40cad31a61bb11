// The reference service under many clients beside nginx serving a static file
// in the same run: for each row, CLIENTS threads send the row's request for a
// fixed time (each on a new connection as the launcher makes it, or all on
// one kept connection per thread), and the row gives requests per second and
// the p50 and p99 of the reply times.
// Usage: service_bench SERVICE_PORT NGINX_PORT [CLIENTS] [SECONDS]
// The service must serve the account "player" (password "secret") and
// mirror/rudida/options.txt, nginx the same file.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "server/service_settings.h"
#include "tests/server/launcher_side.h"
#include "tests/server/png_maker.h"
#include "tests/server/raw_http.h"

namespace {

using Clock = std::chrono::steady_clock;
using brv::test::RawConnection;

struct Row {
  const char* name;
  int port;
  // The request to send as the n-th of all the row's requests, and the local
  // address to send it from.
  std::function<std::string(int)> request;
  std::function<std::string(int)> source;
  bool kept = false;  // all of a thread's requests on one connection (a new one when the server closes it)
  int clients = 0;    // 0: the benchmark's number
};

struct Result {
  double perSecond = 0, p50 = 0, p99 = 0;
  int failed = 0;
};

Result Run(const Row& row, int allClients, double seconds) {
  const int clients = row.clients ? row.clients : allClients;
  std::vector<std::vector<double>> times(clients);
  std::atomic<int> failed{0}, sequence{0};
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int client = 0; client < clients; ++client) {
    threads.emplace_back([&, client] {
      std::unique_ptr<RawConnection> kept;
      while (Clock::now() < end) {
        const int n = sequence++;
        const std::string request = row.request(n);
        const auto begin = Clock::now();
        int status = 0;
        try {
          if (row.kept) {
            if (!kept) kept = std::make_unique<RawConnection>(row.port);
            const brv::test::RawReply reply = kept->Exchange(request);
            status = reply.status;
            if (status == 0 || reply.closing) kept.reset();
          } else {
            RawConnection connection(row.port, row.source ? row.source(n) : "");
            status = connection.Exchange(request).status;
          }
        } catch (const std::exception&) {
        }
        if (status != 200) ++failed;
        times[client].push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  for (const auto& some : times) all.insert(all.end(), some.begin(), some.end());
  std::sort(all.begin(), all.end());
  Result result;
  if (all.empty()) return result;
  result.perSecond = all.size() / took;
  result.p50 = all[all.size() / 2];
  result.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  result.failed = failed;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: service_bench SERVICE_PORT NGINX_PORT [CLIENTS] [SECONDS]\n");
    return 2;
  }
  const int servicePort = std::atoi(argv[1]), nginxPort = std::atoi(argv[2]);
  const int clients = argc > 3 ? std::atoi(argv[3]) : 32;
  const double seconds = argc > 4 ? std::atof(argv[4]) : 3;

  const brv::test::LauncherSide launcher("http://127.0.0.1:" + std::to_string(servicePort));
  const auto settings = brv::service::SettingsFrom(launcher.deployment());
  using brv::test::FormPostRequest;
  using brv::test::GetRequest;
  const std::string file = GetRequest(settings.mirrorPrefix + "rudida/options.txt");
  const std::string version = FormPostRequest(settings.versionPath, launcher.VersionBody());
  const std::string balance = FormPostRequest(settings.balancePath, "name=player");
  const std::string upload =
      FormPostRequest(settings.uploadPath, launcher.UploadBody("player", "skin", brv::test::MakePng({})));
  const std::string login = FormPostRequest(
      settings.loginPath, "rawdata=" + brv::test::LauncherFormValue(launcher.LoginRawdata("player", "secret")));
  // Balance and upload answer only after a login from the same address.
  if (RawConnection(servicePort).Exchange(login).status != 200) {
    std::fprintf(stderr, "service_bench: the service does not log the player in\n");
    return 1;
  }
  const auto fixed = [](const std::string& request) { return [request](int) { return request; }; };
  // Logins from an address each, so that the per-address limit holds none back.
  const auto ownAddress = [](int n) {
    return "127.1." + std::to_string(n / 250 % 250) + "." + std::to_string(n % 250 + 1);
  };
  const Row rows[] = {
      {"nginx: static file", nginxPort, fixed(file), {}},
      {"nginx: static file, kept connection", nginxPort, fixed(file), {}, true},
      {"service: static file", servicePort, fixed(file), {}},
      {"service: static file, kept connection", servicePort, fixed(file), {}, true},
      {"service: version", servicePort, fixed(version), {}},
      {"service: balance", servicePort, fixed(balance), {}},
      {"service: upload (64x32 skin)", servicePort, fixed(upload), {}},
      // As many logins at once as the service hashes, and as many waiting:
      // more would only wait longer for the same rate.
      {"service: login (Argon2id)", servicePort, fixed(login), ownAddress, false, 4},
  };
  std::printf("%d clients (login: 4), %.0f s per row\n\n", clients, seconds);
  std::printf("| request | requests/s | p50 ms | p99 ms | failed |\n|---|---|---|---|---|\n");
  for (const Row& row : rows) {
    const Result result = Run(row, clients, seconds);
    std::printf("| %s | %.0f | %.2f | %.2f | %d |\n", row.name, result.perSecond, result.p50, result.p99, result.failed);
    std::fflush(stdout);
  }
  return 0;
}
