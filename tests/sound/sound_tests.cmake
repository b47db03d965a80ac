# The sound player's tests: a module of two gauges over the real player (the scenarios in
# scenarios/sound and the behaviour tests load it), and unit tests of the WAV reader, the
# mixer, the recording device and the player, built from the player's own sources with a
# platform of the tests' making.
file(GLOB SOUND_FIXTURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sound_fixture/*.cpp)
kt7m_objects(kt7m_sound_gauge_objects ${SOUND_FIXTURE_SOURCES})
kt7m_module(kt7m_sound_module kt7m-sound-gauges PROBE kt7m_frame_objects kt7m_sound_gauge_objects
  kt7m_sound_objects)

# The player's own logic is the same on every platform; on Windows its platform side has
# tests of its own (tests/windows) and the scenarios run the player end to end under wine.
if(NOT WIN32)
set(SOUND_UNIT_SOURCES
  ${KT7M_MODULE_DIR}/sound/wav.cpp
  ${KT7M_MODULE_DIR}/sound/bank.cpp
  ${KT7M_MODULE_DIR}/sound/mixer.cpp
  ${KT7M_MODULE_DIR}/sound/recorder.cpp
  ${KT7M_MODULE_DIR}/sound/linux_platform.cpp)
file(GLOB SOUND_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sound/*.cpp)
add_executable(sound_tests ${SOUND_TEST_SOURCES} ${SOUND_UNIT_SOURCES})
target_include_directories(sound_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/sound)
target_link_libraries(sound_tests PRIVATE kt7m_module_headers GTest::gtest_main)
target_compile_definitions(sound_tests PRIVATE KT7M_SOUND_DIR="${PROJECT_SOURCE_DIR}/aircraft/sound")
kt7m_gtest(sound_tests)
endif()

# The SDL device, headless: SDL's dummy driver opens and plays nothing, its disk driver
# writes what it mixed. panelhost's summary names the device it got.
if(KT7M_HAVE_SDL)
  add_test(NAME sound/sdl-dummy-driver
    COMMAND panelhost --audio sdl --module $<TARGET_FILE:kt7m_sound_module>
            --panel ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/sound/panel.cfg --frames 18)
  set_tests_properties(sound/sdl-dummy-driver PROPERTIES
    ENVIRONMENT "SDL_AUDIODRIVER=dummy"
    PASS_REGULAR_EXPRESSION "sound    sdl device, 19 of 19 sounds loaded")
endif()
add_test(NAME sound/none-device
  COMMAND panelhost --audio none --module $<TARGET_FILE:kt7m_sound_module>
          --panel ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/sound/panel.cfg --frames 1)
set_tests_properties(sound/none-device PROPERTIES
  PASS_REGULAR_EXPRESSION "sound    none device, 0 of 19 sounds loaded")
