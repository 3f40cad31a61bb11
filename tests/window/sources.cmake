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
  messages_test.cpp
  pass_progress_test.cpp
  bar_length_test.cpp
  screenshot_tour_test.cpp)
set(BRV_WINDOW_LINUX_TESTS "")
# Linux only, in a program of their own (window_service_tests): the game
# start and the uploads against the reference service, which is a Linux
# program run inside the test (tests/server/running_service.h), with the
# demo data's Linux runtime and tiny game. The Windows launcher's game start
# and uploads against the service are played end to end under Wine
# (windows.e2e: tests/e2e/windows_launcher_test.cpp, windows_profile_test.cpp).
set(BRV_WINDOW_SERVICE_TESTS service_window_fixture.cpp game_start_test.cpp upload_test.cpp)
brv_check_test_list(${CMAKE_CURRENT_LIST_DIR} BRV_WINDOW_TESTS BRV_WINDOW_LINUX_TESTS BRV_WINDOW_SERVICE_TESTS)
