// brindlevale-tool: the operators' command-line companion of the launcher.
// Arguments are taken as raw bytes and results are written as raw bytes with
// no line end added, so the codec can be checked from the shell.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "codec/crypt.h"
#include "codec/md5.h"
#include "tools/tool_commands.h"

namespace brv::tool {
namespace {

int WriteRaw(const std::string& bytes) {
  std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::cout.flush();
  return std::cout ? 0 : 1;
}

// Why a file was not digested: the system's text for the error, except for
// something that is there but is no regular file (a folder, a device, a
// pipe), which the reader refuses with one error code for every kind.
std::string WhyNotDigested(const std::string& file, const std::system_error& error) {
  std::error_code statusError;
  const auto status = std::filesystem::status(file, statusError);
  if (!statusError && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return "not a regular file";
  return std::strerror(error.code().value());
}

int Md5Files(const std::vector<std::string>& files) {
  int status = 0;
  for (const std::string& file : files) {
    try {
      std::cout << codec::Md5Hex(codec::Md5OfFile(file, codec::kMd5Chunk)) << "  " << file << '\n';
    } catch (const std::system_error& e) {
      std::cerr << "brindlevale-tool: " << file << ": " << WhyNotDigested(file, e) << '\n';
      status = 1;
    }
  }
  return status;
}

const std::vector<Command>& BaseCommands() {
  static const std::vector<Command> commands = {
      {"decode-text", "TEXT", "decipher an enciphered text or packet", 1, 1,
       [](const Args& a) { return WriteRaw(codec::DecodeText(a[0])); }},
      {"encode-packet", "TEXT", "encipher TEXT into a new packet with a fresh key", 1, 1,
       [](const Args& a) { return WriteRaw(codec::EncodePacket(a[0])); }},
      {"decode-keyed", "KEY TEXT", "decode a keyed text with KEY", 2, 2,
       [](const Args& a) { return WriteRaw(codec::DecodeKeyed(a[1], a[0])); }},
      {"encode-keyed", "KEY TEXT", "encode TEXT as a keyed text with KEY", 2, 2,
       [](const Args& a) { return WriteRaw(codec::EncodeKeyed(a[1], a[0])); }},
      {"md5", "FILE...", "print the upper-case MD5 digest of each file, like md5sum", 1, -1,
       [](const Args& a) { return Md5Files(a); }},
  };
  return commands;
}

void PrintUsage(std::ostream& out) {
  out << "usage: brindlevale-tool COMMAND ARGUMENTS...\n\ncommands:\n";
  for (const auto* list : {&BaseCommands(), &ExtraCommands()})
    for (const Command& command : *list)
      out << "  " << command.name << ' ' << command.arguments << "\n      " << command.summary << '\n';
}

}  // namespace

int Main(int argc, char** argv) {
  if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    PrintUsage(std::cout);
    return 0;
  }
  if (argc < 2) {
    PrintUsage(std::cerr);
    return 2;
  }
  const std::string name = argv[1];
  const Args args(argv + 2, argv + argc);
  for (const auto* list : {&BaseCommands(), &ExtraCommands()}) {
    for (const Command& command : *list) {
      if (command.name != name) continue;
      const int count = static_cast<int>(args.size());
      if (count < command.minArgs || (command.maxArgs >= 0 && count > command.maxArgs)) {
        PrintUsage(std::cerr);
        return 2;
      }
      try {
        return command.run(args);
      } catch (const codec::PacketError&) {
        std::cerr << codec::kPacketErrorMessage << '\n';
        return 1;
      } catch (const UsageError& e) {
        std::cerr << "brindlevale-tool: " << e.what() << "\n\n";
        PrintUsage(std::cerr);
        return 2;
      } catch (const std::exception& e) {
        std::cerr << "brindlevale-tool: " << e.what() << '\n';
        return 1;
      }
    }
  }
  PrintUsage(std::cerr);
  return 2;
}

}  // namespace brv::tool

int main(int argc, char** argv) { return brv::tool::Main(argc, argv); }
