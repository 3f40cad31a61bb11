#pragma once
// Keys and pointer moves on a dropped-down list against the entry they
// choose: one table for the lists of every toolkit. Each case starts with
// the list just dropped down over a choice: the memory list of a 64-bit
// system (six entries, "768 Мегабайт", entry 1, chosen) and the client list
// (three entries, the first chosen). A step is a key ("Home", "Down",
// "Enter"...), "hover N" (the pointer over entry N) or "click N" (a click on
// entry N). When Enter comes, the list highlights the entry it then
// chooses; -1: the list closes without a choice.
#include <string>
#include <vector>

namespace brv::test {

struct ListKeyCase {
  std::vector<std::string> steps;
  int chosenOfSix;    // the memory list's
  int chosenOfThree;  // the client list's
};

inline const ListKeyCase kListKeyCases[] = {
    {{"Home", "Down", "Down", "Enter"}, 2, 2},
    {{"Down", "Enter"}, 2, 1},
    {{"Up", "Up", "Up", "Enter"}, 0, 0},
    {{"End", "Enter"}, 5, 2},
    {{"PageUp", "Enter"}, 0, 0},
    {{"PageDown", "Up", "Enter"}, 4, 1},
    {{"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Enter"}, 5, 2},
    {{"Enter"}, 1, 0},
    {{"Down", "Escape"}, -1, -1},
    {{"Left", "Right", "Tab", "Space", "A", "Enter"}, 1, 0},
    {{"hover 2", "Enter"}, 2, 2},
    {{"hover 2", "Up", "Enter"}, 1, 1},
    {{"Home", "hover 2", "Down", "Enter"}, 3, 2},
    {{"End", "hover 0", "Down", "Enter"}, 1, 1},
    {{"Down", "Down", "click 0"}, 0, 0},
    {{"End", "hover 1", "click 2"}, 2, 2},
};

}  // namespace brv::test
