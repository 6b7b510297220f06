# SPDX-License-Identifier: GPL-3.0-or-later
# tastorun_require_tools(PREFIX <prefix> SUITE <name> TEST <test name> LABELS <label>...
#                        TOOLS <tool:package>... [EXTRA_MISSING <what:package[,package]>...]
#                        [INSTALL_NOTE <text>])
#
# Finds each tool on PATH, into the cache variable <prefix>_<tool> (as a C
# identifier: dbus-send gives <prefix>_dbus_send). When a tool
# is not found, or EXTRA_MISSING names something a check of the caller's own
# did not find, a test named <test name> is registered in its place that
# fails and says which Debian packages to install: the suite is not skipped
# without a word. <prefix>_MISSING is set in the caller's scope, TRUE in that
# case, so that the caller can return() before adding its real tests.
#
# SUITE names the tests in the messages ("end-to-end" gives "The end-to-end
# tests need ..."); INSTALL_NOTE follows the package names there.
function(tastorun_require_tools)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "PREFIX;SUITE;TEST;INSTALL_NOTE"
                          "LABELS;TOOLS;EXTRA_MISSING")
    foreach(required IN ITEMS PREFIX SUITE TEST LABELS TOOLS)
        if(NOT arg_${required})
            message(FATAL_ERROR "tastorun_require_tools: ${required} is missing")
        endif()
    endforeach()

    set(missing_tools "")
    set(missing_packages "")
    foreach(entry IN LISTS arg_TOOLS)
        string(REPLACE ":" ";" entry "${entry}")
        list(GET entry 0 tool)
        list(GET entry 1 package)
        string(MAKE_C_IDENTIFIER "${arg_PREFIX}_${tool}" variable)
        find_program(${variable} ${tool})
        if(NOT ${variable})
            list(APPEND missing_tools ${tool})
            list(APPEND missing_packages ${package})
        endif()
    endforeach()
    # What the caller looked for itself and did not find: "what:package,package".
    foreach(entry IN LISTS arg_EXTRA_MISSING)
        string(FIND "${entry}" ":" colon REVERSE)
        string(SUBSTRING "${entry}" 0 ${colon} what)
        math(EXPR after "${colon} + 1")
        string(SUBSTRING "${entry}" ${after} -1 packages)
        string(REPLACE "," ";" packages "${packages}")
        list(APPEND missing_tools "${what}")
        list(APPEND missing_packages ${packages})
    endforeach()

    if(NOT missing_tools)
        set(${arg_PREFIX}_MISSING FALSE PARENT_SCOPE)
        return()
    endif()

    # Not skipped: a test that fails and says what to install.
    list(REMOVE_DUPLICATES missing_packages)
    list(JOIN missing_tools ", " tools_text)
    list(JOIN missing_packages " " packages_text)
    set(note "")
    if(arg_INSTALL_NOTE)
        set(note " ${arg_INSTALL_NOTE}")
    endif()
    string(SUBSTRING "${arg_SUITE}" 0 1 initial)
    string(TOUPPER "${initial}" initial)
    string(SUBSTRING "${arg_SUITE}" 1 -1 rest)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/missing-tools.cmake)
    file(WRITE ${script}
         "message(FATAL_ERROR \"The ${arg_SUITE} tests need programs that were not found: "
         "${tools_text}. Install the Debian packages ${packages_text}${note}, "
         "then run cmake again.\")\n")
    message(WARNING "${initial}${rest} tests can't run, not found: ${tools_text}")
    add_test(NAME ${arg_TEST} COMMAND ${CMAKE_COMMAND} -P ${script})
    set_tests_properties(${arg_TEST} PROPERTIES LABELS "${arg_LABELS}")
    set(${arg_PREFIX}_MISSING TRUE PARENT_SCOPE)
endfunction()
