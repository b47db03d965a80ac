# Runs one flight twice with the same watch list and checks that the two traces are the
# same, byte for byte: the host's flight, its autopilot and its navigation world depend on
# nothing but the script.
set(watch altitude,indicated_airspeed,vertical_speed,pitch_attitude,bank_attitude,heading,eng1_n1,eng2_n1,radio_altitude,nav1_cdi_needle,glideslope_needle,gpws_alert_code,named:load_factor)
foreach(run IN ITEMS first second)
  execute_process(COMMAND ${EMULATOR} ${PANELHOST} --module ${MODULE} --audio record --script ${SCRIPT}
      --watch ${watch} --trace ${WORK_DIR}/${run}.jsonl
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${run} run of ${SCRIPT} exited with ${status}:\n${out}${err}")
  endif()
endforeach()
file(SHA256 ${WORK_DIR}/first.jsonl first)
file(SHA256 ${WORK_DIR}/second.jsonl second)
file(SIZE ${WORK_DIR}/first.jsonl size)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two runs of ${SCRIPT} wrote different traces (${WORK_DIR}/first.jsonl, second.jsonl)")
endif()
message("two runs, one trace of ${size} bytes: ${first}")
