#pragma once
// What the loading screen shows for a file's name: a summary for settings
// and sounds (with the waiting animation), the name itself otherwise. One
// table for the tests of the window's logic and of the Qt window.
#include <string>

namespace brv::test {

struct ProgressLabel {
  std::string name;   // UTF-8
  const char* label;  // nullptr: the name itself
  bool animation;
};

inline const ProgressLabel kProgressLabels[] = {
    {"\\config\\forge.cfg", "Обновление параметров..", true},
    {"options.txt", "Обновление параметров..", true},
    {"mod.properties", "Обновление параметров..", true},
    {"ru_RU.lang", "Обновление параметров..", true},
    {"fml.conf", "Обновление параметров..", true},
    {"recipes.xml", "Обновление параметров..", true},
    {"sound3\\ambient\\cave1.ogg", "Загрузка ресурсов и звуков..", true},
    // A settings ending wins over a sound ending: its group is tested first.
    {"music.ogg.cfg.ogg", "Обновление параметров..", true},
    {"minecraft.jar", nullptr, false},
    // The test is case-sensitive.
    {"README.TXT", nullptr, false},
    {"CALM1.OGG", nullptr, false},
    {"Мир игры.zip", nullptr, false},
    {"", nullptr, false},
};

}  // namespace brv::test
