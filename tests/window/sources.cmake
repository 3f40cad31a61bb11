# The window's rules over the fake toolkit (tests/test_lists.cmake): no
# display, no toolkit of a platform.
set(BRV_WINDOW_TESTS
  fake_toolkit.cpp
  window_fixture.cpp
  controls_test.cpp
  screens_test.cpp
  handlers_test.cpp
  timers_test.cpp
  progress_test.cpp
  startup_test.cpp
  settings_test.cpp
  login_test.cpp
  menu_test.cpp
  pass_progress_test.cpp
  bar_length_test.cpp
  screenshot_tour_test.cpp)
set(BRV_WINDOW_LINUX_TESTS "")
brv_check_test_list(${CMAKE_CURRENT_LIST_DIR} BRV_WINDOW_TESTS BRV_WINDOW_LINUX_TESTS)
