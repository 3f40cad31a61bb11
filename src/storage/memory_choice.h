#pragma once
// The memory list of the options panel and the Java heap sizes it gives: one
// table for the settings file and the window.
#include <optional>
#include <string_view>

namespace brv::storage {

inline constexpr int kInitialMemoryMb = 256;      // InitialMemoryMb, whatever the choice
inline constexpr int kMemoryChoiceCount = 6;      // entries 0 to 5
inline constexpr int k32BitMaximumMemoryMb = 1024;  // the cap without a 64-bit system

// The heap size of a MemoryChoice from the table (512, 768, 1024, 2048, 3072,
// 4096), std::nullopt for a choice outside 0 to 5. No cap applied.
std::optional<int> MemoryTableMb(int choice);

// The text of the memory list's entry (UTF-8, for the window): "512 Мегабайт",
// "768 Мегабайт", "1 Гигабайт", "2 Гигабайта", "3 Гигабайта", "4 Гигабайта";
// empty for a choice outside 0 to 5.
std::string_view MemoryEntryText(int choice);

// The default MemoryChoice: 3 on a 64-bit system, 1 otherwise.
int DefaultMemoryChoice(bool is64Bit);

// How many entries the memory list offers: all six on a 64-bit system, the
// first three otherwise.
int OfferedMemoryChoices(bool is64Bit);

// megabytes, lowered to 1024 when the system is not 64-bit.
int CapMemoryMb(int megabytes, bool is64Bit);

// MaximumMemoryMb for a choice of 0 to 5: the table's value, capped. A choice
// outside the table gives std::nullopt (the caller keeps its value).
std::optional<int> MaximumMemoryMbFor(int choice, bool is64Bit);

}  // namespace brv::storage
