# Cross-build for 64-bit Windows with Debian's MinGW-w64 toolchain (the
# "posix" threads variant, for std::thread and std::mutex). Programs are
# linked statically, so the .exe files need no DLL beside them; tests run
# under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DZ_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DZ_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DZ_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DZ_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DZ_MINGW_PREFIX})
# The static Qt of scripts/build-qt-windows.sh, for the desktop program
# (-DDZ_QT_WINDOWS=FOLDER); its host tools are the system's Qt.
if(DZ_QT_WINDOWS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${DZ_QT_WINDOWS})
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DZ_QT_WINDOWS)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs (and GoogleTest's discovery of their tests) run under wine.
find_program(DZ_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(DZ_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DZ_WINE})
endif()
