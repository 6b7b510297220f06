# SPDX-License-Identifier: GPL-3.0-or-later
# The Wayland clipboard backend, built where libwayland-client and
# wayland-scanner are found (Debian: libwayland-dev, libwayland-bin). Without
# them the program still builds and uses Qt's clipboard on Wayland.
pkg_check_modules(WAYLAND_CLIENT IMPORTED_TARGET wayland-client)
find_program(WAYLAND_SCANNER wayland-scanner)
if(NOT WAYLAND_CLIENT_FOUND OR NOT WAYLAND_SCANNER)
    message(STATUS "Wayland clipboard backend: off (install libwayland-dev and libwayland-bin)")
    return()
endif()
message(STATUS "Wayland clipboard backend: on")

set(protocol_dir ${CMAKE_CURRENT_BINARY_DIR}/protocols)
file(MAKE_DIRECTORY ${protocol_dir})
set(wlr_xml ${CMAKE_CURRENT_SOURCE_DIR}/protocols/wlr-data-control-unstable-v1.xml)

# ext-data-control-v1 is the wlr protocol adopted under a standard name: the
# same requests and events in the same order, its interfaces at version 1
# with the primary selection included. No XML of it is packaged for Debian
# 12, so it is made from the wlr one by renaming.
set(ext_xml ${protocol_dir}/ext-data-control-v1.xml)
file(READ ${wlr_xml} xml)
string(REPLACE "zwlr_data_control_" "ext_data_control_" xml "${xml}")
string(REPLACE "wlr_data_control_unstable_v1" "ext_data_control_v1" xml "${xml}")
string(REPLACE "version=\"2\"" "version=\"1\"" xml "${xml}")
string(REPLACE " since=\"2\"" "" xml "${xml}")
file(CONFIGURE OUTPUT ${ext_xml} CONTENT "${xml}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${wlr_xml})

set(data_control_protocols wlr-data-control-unstable-v1 ext-data-control-v1)
set(tastorun_protocol_sources "")
set(data_control_xml ${wlr_xml} ${ext_xml})
foreach(base xml IN ZIP_LISTS data_control_protocols data_control_xml)
    foreach(side client server)
        add_custom_command(OUTPUT ${protocol_dir}/${base}-${side}.h
            COMMAND ${WAYLAND_SCANNER} ${side}-header ${xml} ${protocol_dir}/${base}-${side}.h
            DEPENDS ${xml} VERBATIM)
    endforeach()
    add_custom_command(OUTPUT ${protocol_dir}/${base}-code.cpp
        COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${protocol_dir}/${base}-code.cpp
        DEPENDS ${xml} VERBATIM)
    list(APPEND tastorun_protocol_sources ${protocol_dir}/${base}-client.h ${protocol_dir}/${base}-code.cpp)
    # In C++ a const object has internal linkage unless declared extern
    # first: the client header's extern "C" declarations give the interface
    # tables the linkage the C code means.
    set_source_files_properties(${protocol_dir}/${base}-code.cpp PROPERTIES
        COMPILE_OPTIONS "-include;${protocol_dir}/${base}-client.h"
        OBJECT_DEPENDS ${protocol_dir}/${base}-client.h)
endforeach()

# The interface tables, in a library of their own: the tests' compositor
# links them too. wayland-scanner writes C; it builds as C++ with its own
# warnings left to it.
add_library(tastorun_wayland_protocols STATIC ${tastorun_protocol_sources}
    ${protocol_dir}/wlr-data-control-unstable-v1-server.h ${protocol_dir}/ext-data-control-v1-server.h)
target_compile_options(tastorun_wayland_protocols PRIVATE -w)
target_include_directories(tastorun_wayland_protocols SYSTEM PUBLIC ${protocol_dir})
target_link_libraries(tastorun_wayland_protocols PUBLIC PkgConfig::WAYLAND_CLIENT)

target_sources(tastorun_platform PRIVATE WaylandClipboard.cpp WaylandClipboard.h DataControl.cpp DataControl.h
                                         FocusedClipboard.cpp FocusedClipboard.h
                                         XwaylandClipboard.cpp XwaylandClipboard.h)
target_compile_definitions(tastorun_platform PRIVATE TASTORUN_HAVE_WAYLAND)
target_link_libraries(tastorun_platform PRIVATE tastorun_wayland_protocols)
