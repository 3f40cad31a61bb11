#include "clients/game_clients.h"

#include <algorithm>

namespace brv::clients {
namespace {

using P = CommandPart;

// The 1.5.2 clients' command: Java with the memory sizes, the class path of
// the bin folder's jars, the game's class and its arguments; last the index
// the game shows as the chosen entry.
CommandShape ClassicCommand(CommandPart last) {
  return {{P::RuntimeFolder, ""}, {P::Piece, "H2"},     {P::InitialMemory, ""}, {P::Piece, "C4"},
          {P::MaximumMemory, ""}, {P::Piece, "H6"},     {P::BinFolder, ""},     {P::Piece, "H8"},
          {P::BinFolder, ""},     {P::Piece, "H10"},    {P::BinFolder, ""},     {P::Piece, "H12"},
          {P::BinFolder, ""},     {P::Piece, "H14"},    {P::Piece, "H15"},      {P::BinFolder, ""},
          {P::Piece, "H17"},      {P::Piece, "H18"},    {P::AccountName, ""},   {P::Text, " "},
          {P::SessionId, ""},     {P::Text, " "},       {P::Piece, "H23"},      {last, ""}};
}

// The 1.7.10 clients' command, whose first piece (the Java options) is each
// client's own; the game's folder and its resources folder are named without
// a separator at their end.
CommandShape ForgeCommand(const char* firstPiece) {
  return {{P::RuntimeFolder, ""}, {P::Piece, firstPiece}, {P::InitialMemory, ""}, {P::Piece, "C4"},
          {P::MaximumMemory, ""}, {P::Piece, "M6"},       {P::BinFolder, ""},     {P::Piece, "M8"},
          {P::BinFolder, ""},     {P::Piece, "M10"},      {P::BinFolder, ""},     {P::Piece, "M12"},
          {P::BinFolder, ""},     {P::Piece, "M14"},      {P::BinFolder, ""},     {P::Piece, "M16"},
          {P::AccountName, ""},   {P::Piece, "M18"},      {P::ClientRoot, ""},    {P::ClientName, ""},
          {P::Piece, "M21"},      {P::ClientFolder, ""},  {P::Text, "resources"}, {P::Piece, "M24"},
          {P::SessionId, ""},     {P::Piece, "M26"}};
}

// The table is made on its first use (GameClients), also from another file's
// constant at start-up, so everything it is made of lives here.
std::vector<GameClient> MakeTable() {
  const std::vector<std::string> kRudidaNames = {
      "natives", "minecraft.jar", "lwjgl.jar", "jinput.jar", "lwjgl_util.jar", "bc3.jar", "fs.jar",
      "ic2.jar", "it.jar", "ae10.zip", "as.zip", "asp3.zip", "bspkrsCore.zip", "gs.zip", "iu.zip",
      "rm.zip", "rei_minimap", "et1.zip", "dd4.zip", "ph.zip", "nep.jar", "seh.zip", "rl.jar",
      "brindlevale.jar", "cwm.jar", "CodeChickenCore-0.8.6.12.jar", "NotEnoughItems-1.5.2.22.jar",
      "TreeCapitator.Forge.1.5.2.jar",
  };

  // RuDida's names with the two mods of 2019 after "cwm.jar".
  std::vector<std::string> kRudida2019Names = kRudidaNames;
  kRudida2019Names.insert(std::find(kRudida2019Names.begin(), kRudida2019Names.end(), "cwm.jar") + 1,
                          {"pb.zip", "cnpc.zip"});

  const std::vector<std::string> kDoduvNames = {
      "ash.jar", "bf.jar", "ccc.jar", "et.jar", "gm.jar", "ic.jar", "it.jar", "nd.jar", "nei.jar",
      "or.jar", "rm.jar", "rl.jar", "seh.jar", "tc.jar", "tct.jar", "tf.jar", "tt.jar", "tnp.jar",
      "1.7.10", "minecraft.jar", "forge.jar", "optifine.jar", "runtime.jar", "natives",
      "[1.7.10]bspkrsCore-universal-6.15.jar", "Baubles-1.7.10-1.0.1.10.jar",
      "CodeChickenLib-1.7.10-1.1.3.138-universal.jar",
  };

  const std::vector<std::string> kDoredaNames = {
      "ash.jar", "ccc.jar", "it.jar", "nei.jar", "or.jar", "rm.jar", "seh.jar", "ae.jar", "fs.jar",
      "asp.jar", "bc.jar", "bcc.jar", "et.jar", "gs.jar", "ic.jar", "ice.jar", "icnc.jar", "neia.jar",
      "neii.jar", "prb.jar", "prc.jar", "pri.jar", "prl.jar", "prm.jar", "prw.jar", "rc.jar", "tc.jar",
      "mtw.jar", "mcl.jar", "ec.jar", "brindlevale.jar", "1.7.10", "ic2", "railcraft", "minecraft.jar",
      "forge.jar", "optifine.jar", "runtime.jar", "natives", "[1.7.10]bspkrsCore-universal-6.15.jar",
      "ForgeMultipart-1.7.10-1.2.0.345-universal.jar", "ForgeRelocation-1.7.10-0.0.1.4-universal.jar",
      "ForgeRelocationFMP-1.7.10-0.0.1.2-universal.jar", "MrTJPCore-1.7.10-1.1.0.33-universal.jar",
      "EJML-core-0.26.jar", "CodeChickenLib-1.7.10-1.1.3.138-universal.jar",
  };

  const OptionsRule kSkinLine{"skin:", "skin:brindlevale_combined.zip"};
  const OptionsRule kResourcePacksLine{"resourcePacks:", "resourcePacks:[\"brindlevale_combined.zip\"]"};

  const FetchedFile kOptions{"options.txt", "/options.txt"};
  const FetchedFile kOptionsOf{"optionsof.txt", "/optionsof.txt"};

  const FetchLabel kAssets{"\\objects\\", "Загрузка ресурсов и звуков.."};
  const FetchLabel kRecipes{".recipe", "Обновление кэша рецептов AE2.."};

  std::vector<GameClient> table;
  // TUpdateThreadRudida
  table.push_back({.name = "rudida",
                   .listEntry = ListEntry{0, "RuDida [1.5.2]"},
                   .wants64Bit = false,
                   .checkedFolders = {"bin", "mods", "coremods"},
                   .allowedNames = kRudidaNames,
                   .deletesProjectFiles = true,
                   .optionsRule = kSkinLine,
                   .fetchedWhenMissing = {kOptions, kOptionsOf},
                   .folderList = "rudida",
                   .folderCount = 9,
                   .resourceFolders = ResourceFolders::Listed,
                   .urlVariant = UrlVariant::Plain,
                   .fetchLabels = {},
                   .command = ClassicCommand(P::SelectedEntry)});
  // TUpdateThreadRudida2019: RuDida with two more mods and a command that
  // always names entry 0; the list has no entry that starts it.
  GameClient rudida2019 = table.back();
  rudida2019.name = "rudida2019";
  rudida2019.listEntry = std::nullopt;
  rudida2019.allowedNames = kRudida2019Names;
  rudida2019.command = ClassicCommand(P::Zero);
  table.push_back(std::move(rudida2019));
  // TUpdateThreadDoduv
  table.push_back({.name = "doduv",
                   .listEntry = ListEntry{1, "Doduv [1.7.10]"},
                   .wants64Bit = true,
                   .checkedFolders = {"mods", "mods/1.7.10", "bin"},
                   .allowedNames = kDoduvNames,
                   .deletesProjectFiles = false,
                   .optionsRule = kResourcePacksLine,
                   .fetchedWhenMissing = {kOptions, kOptionsOf},
                   .folderList = "doduv",
                   .folderCount = 10,
                   .resourceFolders = ResourceFolders::AssetStore,
                   .urlVariant = UrlVariant::HashEscaping,
                   .fetchLabels = {kAssets},
                   .command = ForgeCommand("M2")});
  // TUpdateThreadDoreda
  table.push_back({.name = "doreda",
                   .listEntry = ListEntry{2, "Doreda [1.7.10]"},
                   .wants64Bit = true,
                   .checkedFolders = {"mods", "mods/1.7.10", "mods/ic2", "bin"},
                   .allowedNames = kDoredaNames,
                   .deletesProjectFiles = false,
                   .optionsRule = kResourcePacksLine,
                   .fetchedWhenMissing = {kOptions, kOptionsOf, {"config/IC2.ini", "/config/IC2.ini"}},
                   .folderList = "doreda",
                   .folderCount = 30,
                   .resourceFolders = ResourceFolders::AssetStore,
                   .urlVariant = UrlVariant::HashEscaping,
                   .fetchLabels = {kAssets, kRecipes},
                   .command = ForgeCommand("T2")});
  return table;
}

}  // namespace

const std::vector<GameClient>& GameClients() {
  static const std::vector<GameClient> kTable = MakeTable();
  return kTable;
}

const GameClient* ClientNamed(std::string_view name) {
  const auto& table = GameClients();
  const auto found = std::find_if(table.begin(), table.end(), [&](const GameClient& c) { return c.name == name; });
  return found != table.end() ? &*found : nullptr;
}

const GameClient* ClientAtListIndex(int index) {
  for (const GameClient& client : GameClients())
    if (client.listEntry && client.listEntry->index == index) return &client;
  return nullptr;
}

std::vector<std::string> ListEntries() {
  std::vector<std::string> entries;
  for (int index = 0; const GameClient* client = ClientAtListIndex(index); ++index)
    entries.push_back(client->listEntry->text);
  return entries;
}

}  // namespace brv::clients
