# The account's tests (tests/test_lists.cmake).
set(BRV_ACCOUNT_TESTS
  service_request_test.cpp
  login_test.cpp
  upload_test.cpp
  version_hand_off_test.cpp
  network_integrity_test.cpp
  secrets_test.cpp
  read_timeouts_test.cpp)
# The requests behind the player's proxy: on Windows in a program of its own
# that sees Windows 7 (tests/windows, proxy_tests).
set(BRV_ACCOUNT_PROXY_TESTS behind_a_proxy_test.cpp)
# Linux only: the machine identity over sysfs and udev trees (the Windows
# identity is tested in tests/windows), and the fault server's libcurl runner.
set(BRV_ACCOUNT_LINUX_TESTS identity_test.cpp fault_server_test.cpp)
brv_check_test_list(${CMAKE_CURRENT_LIST_DIR} BRV_ACCOUNT_TESTS BRV_ACCOUNT_PROXY_TESTS BRV_ACCOUNT_LINUX_TESTS)
