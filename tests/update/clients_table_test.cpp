// Every row of the table of clients, walked through every layer that reads
// it: a new row that one layer cannot serve fails here.
#include "clients/game_clients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "deployment/deployment.h"
#include "storage/paths.h"
#include "storage/structure_check.h"
#include "tests/support/scoped_home.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"
#include "update/command_line.h"
#include "update/run_update.h"

namespace brv {
namespace {

using clients::GameClient;

TEST(ClientsTable, EveryRowIsServedByEveryLayer) {
  const deployment::Deployment deployment = test::DefaultDeployment();
  test::TempDir home;
  test::ScopedHome homeFolder(home.path());
  std::set<std::string> names;
  for (const GameClient& client : clients::GameClients()) {
    SCOPED_TRACE(client.name);
    EXPECT_FALSE(client.name.empty());
    EXPECT_TRUE(names.insert(client.name).second) << "one row for each name";
    EXPECT_EQ(clients::ClientNamed(client.name), &client);

    // The structure check: folders in the client folder, names without repeats.
    EXPECT_FALSE(client.checkedFolders.empty());
    EXPECT_EQ(storage::CheckedFolders(client).size(), client.checkedFolders.size());
    for (const std::string& folder : storage::CheckedFolders(client))
      EXPECT_TRUE(folder.starts_with(storage::ClientFolder(client.name))) << folder;
    const std::set<std::string> allowed(client.allowedNames.begin(), client.allowedNames.end());
    EXPECT_EQ(allowed.size(), client.allowedNames.size()) << "an allowed name listed twice";

    // The options rule makes a line that it matches again, and the file it
    // patches is one the game start fetches when it is missing.
    EXPECT_FALSE(client.optionsRule.match.empty());
    EXPECT_NE(client.optionsRule.replacement.find(client.optionsRule.match), std::string::npos);
    EXPECT_TRUE(std::any_of(client.fetchedWhenMissing.begin(), client.fetchedWhenMissing.end(),
                            [](const clients::FetchedFile& f) { return f.localName == "options.txt"; }));
    for (const clients::FetchedFile& file : client.fetchedWhenMissing) EXPECT_TRUE(file.serverPath.starts_with("/"));

    // The deployment holds the client's folder list and every piece of its
    // command.
    ASSERT_TRUE(deployment.clientFolders.contains(client.folderList));
    EXPECT_EQ(deployment::ClientFolderList(deployment, client).size(), client.folderCount);
    for (const clients::CommandToken& token : client.command) {
      if (token.part == clients::CommandPart::Piece) {
        EXPECT_NO_THROW(deployment::CommandPiece(deployment, token.text));
      }
    }

    // The updater fetches the client's own manifest with its address variant.
    const update::UpdaterConstants updater = update::ClientUpdater(deployment, client);
    EXPECT_EQ(updater.manifestName, client.name);
    EXPECT_EQ(updater.variant, client.urlVariant);
    EXPECT_NE(updater.variant, clients::UrlVariant::Runtime) << "the runtime's variant is the runtime's own";
    for (const clients::FetchLabel& label : client.fetchLabels)
      EXPECT_NE(update::FetchText(client.fetchLabels, "x" + label.part + "y"), "y");

    // The command line has one piece for each part of its shape, and starts
    // with the runtime's Java.
    const std::vector<update::CommandPiece> pieces = update::BuildCommandLine(deployment, client, {});
    EXPECT_EQ(pieces.size(), client.command.size());
    ASSERT_FALSE(client.command.empty());
    EXPECT_EQ(client.command.front().part, clients::CommandPart::RuntimeFolder);
  }
  EXPECT_EQ(names.size(), clients::GameClients().size());
}

// The client list offers the rows with a list entry, by index from 0 without
// a gap, and the settings keep exactly those indexes.
TEST(ClientsTable, TheClientListIsTheRowsWithAnEntry) {
  std::vector<std::string> expected;
  std::size_t listed = 0;
  for (const GameClient& client : clients::GameClients())
    if (client.listEntry) {
      ++listed;
      ASSERT_GE(client.listEntry->index, 0);
      if (expected.size() <= static_cast<std::size_t>(client.listEntry->index))
        expected.resize(client.listEntry->index + 1);
      EXPECT_TRUE(expected[client.listEntry->index].empty()) << "two rows at index " << client.listEntry->index;
      expected[client.listEntry->index] = client.listEntry->text;
      EXPECT_EQ(clients::ClientAtListIndex(client.listEntry->index), &client);
    }
  EXPECT_EQ(expected.size(), listed) << "the indexes have a gap";
  EXPECT_EQ(clients::ListEntries(), expected);
  EXPECT_EQ(clients::ListEntries(), (std::vector<std::string>{"RuDida [1.5.2]", "Doduv [1.7.10]", "Doreda [1.7.10]"}));
  EXPECT_EQ(clients::ClientAtListIndex(-1), nullptr);
  EXPECT_EQ(clients::ClientAtListIndex(static_cast<int>(listed)), nullptr);
  EXPECT_EQ(clients::ClientNamed("rudida2019")->listEntry, std::nullopt) << "no entry starts it";
}

}  // namespace
}  // namespace brv
