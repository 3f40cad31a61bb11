// Build step: reads a deployment file and writes the C++ source of the
// program's enciphered deployment constants, for a launcher of one system
// (its game command's pieces are that system's, which the file must hold).
//
//   brindlevale-deploygen DEPLOYMENT-FILE OUTPUT.cpp --system linux|windows [--painted-for STAMP]
//
// With --painted-for, the skin's stamp (assets/skin/painted-for.txt) must
// name the deployment's own values: a launcher is never built with pictures
// painted for another project.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "deployment/deployment.h"
#include "deployment/deployment_file.h"
#include "tools/host/painted_for.h"

namespace {

std::string CppLiteral(const std::string& value) {
  std::ostringstream out;
  out << '"';
  for (char c : value) {
    const auto u = static_cast<unsigned char>(c);
    const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                       std::string_view("{}-./: _").find(c) != std::string_view::npos;
    if (plain) {
      out << c;
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", u);
      out << octal;
    }
  }
  out << '"';
  return out.str();
}

std::optional<brv::deployment::LauncherSystem> SystemNamed(std::string_view name) {
  if (name == "linux") return brv::deployment::LauncherSystem::Linux;
  if (name == "windows") return brv::deployment::LauncherSystem::Windows;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const bool stamped = argc == 7 && std::string_view(argv[5]) == "--painted-for";
  const std::optional<brv::deployment::LauncherSystem> system =
      (argc == 5 || stamped) && std::string_view(argv[3]) == "--system" ? SystemNamed(argv[4]) : std::nullopt;
  if (!system) {
    std::cerr << "usage: brindlevale-deploygen DEPLOYMENT-FILE OUTPUT.cpp --system linux|windows [--painted-for STAMP]\n";
    return 2;
  }
  try {
    if (stamped) brv::tool::CheckSkinPaintedFor(argv[1], argv[6]);
    const auto file = brv::deployment::DeploymentFile::Load(argv[1]);
    const auto values = brv::deployment::detail::EncipheredValuesOf(file, *system);
    std::ostringstream src;
    src << "// Generated from the deployment file by brindlevale-deploygen. Do not edit.\n"
        << "#include \"deployment/deployment.h\"\n\nnamespace brv::deployment {\n\n"
        << "const Deployment& BuiltinDeployment() {\n"
        << "  static const Deployment deployment = detail::AssembleFrom({\n";
    for (const auto& value : values) src << "      " << CppLiteral(value) << ",\n";
    src << "  });\n  return deployment;\n}\n\n}  // namespace brv::deployment\n";
    const std::string tmp = std::string(argv[2]) + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << src.str();
      if (!out.flush()) throw std::runtime_error("cannot write " + tmp);
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "brindlevale-deploygen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
