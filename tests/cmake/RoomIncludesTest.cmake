# The rooms' include check on rooms of its own: the includes a room may make pass and leave the
# stamp; includes of rooms above it fail the check, each named with its file and room.
cmake_minimum_required(VERSION 3.25)

set(_data ${CMAKE_CURRENT_LIST_DIR}/data)
set(_stamp ${WORK}/room-includes-test.stamp)

function(run_check files result output)
  file(REMOVE ${_stamp})
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOM=editor -DALLOWED=editor|services|document|canvas|runmodel
                          -DFILES=${files} -DSTAMP=${_stamp} -P ${CHECK}
                  RESULT_VARIABLE _result ERROR_VARIABLE _error OUTPUT_VARIABLE _output)
  set(${result} ${_result} PARENT_SCOPE)
  set(${output} "${_output}${_error}" PARENT_SCOPE)
endfunction()

run_check(${_data}/FromBelow.h result output)
if(NOT result EQUAL 0 OR NOT EXISTS ${_stamp})
  message(FATAL_ERROR "Includes from below were refused:\n${output}")
endif()

run_check(${_data}/FromBelow.h|${_data}/FromAbove.h result output)
if(result EQUAL 0 OR EXISTS ${_stamp})
  message(FATAL_ERROR "Includes from above passed:\n${output}")
endif()
foreach(_expected "FromAbove.h: #include \"workbench/analysis/AnalysisPanel.h\" (the analysis room is not below editor)"
                  "the mainwindow room is not below editor")
  string(FIND "${output}" "${_expected}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "The refusal does not say \"${_expected}\":\n${output}")
  endif()
endforeach()
foreach(_unexpected "FromBelow.h" "BlockTextRules")
  string(FIND "${output}" "${_unexpected}" _at)
  if(NOT _at EQUAL -1)
    message(FATAL_ERROR "The refusal names an allowed include (${_unexpected}):\n${output}")
  endif()
endforeach()
