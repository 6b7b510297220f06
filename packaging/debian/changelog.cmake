# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the Debian change log from NEWS, one entry a version, its items as
# the entry's items:
#
#   cmake -DNEWS=.../NEWS -DVERSION=1.0.0 -DMAINTAINER="Name <address>"
#         -DOUTPUT=.../changelog -P changelog.cmake
#
# NEWS holds, newest first, a heading "Tastorun VERSION (YYYY-MM-DD)"
# underlined with "=", then lines of their own and "- " items, whose
# further lines are indented by two spaces. Stops when NEWS's
# newest version is not VERSION, the project's, so that the two can't part.
foreach(input IN ITEMS NEWS VERSION MAINTAINER OUTPUT)
    if(NOT DEFINED ${input})
        message(FATAL_ERROR "changelog.cmake needs -D${input}=...")
    endif()
endforeach()

file(STRINGS "${NEWS}" lines ENCODING UTF-8)
set(text "")
set(open_entry "")
set(first_version "")
# Closes the entry under way: its trailer line with the release's date.
macro(close_entry)
    if(open_entry)
        execute_process(COMMAND date -u -R -d "${open_entry}"
                        OUTPUT_VARIABLE when OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
        string(APPEND text "\n -- ${MAINTAINER}  ${when}\n")
    endif()
endmacro()
foreach(line IN LISTS lines)
    if(line MATCHES "^Tastorun ([0-9][0-9.]*) \\(([0-9-]+)\\)$")
        close_entry()
        if(text)
            string(APPEND text "\n")
        endif()
        if(NOT first_version)
            set(first_version "${CMAKE_MATCH_1}")
        endif()
        string(APPEND text "tastorun (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
        set(open_entry "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^=+$" OR line STREQUAL "")
        continue()
    elseif(line MATCHES "^- (.*)$")
        string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  (.*)$")
        string(APPEND text "    ${CMAKE_MATCH_1}\n")
    else()
        # A paragraph of the entry's own: an item of its own.
        string(APPEND text "  * ${line}\n")
    endif()
endforeach()
close_entry()

if(NOT first_version STREQUAL VERSION)
    message(FATAL_ERROR "NEWS's newest version is \"${first_version}\", the project's ${VERSION}: "
                        "add its entry to NEWS")
endif()
file(WRITE "${OUTPUT}" "${text}")
