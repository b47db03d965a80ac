# Feeds a file of console lines to panelhost --interactive and checks that every
# "# output: TEXT" line's text appears in what it printed, and that it exits with 0.
file(STRINGS ${INPUT} header REGEX "^# output:")
execute_process(COMMAND ${EMULATOR} ${PANELHOST} --interactive --module ${MODULE} --audio none
  INPUT_FILE ${INPUT} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status STREQUAL 0)
  message(FATAL_ERROR "panelhost exited with ${status}, expected 0")
endif()
foreach(line IN LISTS header)
  string(REGEX REPLACE "^# output: *" "" text "${line}")
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "panelhost did not print: ${text}")
  endif()
endforeach()
# An expectation that fails is a failure of the session, unless the file asks for its text.
string(REGEX MATCH "expected [^\n]*, seen [^\n]*" failure "${out}")
if(failure)
  string(FIND "${header}" "seen" asked)
  if(asked EQUAL -1)
    message(FATAL_ERROR "an expectation failed: ${failure}")
  endif()
endif()
