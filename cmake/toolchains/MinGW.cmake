# SPDX-License-Identifier: GPL-3.0-or-later
# What both mingw-w64 toolchain files share; each sets TASTORUN_MINGW_TRIPLET
# and includes this one.
#
# The -posix compilers: GoogleTest needs std::mutex, which the win32 thread
# model of mingw-w64 lacks. windres reads the .rc files as UTF-8, so that the
# Russian texts of the resources stay as written.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)

set(CMAKE_C_COMPILER ${TASTORUN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TASTORUN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TASTORUN_MINGW_TRIPLET}-windres)
set(CMAKE_RC_FLAGS_INIT "--codepage=65001")

# Libraries and headers from the cross root only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TASTORUN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and try_run go through Wine; /usr/bin/wine starts the 32-bit or the
# 64-bit loader as the .exe asks.
find_program(TASTORUN_WINE wine REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TASTORUN_WINE})
