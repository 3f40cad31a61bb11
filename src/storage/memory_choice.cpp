/*
 * Turns an index of the memory list into a heap size and a label through one constant table, which
 * keeps the two in step. The index is checked before the table is touched, and MaximumMemoryMbFor
 * puts the cap on top of the lookup.
 */
#include "storage/memory_choice.h"

namespace brv::storage {
namespace {

struct MemoryEntry {
  int megabytes;
  std::string_view text;
};

constexpr MemoryEntry kMemoryTable[kMemoryChoiceCount] = {
    {512, "512 Мегабайт"}, {768, "768 Мегабайт"}, {1024, "1 Гигабайт"},
    {2048, "2 Гигабайта"}, {3072, "3 Гигабайта"}, {4096, "4 Гигабайта"},
};

bool InTable(int choice) { return choice >= 0 && choice < kMemoryChoiceCount; }

}  // namespace

std::optional<int> MemoryTableMb(int choice) {
  if (!InTable(choice)) return std::nullopt;
  return kMemoryTable[choice].megabytes;
}

std::string_view MemoryEntryText(int choice) { return InTable(choice) ? kMemoryTable[choice].text : ""; }

// These are positions in kMemoryTable (2048 and 768), so reordering the table changes the
// defaults.
int DefaultMemoryChoice(bool is64Bit) { return is64Bit ? 3 : 1; }

// The first three entries end at 1024, the cap itself, so the cap lowers none of those offered.
int OfferedMemoryChoices(bool is64Bit) { return is64Bit ? kMemoryChoiceCount : 3; }

int CapMemoryMb(int megabytes, bool is64Bit) {
  return !is64Bit && megabytes > k32BitMaximumMemoryMb ? k32BitMaximumMemoryMb : megabytes;
}

std::optional<int> MaximumMemoryMbFor(int choice, bool is64Bit) {
  const auto megabytes = MemoryTableMb(choice);
  if (!megabytes) return std::nullopt;
  // Choice 4 gives 3072 on a 64-bit system and 1024 otherwise.
  return CapMemoryMb(*megabytes, is64Bit);
}

}  // namespace brv::storage
