# The storage's tests (tests/test_lists.cmake).
set(BRV_STORAGE_TESTS
  storage_support.cpp
  ini_file_test.cpp
  paths_test.cpp
  atomic_file_test.cpp
  settings_test.cpp
  structure_check_test.cpp
  options_patch_test.cpp
  logger_test.cpp)
# Linux only: they test the Linux platform layer (src/platform/linux: open
# folder handles and file limits, the key file under the data home, the sound
# player's child process); the Windows layer's own are in tests/windows.
set(BRV_STORAGE_LINUX_TESTS folder_handle_test.cpp protect_test.cpp sound_test.cpp)
brv_check_test_list(${CMAKE_CURRENT_LIST_DIR} BRV_STORAGE_TESTS BRV_STORAGE_LINUX_TESTS)
