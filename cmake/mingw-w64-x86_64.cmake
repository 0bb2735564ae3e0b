# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (posix threads, so
# std::thread and std::mutex work) and runs what it builds under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(DRAV_MINGW_HOST x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${DRAV_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DRAV_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${DRAV_MINGW_HOST}-windres)

# DRAV_WIN_PREFIX is the folder scripts/windows-deps.sh prints: wxWidgets,
# its libraries and GoogleTest built for this target.
set(CMAKE_FIND_ROOT_PATH /usr/${DRAV_MINGW_HOST})
if(DRAV_WIN_PREFIX)
  # wx-config names the folder it was built in; that is where to search.
  file(REAL_PATH ${DRAV_WIN_PREFIX} drav_win_prefix)
  list(APPEND CMAKE_FIND_ROOT_PATH ${drav_win_prefix}/gtest ${drav_win_prefix}/deps
    ${drav_win_prefix}/wx)
  set(wxWidgets_CONFIG_EXECUTABLE ${DRAV_WIN_PREFIX}/wx/bin/wx-config CACHE FILEPATH "")
  # wx-config names libpng and expat without their folder.
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${drav_win_prefix}/deps/lib")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The static zlib, not the DLL's import library beside it.
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
