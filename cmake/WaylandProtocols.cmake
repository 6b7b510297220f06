# SPDX-License-Identifier: GPL-3.0-or-later
# tastorun_add_wayland_protocols(<library> XML <protocol.xml>... [SERVER])
#
# A static library of the interface tables that wayland-scanner makes from
# each protocol file, with the client headers (and with SERVER the server
# headers too) in a folder that its users include. wayland-scanner writes C,
# which is built as C, without the warnings of our own code: those are set
# per target (tastorun_target_flags), not on this library.
enable_language(C)

function(tastorun_add_wayland_protocols library)
    cmake_parse_arguments(PARSE_ARGV 1 arg "SERVER" "" "XML")
    find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
    # Imported targets belong to the folder that made them.
    if(NOT TARGET PkgConfig::WAYLAND_CLIENT)
        find_package(PkgConfig REQUIRED)
        pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
    endif()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${library})
    file(MAKE_DIRECTORY ${dir})
    set(sides client)
    if(arg_SERVER)
        list(APPEND sides server)
    endif()
    set(sources "")
    foreach(xml IN LISTS arg_XML)
        get_filename_component(base ${xml} NAME_WE)
        foreach(side IN LISTS sides)
            add_custom_command(OUTPUT ${dir}/${base}-${side}.h
                COMMAND ${WAYLAND_SCANNER} ${side}-header ${xml} ${dir}/${base}-${side}.h
                DEPENDS ${xml} VERBATIM)
            list(APPEND sources ${dir}/${base}-${side}.h)
        endforeach()
        add_custom_command(OUTPUT ${dir}/${base}-code.c
            COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${dir}/${base}-code.c
            DEPENDS ${xml} VERBATIM)
        list(APPEND sources ${dir}/${base}-code.c)
    endforeach()
    add_library(${library} STATIC ${sources})
    target_include_directories(${library} SYSTEM PUBLIC ${dir})
    target_link_libraries(${library} PUBLIC PkgConfig::WAYLAND_CLIENT PRIVATE tastorun_sanitizers)
endfunction()
