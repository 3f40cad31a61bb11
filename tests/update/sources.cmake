# The update's tests (tests/test_lists.cmake).
set(BRV_UPDATE_TESTS clients_table_test.cpp manifest_test.cpp command_line_test.cpp ordered_ahead_test.cpp
  update_pass_test.cpp transfer_list_test.cpp planted_links_test.cpp)
# Linux only: they start a stand-in "java" as a Linux process (its session,
# its arguments); the Windows game start is tested in tests/windows
# (java_command_test.cpp) and end to end.
set(BRV_UPDATE_LINUX_TESTS game_start_test.cpp spawn_test.cpp)
brv_check_test_list(${CMAKE_CURRENT_LIST_DIR} BRV_UPDATE_TESTS BRV_UPDATE_LINUX_TESTS)
