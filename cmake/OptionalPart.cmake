# SPDX-License-Identifier: GPL-3.0-or-later
# tastorun_optional_part(<switch> PACKAGE <package> DEBIAN <debian packages...>
#                        DESCRIPTION <text>)
#
# A part of the build that needs a library the program itself does not: the
# tests need GoogleTest, the benchmarks Google Benchmark. <switch> is a cache
# variable, AUTO, ON or OFF. AUTO builds the part when the package is found,
# so that a machine with only what the program needs still builds the
# program; ON makes a missing package an error (scripts/test and
# scripts/bench ask for their parts, so a missing library there is never a
# silent skip). Sets <switch>_BUILD in the caller's scope. The package's
# imported targets are visible from the caller's folder down.
function(tastorun_optional_part switch)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PACKAGE;DESCRIPTION" "DEBIAN")
    set(${switch} AUTO CACHE STRING
        "Build ${arg_DESCRIPTION}: AUTO (when ${arg_PACKAGE} is found), ON or OFF")
    set_property(CACHE ${switch} PROPERTY STRINGS AUTO ON OFF)
    list(JOIN arg_DEBIAN " " debian)
    set(choice "${${switch}}")

    if(choice STREQUAL "AUTO")
        find_package(${arg_PACKAGE} QUIET)
        set(build ${${arg_PACKAGE}_FOUND})
        if(NOT build)
            message(STATUS "Not building ${arg_DESCRIPTION}: ${arg_PACKAGE} not found "
                           "(Debian: ${debian}; -D${switch}=ON makes this an error)")
        endif()
    elseif(choice MATCHES "^(ON|YES|TRUE|Y|1)$")
        find_package(${arg_PACKAGE})
        if(NOT ${arg_PACKAGE}_FOUND)
            message(FATAL_ERROR "${switch} is ${choice}, but ${arg_PACKAGE} was not found: "
                                "install the Debian packages ${debian}")
        endif()
        set(build TRUE)
    elseif(choice MATCHES "^(OFF|NO|FALSE|N|0)$")
        set(build FALSE)
    else()
        message(FATAL_ERROR "${switch} is \"${choice}\": use AUTO, ON or OFF")
    endif()
    set(${switch}_BUILD ${build} PARENT_SCOPE)
endfunction()
