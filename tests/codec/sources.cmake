# The codec's tests (tests/test_lists.cmake).
set(BRV_CODEC_TESTS crypt_test.cpp cp1251_test.cpp deployment_test.cpp identity_source_test.cpp md5_test.cpp)
# Linux only: brindlevale-tool is a program of the Linux build.
set(BRV_CODEC_LINUX_TESTS tool_test.cpp)
brv_check_test_list(${CMAKE_CURRENT_LIST_DIR} BRV_CODEC_TESTS BRV_CODEC_LINUX_TESTS)
