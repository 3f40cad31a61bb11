#include "tests/support/game_command.h"

#include <algorithm>
#include <sstream>

#include "tests/support/test_deployment.h"

namespace brv::test {

std::vector<std::string> ExpectedGameCommand(deployment::LauncherSystem system, const std::string& client,
                                             const std::string& clientRoot, int maximumMb, const std::string& account,
                                             const std::string& session, int selectedIndex) {
  const deployment::DeploymentFile deployment = DefaultDeploymentFile();
  const auto piece = [&](const std::string& name) { return deployment.Value(deployment::CommandPieceKey(system, name)); };
  const std::string separator = system == deployment::LauncherSystem::Windows ? "\\" : "/";
  // The data folder stands in the line as one mark, put back once the line
  // is split at its blanks: a blank in the folder splits no argument.
  constexpr char kRootMark = '\x01';
  const std::string root = std::string(1, kRootMark) + separator;
  const std::string folder = root + client + separator, bin = folder + "bin" + separator;
  const std::string memory = "256" + piece("C4") + std::to_string(maximumMb);
  std::string line = root + "runtime" + separator;
  if (client == "rudida" || client == "rudida2019") {
    line += piece("H2") + memory + piece("H6") + bin + piece("H8") + bin + piece("H10") + bin + piece("H12") + bin +
            piece("H14") + piece("H15") + bin + piece("H17") + piece("H18") + account + " " + session + " " +
            piece("H23") + std::to_string(client == "rudida" ? selectedIndex : 0);
  } else {
    line += piece(client == "doduv" ? "M2" : "T2") + memory + piece("M6") + bin + piece("M8") + bin + piece("M10") +
            bin + piece("M12") + bin + piece("M14") + bin + piece("M16") + account + piece("M18") + root + client +
            piece("M21") + folder + "resources" + piece("M24") + session + piece("M26");
  }
  std::vector<std::string> words;
  std::istringstream split(line);
  for (std::string word; split >> word;) {
    for (std::size_t at; (at = word.find(kRootMark)) != std::string::npos;) word.replace(at, 1, clientRoot);
    words.push_back(word);
  }
  return words;
}

GameCommandParts SplitGameCommand(const std::vector<std::string>& command) {
  GameCommandParts parts;
  const auto classPath = std::find(command.begin(), command.end(), "-cp");
  // Three words are needed from "-cp" on: itself, the class path and the main class.
  if (command.empty() || classPath == command.end() || command.end() - classPath < 3) return parts;
  parts.jvmArguments.assign(command.begin() + 1, classPath);
  parts.classPath = *(classPath + 1);
  parts.mainClass = *(classPath + 2);
  parts.arguments.assign(classPath + 3, command.end());
  return parts;
}

}  // namespace brv::test
