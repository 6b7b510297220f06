# SPDX-License-Identifier: GPL-3.0-or-later
# The warnings our own code is built with, and in the sanitize tree
# AddressSanitizer and UndefinedBehaviorSanitizer, as usage requirements
# that each target of ours takes with tastorun_target_flags(). Set per
# target, so that code we only generate (wayland-scanner's tables) takes the
# sanitizers without our warnings.
add_library(tastorun_warnings INTERFACE)
if(MSVC)
    target_compile_options(tastorun_warnings INTERFACE /W4 /utf-8)
else()
    target_compile_options(tastorun_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
        -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
endif()

add_library(tastorun_sanitizers INTERFACE)
if(TASTORUN_SANITIZE)
    target_compile_options(tastorun_sanitizers INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(tastorun_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

function(tastorun_target_flags)
    foreach(target IN LISTS ARGN)
        target_link_libraries(${target} PRIVATE tastorun_warnings tastorun_sanitizers)
    endforeach()
endfunction()

# Every Windows program of the build claims Windows 7 (6.1) as the system
# and subsystem it needs, so that an older Windows refuses it with its own
# message; and carries no link time, so that two builds of one source are
# the same bytes.
if(WIN32 AND NOT MSVC)
    add_link_options(-Wl,--no-insert-timestamp
                     -Wl,--major-os-version,6 -Wl,--minor-os-version,1
                     -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,1)
endif()
