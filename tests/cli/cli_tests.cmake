# panelhost given what it cannot use: each case names its arguments, the exit status and
# the texts its message must hold. Files it needs are in tests/cli.
set(CLI_DIR ${CMAKE_CURRENT_SOURCE_DIR}/cli)
set(CLI_SCRATCH ${CMAKE_CURRENT_BINARY_DIR}/cli-scratch)
file(MAKE_DIRECTORY ${CLI_SCRATCH})

function(kt7m_cli_test name status expect)
  # The arguments travel as one ^-separated word: a ;-list would be split by add_test.
  string(JOIN "^" args --module $<TARGET_FILE:kt7mpnl1_probe> --audio none ${ARGN})
  add_test(NAME cli/${name}
    COMMAND ${CMAKE_COMMAND}
      -DPANELHOST=$<TARGET_FILE:panelhost>
      "-DARGS=${args}"
      -DSTATUS=${status}
      "-DEXPECT=${expect}"
      "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
      -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake)
  if(WIN32)
    set_tests_properties(cli/${name} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${KT7M_WINE_ENV}")
  endif()
endfunction()

kt7m_cli_test(panel-directory 2 "cannot read panel configuration|it is a directory" --panel ${CLI_DIR} --frames 1)
kt7m_cli_test(panel-utf16 2 "it is UTF-16 text" --panel ${CLI_DIR}/utf16.cfg --frames 1)
kt7m_cli_test(panel-binary 2 "it is not a text file (a NUL byte at offset" --panel ${CLI_DIR}/binary.cfg --frames 1)
kt7m_cli_test(panel-no-gauge 2 "places no gauge of the module" --panel ${CLI_DIR}/no_gauge.cfg --frames 1)
# Escape sequences come back escaped, a long line cut, and past twenty warnings a count.
kt7m_cli_test(panel-warnings-escaped 0 "found \"\\x1b|red\\x1b|...\" (2000 bytes)|6 more warnings not shown"
  --panel ${CLI_DIR}/escapes.cfg --frames 1)
kt7m_cli_test(script-missing 2 "cannot read the script ${CLI_DIR}/missing.scn: " --script ${CLI_DIR}/missing.scn)
kt7m_cli_test(script-directory 2 "cannot read the script ${CLI_DIR}: it is a directory" --script ${CLI_DIR})
kt7m_cli_test(record-unwritable 2 "cannot write the recording ${CLI_SCRATCH}/no/such/dir/out.wav"
  --frames 1 --audio record:${CLI_SCRATCH}/no/such/dir/out.wav)

# The summary with the real sound device: on a machine without a sound card, ALSA's lines
# about it stay hidden (the summary says which device is in use).
if(NOT WIN32)
  add_test(NAME cli/summary-without-sound-card-noise
    COMMAND ${CMAKE_COMMAND}
      -DPANELHOST=$<TARGET_FILE:panelhost>
      "-DARGS=--module^$<TARGET_FILE:kt7mpnl1_probe>^--audio^sdl^--frames^1"
      -DSTATUS=0
      "-DEXPECT=sound    |ran      1 updates"
      "-DABSENT=ALSA lib"
      -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake)
endif()

# Killed while it runs, panelhost leaves no module copy behind: the copy goes once loaded.
if(NOT WIN32)
  add_test(NAME cli/killed-leaves-no-copy
    COMMAND bash ${CLI_DIR}/killed_run.sh $<TARGET_FILE:panelhost> $<TARGET_FILE:kt7mpnl1_probe>)
endif()
