# Runs panelhost with ARGS (^-separated) and checks its exit status against STATUS, that
# each text of EXPECT (a |-separated list) appears in what it printed, and that no text of
# ABSENT (the same form, optional) does.
string(REPLACE "^" ";" args "${ARGS}")
execute_process(COMMAND ${EMULATOR} ${PANELHOST} ${args}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "panelhost exited with ${status}, expected ${STATUS}")
endif()
string(REPLACE "|" ";" texts "${EXPECT}")
foreach(text IN LISTS texts)
  string(FIND "${out}${err}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "panelhost did not print: ${text}")
  endif()
endforeach()
string(REPLACE "|" ";" absent "${ABSENT}")
foreach(text IN LISTS absent)
  string(FIND "${out}${err}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "panelhost printed: ${text}")
  endif()
endforeach()
