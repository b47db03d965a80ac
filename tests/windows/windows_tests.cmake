# The Windows build's tests, all run under wine: the DirectSound device and the module's
# resources and file fallback (a GoogleTest of their own), the export and import tables of
# the .gau files, and (from tests/CMakeLists.txt) the scenario suite against the real
# module. They share one wine prefix in the build folder and one persistent wineserver,
# started and stopped by the wine fixture around them.

# GoogleTest from Debian's sources (libgtest-dev), built with the cross compiler.
set(KT7M_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows build")
if(NOT EXISTS ${KT7M_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${KT7M_GTEST_SOURCE_DIR} (package libgtest-dev)")
endif()
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KT7M_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "The Windows tests run under wine, which was not found (scripts/setup windows)")
endif()

# ---- the wine session ----------------------------------------------------------------

file(WRITE ${CMAKE_BINARY_DIR}/alsa-null.conf "pcm.!default { type null }\n")
# A sound device that accepts everything and plays to nowhere, so that DirectSound opens on
# a machine without a sound card.
set(KT7M_WINE_ENV
  WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEARCH=win32 WINEDEBUG=-all
  "WINEDLLOVERRIDES=mscoree,mshtml=" ALSA_CONFIG_PATH=${CMAKE_BINARY_DIR}/alsa-null.conf)
# No sound device at all: ALSA knows no device and wine no other driver.
file(WRITE ${CMAKE_BINARY_DIR}/alsa-none.conf "")
set(KT7M_WINE_ENV_NO_SOUND
  WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEARCH=win32 WINEDEBUG=-all
  "WINEDLLOVERRIDES=mscoree,mshtml=,winepulse.drv=,wineoss.drv=" ALSA_CONFIG_PATH=${CMAKE_BINARY_DIR}/alsa-none.conf)

add_test(NAME wine/start COMMAND ${CMAKE_COMMAND} -DACTION=start -P ${CMAKE_CURRENT_LIST_DIR}/wine_session.cmake)
add_test(NAME wine/stop COMMAND ${CMAKE_COMMAND} -DACTION=stop -P ${CMAKE_CURRENT_LIST_DIR}/wine_session.cmake)
set_tests_properties(wine/start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${KT7M_WINE_ENV}" TIMEOUT 300)
set_tests_properties(wine/stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${KT7M_WINE_ENV}")

# ---- the shipped files' tables ---------------------------------------------------------

find_program(KT7M_OBJDUMP NAMES ${CMAKE_OBJDUMP} i686-w64-mingw32-objdump REQUIRED)
set(check_tables ${PROJECT_SOURCE_DIR}/scripts/check-pe-tables)
add_test(NAME windows/tables/kt7mpnl1
  COMMAND ${check_tables} $<TARGET_FILE:kt7mpnl1> ImportTable Linkage)
add_test(NAME windows/tables/kt7mpnl1-probe
  COMMAND ${check_tables} $<TARGET_FILE:kt7mpnl1_probe> ImportTable Linkage kt7m_probe)
add_test(NAME windows/tables/panelhost COMMAND ${check_tables} --imports-only $<TARGET_FILE:panelhost>)
set_tests_properties(windows/tables/kt7mpnl1 windows/tables/kt7mpnl1-probe windows/tables/panelhost
  PROPERTIES ENVIRONMENT OBJDUMP=${KT7M_OBJDUMP})

# ---- the sound platform ----------------------------------------------------------------

# Two sounds made with sox, as the module's own would be: the test executable holds them
# as resources through the same .rc generation as the module, and finds them as files in
# its working folder.
find_program(KT7M_SOX sox)
if(NOT KT7M_SOX)
  message(FATAL_ERROR "sox is needed to make the Windows sound tests' WAVs (scripts/setup windows)")
endif()
set(test_sounds ${CMAKE_CURRENT_BINARY_DIR}/test-sounds)
file(MAKE_DIRECTORY ${test_sounds})
foreach(sound IN ITEMS "CLICK:synth 0.05 sine 1000" "GONGMONO:synth 0.4 sine 440 fade 0 0.4 0.3")
  string(REPLACE ":" ";" parts "${sound}")
  list(GET parts 0 name)
  list(GET parts 1 effect)
  separate_arguments(effect)
  if(NOT EXISTS ${test_sounds}/${name}.wav)
    execute_process(COMMAND ${KT7M_SOX} -n -r 22050 -c 1 -b 16 -e signed-integer ${test_sounds}/${name}.wav ${effect}
      RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "sox could not make ${name}.wav: ${err}")
    endif()
  endif()
endforeach()
kt7m_sound_rc(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/test-sounds.rc DIR ${test_sounds})

# The sounds the module embeds: each must be found in the built .gau.
set(embedded)
foreach(name IN LISTS KT7M_SOUND_NAMES)
  if(EXISTS ${KT7M_SOUND_DIR}/${name}.wav)
    string(APPEND embedded "\"${name}\",")
  endif()
endforeach()

add_executable(sound_platform_tests
  ${CMAKE_CURRENT_LIST_DIR}/sound_platform_test.cpp
  ${KT7M_MODULE_DIR}/sound/platform_windows.cpp
  ${KT7M_MODULE_DIR}/sound/recorder.cpp
  ${KT7M_MODULE_DIR}/sound/mixer.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/test-sounds.rc)
target_link_libraries(sound_platform_tests PRIVATE kt7m_module_headers GTest::gtest dsound dxguid)
target_compile_definitions(sound_platform_tests PRIVATE
  KT7M_SHIPPED_MODULE_PATH="$<TARGET_FILE:kt7mpnl1>"
  "KT7M_EMBEDDED_SOUNDS=${embedded}")
add_dependencies(sound_platform_tests kt7mpnl1)

add_test(NAME windows/sound_platform/null_device COMMAND sound_platform_tests --device=present
  WORKING_DIRECTORY ${test_sounds})
add_test(NAME windows/sound_platform/no_device COMMAND sound_platform_tests --device=absent
  WORKING_DIRECTORY ${test_sounds})
set_tests_properties(windows/sound_platform/null_device PROPERTIES
  FIXTURES_REQUIRED wine ENVIRONMENT "${KT7M_WINE_ENV}")
set_tests_properties(windows/sound_platform/no_device PROPERTIES
  FIXTURES_REQUIRED wine ENVIRONMENT "${KT7M_WINE_ENV_NO_SOUND}")

# Without any sound device the cockpit runs the same, silently: every buffer stays NULL.
add_test(NAME windows/no_sound/smoke.scn
  COMMAND ${CMAKE_COMMAND}
    -DPANELHOST=$<TARGET_FILE:panelhost>
    -DMODULE=$<TARGET_FILE:kt7mpnl1_probe>
    -DTEST_MODULE=$<TARGET_FILE:kt7m_test_module>
    -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/../scenarios/smoke.scn
    "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
    -P ${CMAKE_CURRENT_LIST_DIR}/../run_scenario.cmake)
set_tests_properties(windows/no_sound/smoke.scn PROPERTIES
  FIXTURES_REQUIRED wine ENVIRONMENT "${KT7M_WINE_ENV_NO_SOUND}")
