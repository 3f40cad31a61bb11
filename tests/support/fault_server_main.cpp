// The fault server as a program: it prints "PORT n" once it listens on
// 127.0.0.1 and answers by the request's path until its standard input closes
// (or at most ten minutes). Tests of other programs (the Windows tests under
// Wine) reach the faults by address:
//   /files/PATH     the file PATH of the folder given with --files (a mirror)
//   /plant          POST "link\ntarget": makes link a symbolic link to target,
//                   both beneath the folder given with --plant-root (links
//                   that a program under Wine cannot make itself)
//   /body/N         N bytes (a repeating pattern)
//   /status/N       status N with the body "status N"
//   /redirect       a 302 to /landed; /landed answers "landed"
//   /silent         sends nothing and holds the connection
//   /stall/N        announces N bytes, sends half, then nothing more
//   /cut/N          announces N bytes, sends half, then closes
//   /trickle/N      N bytes, one every 100 ms
//   /echo           the request's head and body as the body
//   anything else   404
#include <unistd.h>

#include <filesystem>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/fault_server.h"
#include "tests/support/temp_dir.h"

namespace {

using brv::test::FaultReply;
using brv::test::RecordedRequest;

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

// The number after prefix in target, or -1 when target does not start with it.
long NumberAfter(const std::string& target, const std::string& prefix) {
  if (target.rfind(prefix, 0) != 0) return -1;
  try {
    return std::stol(target.substr(prefix.size()));
  } catch (const std::exception&) {
    return -1;
  }
}

std::string filesRoot;  // --files
std::string plantRoot;  // --plant-root

bool Beneath(const std::string& root, const std::string& path) {
  return !root.empty() && path.rfind(root + "/", 0) == 0 && path.find("/../") == std::string::npos;
}

FaultReply ServeFile(const std::string& relative) {
  const std::string path = filesRoot + "/" + relative;
  if (!Beneath(filesRoot, path) || !std::filesystem::is_regular_file(path)) return FaultReply::Status(404, "missing");
  return FaultReply::Body(brv::test::ReadFileBytes(path));
}

FaultReply Plant(const std::string& body) {
  const std::size_t split = body.find('\n');
  if (split == std::string::npos) return FaultReply::Status(400, "link\\ntarget");
  const std::string link = body.substr(0, split), target = body.substr(split + 1);
  if (!Beneath(plantRoot, link) || !Beneath(plantRoot, target)) return FaultReply::Status(403, "outside");
  std::error_code error;
  std::filesystem::create_symlink(target, link, error);
  return error ? FaultReply::Status(500, error.message()) : FaultReply::Body("planted");
}

FaultReply Route(const RecordedRequest& request) {
  const std::string& target = request.target;
  if (target.rfind("/files/", 0) == 0) return ServeFile(target.substr(7));
  if (target == "/plant" && request.method == "POST") return Plant(request.body);
  if (const long n = NumberAfter(target, "/body/"); n >= 0) return FaultReply::Body(Pattern(static_cast<std::size_t>(n)));
  if (const long n = NumberAfter(target, "/status/"); n >= 100)
    return FaultReply::Status(static_cast<int>(n), "status " + std::to_string(n));
  if (target == "/redirect") return FaultReply::Redirect("/landed");
  if (target == "/landed") return FaultReply::Body("landed");
  if (target == "/silent") return FaultReply::Silent();
  if (const long n = NumberAfter(target, "/stall/"); n > 0)
    return FaultReply::StallAfter(Pattern(static_cast<std::size_t>(n)), static_cast<std::size_t>(n / 2));
  if (const long n = NumberAfter(target, "/cut/"); n > 0)
    return FaultReply::CloseMidBody(Pattern(static_cast<std::size_t>(n)), static_cast<std::size_t>(n / 2));
  if (const long n = NumberAfter(target, "/trickle/"); n > 0)
    return FaultReply::Trickle(Pattern(static_cast<std::size_t>(n)), 1, std::chrono::milliseconds(100));
  if (target == "/echo") return FaultReply::Body(request.head + request.body);
  return FaultReply::Status(404, "missing");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--files") filesRoot = argv[i + 1];
    if (option == "--plant-root") plantRoot = argv[i + 1];
  }
  brv::test::FaultServer server;
  server.SetHandler(Route);
  std::printf("PORT %d\n", server.port());
  std::fflush(stdout);
  // Serves until standard input closes (its starter went away), bounded.
  std::thread([] {
    char byte;
    while (read(0, &byte, 1) > 0) {
    }
    std::_Exit(0);
  }).detach();
  std::this_thread::sleep_for(std::chrono::minutes(10));
  return 0;
}
