# Folders depend one way: a folder of src/ may include only folders listed
# before it in docs/architecture.md ("Folders, bottom to top"). The order is
# read from that page, so the page and this check cannot drift apart.
#
# Usage: cmake -DSOURCE_DIR=<repository root> -P LayerOrderTest.cmake
# Exits non-zero with one line per offending include.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not given")
endif()

set(doc ${SOURCE_DIR}/docs/architecture.md)
file(STRINGS ${doc} lines ENCODING UTF-8)

# The numbered list of the section: "1. `platform` — ...".
set(order "")
set(inSection FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^## ")
    if(line MATCHES "^## Folders, bottom to top")
      set(inSection TRUE)
    else()
      set(inSection FALSE)
    endif()
  elseif(inSection AND line MATCHES "^[0-9]+\\. `([a-z0-9_]+)`")
    list(APPEND order ${CMAKE_MATCH_1})
  endif()
endforeach()
list(LENGTH order count)
if(count LESS 2)
  message(FATAL_ERROR "${doc}: no folder list found under '## Folders, bottom to top'")
endif()

# Every folder of src/ must have its place in the list.
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
set(folders "")
set(problems "")
foreach(e IN LISTS entries)
  if(IS_DIRECTORY ${SOURCE_DIR}/src/${e})
    list(APPEND folders ${e})
    if(NOT e IN_LIST order)
      list(APPEND problems "src/${e}: folder not listed in docs/architecture.md")
    endif()
  endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.hpp ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.cc)
set(checked 0)
foreach(src IN LISTS sources)
  string(REGEX MATCH "^[^/]+" from ${src})
  list(FIND order ${from} fromRank)
  if(fromRank LESS 0)
    continue() # reported above
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${src} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][a-z0-9_]+/")
  foreach(inc IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([a-z0-9_]+)/.*" "\\1" to "${inc}")
    if(to STREQUAL from OR NOT to IN_LIST folders)
      continue() # its own folder, or not a folder of src/ (Qt, system)
    endif()
    math(EXPR checked "${checked} + 1")
    list(FIND order ${to} toRank)
    if(toRank LESS 0 OR toRank GREATER fromRank)
      string(STRIP "${inc}" inc)
      list(APPEND problems "src/${src}: ${inc} (${from} may not use ${to})")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "Includes against the folder order of docs/architecture.md:\n${text}")
endif()
if(checked EQUAL 0)
  message(FATAL_ERROR "no include between folders found: is SOURCE_DIR right?")
endif()
message(STATUS "${checked} includes between folders follow the order: ${order}")
