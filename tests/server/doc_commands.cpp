#include "tests/server/doc_commands.h"

#include <fstream>
#include <stdexcept>

namespace brv::test {

namespace {

// Reads markdown up to and including the marker line of the block NAME.
std::ifstream AtMarker(const std::filesystem::path& markdown, const std::string& name) {
  std::ifstream in(markdown);
  if (!in) throw std::runtime_error("cannot read " + markdown.string());
  const std::string marker = "<!-- test: " + name + " -->";
  std::string line;
  while (std::getline(in, line) && line != marker) {
  }
  if (!in) throw std::runtime_error("no block " + marker + " in " + markdown.string());
  return in;
}

}  // namespace

std::vector<std::string> DocCommands(const std::filesystem::path& markdown, const std::string& name) {
  std::ifstream in = AtMarker(markdown, name);
  const std::string marker = "<!-- test: " + name + " -->";
  std::string line;
  std::vector<std::string> commands;
  std::string pending;
  while (std::getline(in, line) && line.rfind("    ", 0) == 0) {
    pending += line.substr(4);
    if (!pending.empty() && pending.back() == '\\') {
      pending.pop_back();
      continue;
    }
    const auto start = pending.find_first_not_of(' ');
    if (start != std::string::npos) commands.push_back(pending.substr(start));
    pending.clear();
  }
  if (commands.empty()) throw std::runtime_error("the block " + marker + " holds no command");
  return commands;
}

std::string DocBlock(const std::filesystem::path& markdown, const std::string& name) {
  std::ifstream in = AtMarker(markdown, name);
  std::string line, text;
  if (!std::getline(in, line) || line.rfind("```", 0) != 0)
    throw std::runtime_error("no fenced block after the marker of " + name);
  while (std::getline(in, line) && line != "```") text += line + "\n";
  if (!in) throw std::runtime_error("the block " + name + " does not end");
  return text;
}

std::string Substituted(std::string text, const std::vector<std::pair<std::string, std::string>>& replacements) {
  for (const auto& [from, to] : replacements) {
    auto at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("'" + from + "' is not in: " + text);
    // Goes on behind the inserted text, so to may contain from.
    for (; at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace brv::test
