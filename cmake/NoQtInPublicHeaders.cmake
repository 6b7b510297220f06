# SPDX-License-Identifier: GPL-3.0-or-later
# Fails where a header in HEADERS_DIR names a Qt class or includes a Qt
# header: a forward declaration such as `class QWidget;` compiles without
# Qt, so compiling the headers alone does not catch it. Run as
#   cmake -DHEADERS_DIR=<folder> -P NoQtInPublicHeaders.cmake
if(NOT HEADERS_DIR)
    message(FATAL_ERROR "HEADERS_DIR is not set")
endif()
file(GLOB_RECURSE headers ${HEADERS_DIR}/*.h)
if(NOT headers)
    message(FATAL_ERROR "no headers in ${HEADERS_DIR}")
endif()
set(found "")
foreach(header IN LISTS headers)
    file(STRINGS ${header} lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        # Qt's classes are Q and a capital (QWidget, QObject); "Qt" itself,
        # the toolkit's name in a comment, is not one.
        if(line MATCHES "(^|[^A-Za-z0-9_])(Q[A-Z][A-Za-z0-9_]*)" OR line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*)")
            string(APPEND found "\n  ${header}:${number}: ${line}")
        endif()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "The public headers name Qt:${found}")
endif()
list(LENGTH headers count)
message(STATUS "${count} public headers name no Qt class")
