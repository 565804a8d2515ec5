# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (POSIX thread model, so std::thread
# and std::mutex work). Programs link the C and C++ runtimes statically: they import only DLLs
# that every Windows ships.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 10.0)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZYNE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZYNE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZYNE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZYNE_MINGW_TRIPLET}-windres)

# Libraries and headers come from the mingw tree only, never from the build machine's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${ZYNE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")