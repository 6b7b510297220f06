# SPDX-License-Identifier: GPL-3.0-or-later
# tastorun_display_test(NAME <name> SCRIPT <file> LABELS <label>...
#                       [SESSION <kind>] [TIMEOUT <seconds>] [ENVIRONMENT <var=value>...]
#                       [PROGRAM <path>] [ARGS <argument>...])
#
# A test that runs the Python script <file> (relative to the calling folder)
# against the real program on a display server of its own, started by the
# harness in tests/harness: the session kind is x11 (Xvfb, openbox, the
# us,ru keyboard map) unless SESSION names another (x11-bare: no window
# manager; sway, mutter, kwin: headless compositors, the program on Qt's
# wayland platform; wine: the Windows program under Wine on x11). The script
# gets the program's path (the tastorun target's, or PROGRAM) and a
# screenshots/ folder in the calling build folder, then ARGS. Every such
# test carries the label "display" as well as its LABELS; TIMEOUT defaults
# to 120 seconds.
#
# The tools a session kind needs are looked for once, on its first use; when
# one is missing, a test display_<kind>_tools_missing stands in that fails and
# says what to install, and the kind's tests are not added.

# Per folder: its variables (the harness, each kind's tools) are then set in
# every folder that declares such tests, bench/ as well as tests/.
include_guard(DIRECTORY)
include(${CMAKE_CURRENT_LIST_DIR}/RequireTools.cmake)

set(TASTORUN_HARNESS_DIR ${CMAKE_CURRENT_LIST_DIR}/../harness)
get_filename_component(TASTORUN_HARNESS_DIR ${TASTORUN_HARNESS_DIR} ABSOLUTE)

# Each tool a session kind needs and the Debian package it comes in.
set(TASTORUN_SESSION_TOOLS_x11
    Xvfb:xvfb xauth:xauth openbox:openbox xdotool:xdotool xclip:xclip
    setxkbmap:x11-xkb-utils xprop:x11-utils xwininfo:x11-utils import:imagemagick
    dbus-daemon:dbus-daemon python3:python3)
# The Wayland kinds run the compositor and the program as an unprivileged
# user when run as root (setpriv, util-linux).
set(TASTORUN_SESSION_TOOLS_sway
    sway:sway swaymsg:sway wtype:wtype wl-copy:wl-clipboard wl-paste:wl-clipboard
    grim:grim foot:foot setpriv:util-linux dbus-daemon:dbus-daemon python3:python3)
# mutter's keys and the windows on mutter and KWin go through
# compositor_helper.py under Debian's Python with python3-gi, and the
# accessibility bus (checked below).
set(TASTORUN_SESSION_TOOLS_mutter
    mutter:mutter Xwayland:xwayland dbus-daemon:dbus-daemon dbus-send:dbus-bin wl-copy:wl-clipboard
    wl-paste:wl-clipboard python3:python3)
set(TASTORUN_SESSION_TOOLS_kwin
    kwin_wayland:kwin-wayland dbus-daemon:dbus-daemon dbus-send:dbus-bin wl-copy:wl-clipboard
    wl-paste:wl-clipboard python3:python3)
set(TASTORUN_SESSION_TOOLS_x11-bare
    Xvfb:xvfb xauth:xauth xdotool:xdotool xclip:xclip
    setxkbmap:x11-xkb-utils xprop:x11-utils xwininfo:x11-utils import:imagemagick
    dbus-daemon:dbus-daemon python3:python3)

# The Windows program under Wine on the x11 session (timeout ends a hung one).
set(TASTORUN_SESSION_TOOLS_wine ${TASTORUN_SESSION_TOOLS_x11}
    wine:wine wineserver:wine wineboot:wine timeout:coreutils)

# Sets <out> TRUE when the session kind's tools are all there. Looks once.
function(tastorun_display_session_ready kind out)
    get_property(checked GLOBAL PROPERTY TASTORUN_SESSION_CHECKED_${kind} SET)
    if(NOT checked)
        if(NOT DEFINED TASTORUN_SESSION_TOOLS_${kind})
            message(FATAL_ERROR "tastorun_display_test: no session kind ${kind}")
        endif()
        set(extras "")
        if(kind MATCHES "^(x11|wine)")
            # The harness reads the keyboard map and selection owners through
            # libX11 itself (Python's ctypes), also in a tree cross-built for Windows.
            find_library(TASTORUN_SESSION_libX11 NAMES libX11.so.6 X11
                         PATHS /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu /usr/lib64 /usr/lib
                         NO_CMAKE_FIND_ROOT_PATH)
            if(NOT TASTORUN_SESSION_libX11)
                list(APPEND extras "libX11.so.6:libx11-6")
            endif()
        endif()
        if(kind MATCHES "^(mutter|kwin)$")
            find_program(TASTORUN_SESSION_bus_launcher at-spi-bus-launcher
                         PATHS /usr/libexec /usr/lib/at-spi2-core NO_DEFAULT_PATH)
            if(NOT TASTORUN_SESSION_bus_launcher)
                list(APPEND extras "at-spi-bus-launcher:at-spi2-core")
            endif()
            execute_process(COMMAND /usr/bin/python3 -c
                                "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi, Gio"
                            RESULT_VARIABLE gi_status OUTPUT_QUIET ERROR_QUIET)
            if(NOT gi_status EQUAL 0)
                list(APPEND extras "python3-gi for /usr/bin/python3:python3-gi,gir1.2-atspi-2.0")
            endif()
        endif()
        string(MAKE_C_IDENTIFIER "${kind}" id)
        tastorun_require_tools(PREFIX TASTORUN_SESSION_${id} SUITE "${kind} display-server"
            TEST display_${id}_tools_missing LABELS display
            INSTALL_NOTE "(scripts/setup does)"
            TOOLS ${TASTORUN_SESSION_TOOLS_${kind}}
            EXTRA_MISSING ${extras})
        set(ready TRUE)
        if(TASTORUN_SESSION_${id}_MISSING)
            set(ready FALSE)
        endif()
        set_property(GLOBAL PROPERTY TASTORUN_SESSION_CHECKED_${kind} ${ready})
    endif()
    get_property(ready GLOBAL PROPERTY TASTORUN_SESSION_CHECKED_${kind})
    set(${out} ${ready} PARENT_SCOPE)
endfunction()

function(tastorun_display_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;SCRIPT;SESSION;TIMEOUT;PROGRAM"
                          "LABELS;ENVIRONMENT;ARGS")
    foreach(required IN ITEMS NAME SCRIPT LABELS)
        if(NOT arg_${required})
            message(FATAL_ERROR "tastorun_display_test: ${required} is missing")
        endif()
    endforeach()
    if(NOT arg_SESSION)
        set(arg_SESSION x11)
    endif()
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 120)
    endif()
    if(NOT arg_PROGRAM)
        set(arg_PROGRAM $<TARGET_FILE:tastorun>)
    endif()
    tastorun_display_session_ready(${arg_SESSION} ready)
    if(NOT ready)
        return()
    endif()

    set(screenshots ${CMAKE_CURRENT_BINARY_DIR}/screenshots)
    file(MAKE_DIRECTORY ${screenshots})
    set(suppressions ${TASTORUN_HARNESS_DIR}/lsan-suppressions.txt)
    string(MAKE_C_IDENTIFIER "${arg_SESSION}" id)
    add_test(NAME ${arg_NAME}
             COMMAND ${TASTORUN_SESSION_${id}_python3} ${CMAKE_CURRENT_SOURCE_DIR}/${arg_SCRIPT}
                     --session ${arg_SESSION} ${arg_PROGRAM} ${screenshots} ${arg_ARGS})
    set(environment
        LANG=C.UTF-8
        PYTHONPATH=${TASTORUN_HARNESS_DIR}/..
        # The harness is imported from the source folder: no bytecode there.
        PYTHONDONTWRITEBYTECODE=1
        # A sanitized build stops at its first report; the system libraries'
        # own leaks (libdbus) must not turn its exit status to 1.
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
        LSAN_OPTIONS=suppressions=${suppressions}:print_suppressions=0
        TASTORUN_LSAN_SUPPRESSIONS=${suppressions}
        ${arg_ENVIRONMENT})
    # Each runs a display server, a window manager, the program (perhaps
    # sanitized) and a tool for every key: two processors' worth, so that
    # ctest -j N does not start more of them than the machine can serve
    # within the tests' timeouts.
    set_tests_properties(${arg_NAME} PROPERTIES
        PROCESSORS 2
        TIMEOUT ${arg_TIMEOUT}
        LABELS "display;${arg_LABELS}"
        ENVIRONMENT "${environment}")
endfunction()
