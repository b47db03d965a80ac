# The sound player's build on Linux: the nineteen sounds embedded as a generated table, and
# SDL2 audio where an SDL2 for the target's architecture links (the linux32 build without
# an i386 SDL2 offers the recording device and none only).
if(WIN32)
  return()
endif()

set(KT7M_SOUND_DIR ${PROJECT_SOURCE_DIR}/aircraft/sound)
file(GLOB KT7M_SOUND_FILES CONFIGURE_DEPENDS ${KT7M_SOUND_DIR}/*.wav)
set(KT7M_SOUND_TABLE ${CMAKE_CURRENT_BINARY_DIR}/sound_resources.cpp)
add_custom_command(OUTPUT ${KT7M_SOUND_TABLE}
  COMMAND ${CMAKE_COMMAND} -DSOUND_DIR=${KT7M_SOUND_DIR} -DOUTPUT=${KT7M_SOUND_TABLE}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/sound/embed_sounds.cmake
  DEPENDS ${KT7M_SOUND_FILES} ${CMAKE_CURRENT_SOURCE_DIR}/sound/embed_sounds.cmake
  COMMENT "Embedding the sounds")
target_sources(kt7m_sound_objects PRIVATE ${KT7M_SOUND_TABLE})

set(KT7M_SDL AUTO CACHE STRING "SDL2 audio: AUTO (when it links), ON (required) or OFF")
set_property(CACHE KT7M_SDL PROPERTY STRINGS AUTO ON OFF)
set(KT7M_HAVE_SDL OFF)
if(NOT KT7M_SDL STREQUAL "OFF")
  find_package(SDL2 CONFIG QUIET)
  include(${PROJECT_SOURCE_DIR}/cmake/links.cmake)
  kt7m_links(KT7M_HAVE_SDL SDL2::SDL2 "#include <SDL.h>\nint main() { return SDL_WasInit(SDL_INIT_AUDIO) ? 1 : 0; }")
  if(KT7M_SDL STREQUAL "ON" AND NOT KT7M_HAVE_SDL)
    message(FATAL_ERROR "KT7M_SDL=ON but no SDL2 for this target links")
  endif()
endif()
if(KT7M_HAVE_SDL)
  message(STATUS "Sound devices: sdl, record, none")
  target_compile_definitions(kt7m_sound_objects PRIVATE KT7M_HAVE_SDL=1)
  target_link_libraries(kt7m_sound_objects PRIVATE SDL2::SDL2)
  add_library(kt7m_sound_link INTERFACE)
  target_link_libraries(kt7m_sound_link INTERFACE SDL2::SDL2)
else()
  message(STATUS "Sound devices: record, none (no SDL2 for this target)")
endif()
