# Cross-builds the Windows program with mingw-w64 on Linux. The posix thread model is
# needed for std::jthread; everything is linked statically so that qirvo.exe imports only
# system DLLs. Tests run under Wine through the emulator below.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QIRVO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QIRVO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QIRVO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QIRVO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QIRVO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(QIRVO_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  if(QIRVO_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QIRVO_WINE64})
  endif()
endif()
