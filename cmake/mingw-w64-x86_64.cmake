# Cross-building the launcher for 64-bit Windows with Debian's mingw-w64 (the
# posix thread model, for std::thread), statically linked: every program is
# one .exe with no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRV_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRV_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRV_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${BRV_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${BRV_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib as a static library (libz.a), not the import library of a DLL.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
