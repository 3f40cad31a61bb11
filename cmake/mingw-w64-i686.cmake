# Cross-building the launcher for Windows with Debian's mingw-w64 (the posix
# thread model, for std::thread), statically linked: every program is one
# .exe with no DLL beside it. The programs are 32-bit (i686), so that one
# brindlevale.exe runs on 32-bit Windows and, under WoW64, on 64-bit Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(BRV_MINGW i686-w64-mingw32)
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
