# Run by every room's build: fails when a file of ROOM includes a header of a workbench room that
# is not below it. ALLOWED holds the room itself, the rooms below it and the Qt-free ones, and
# FILES the room's sources and headers, each separated by "|".
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" _allowed "${ALLOWED}")
string(REPLACE "|" ";" _files "${FILES}")
set(_wrong "")
foreach(_file IN LISTS _files)
  file(STRINGS "${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"workbench/[a-z]+/")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^[^\"]*\"workbench/([a-z]+)/.*$" "\\1" _included "${_line}")
    if(NOT _included IN_LIST _allowed)
      string(APPEND _wrong "\n  ${_file}: ${_line} (the ${_included} room is not below ${ROOM})")
    endif()
  endforeach()
endforeach()
if(_wrong)
  message(FATAL_ERROR "Includes against the order of the rooms:${_wrong}")
endif()
file(TOUCH "${STAMP}")
