# Starts or stops the wine session the Windows tests share: a persistent wineserver for the
# prefix (without one, every wine run waits for wine's background processes to end) and a
# prefix made once up front, so that tests running side by side never race to make it.
#   cmake -DACTION=start|stop -P wine_session.cmake   (WINEPREFIX and WINEARCH from the environment)
if(NOT DEFINED ENV{WINEPREFIX})
  message(FATAL_ERROR "WINEPREFIX is not set")
endif()
find_program(WINESERVER wineserver REQUIRED)
find_program(WINE wine REQUIRED)
if(ACTION STREQUAL "start")
  file(MAKE_DIRECTORY $ENV{WINEPREFIX})
  # A server left over from an interrupted run of this prefix goes first.
  execute_process(COMMAND ${WINESERVER} -k OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND ${WINESERVER} -w OUTPUT_QUIET ERROR_QUIET TIMEOUT 30)
  # Its output goes to a file: a pipe would keep us waiting for the server to exit.
  execute_process(COMMAND ${WINESERVER} -p RESULT_VARIABLE status
    OUTPUT_FILE $ENV{WINEPREFIX}/wineserver.log ERROR_FILE $ENV{WINEPREFIX}/wineserver.log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "wineserver -p failed (${status})")
  endif()
  # Here too: wine's background processes inherit the output and live on with the server.
  execute_process(COMMAND ${WINE} wineboot --init RESULT_VARIABLE status
    OUTPUT_FILE $ENV{WINEPREFIX}/wineboot.log ERROR_FILE $ENV{WINEPREFIX}/wineboot.log TIMEOUT 240)
  if(NOT status EQUAL 0)
    file(READ $ENV{WINEPREFIX}/wineboot.log out)
    message(FATAL_ERROR "wineboot --init failed (${status}):\n${out}")
  endif()
elseif(ACTION STREQUAL "stop")
  execute_process(COMMAND ${WINESERVER} -k RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
else()
  message(FATAL_ERROR "ACTION must be start or stop")
endif()
