# Runs panelhost with ARGS (^-separated) and checks its exit status against STATUS and that
# each text of EXPECT (a |-separated list) appears in what it printed.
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
