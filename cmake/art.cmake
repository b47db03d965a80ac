# The pictures. The art tool (tools/art) is a program of the build machine: every preset
# builds it natively as a project of its own, then runs it on the hand-kept descriptions
# of aircraft/art/ and the artist's overrides. Its outputs land in build/<preset>/art:
# bitmaps.bin (the resource table the Linux module carries in its .kt7m_bitmaps
# section), bitmaps.rc and bmp/ (the Windows module's BITMAP resources), all 8-bit with
# a palette a picture; drawn.bin (the pictures as drawn, 24-bit, for the checks);
# palette.tsv (what storing each picture with its palette changed); catalogue.tsv.
include(ExternalProject)
set(KT7M_ART_TOOL_DIR ${CMAKE_BINARY_DIR}/art-tool)
set(KT7M_ART_TOOL ${KT7M_ART_TOOL_DIR}/kt7m-art)
set(KT7M_ART_DIR ${CMAKE_BINARY_DIR}/art CACHE INTERNAL "")
set(KT7M_ART_DESCRIPTIONS ${PROJECT_SOURCE_DIR}/aircraft/art/pictures.art)
set(KT7M_ART_OVERRIDES ${PROJECT_SOURCE_DIR}/aircraft/art/overrides)

ExternalProject_Add(kt7m_art_tool
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/art
  BINARY_DIR ${KT7M_ART_TOOL_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${KT7M_ART_TOOL}
  USES_TERMINAL_BUILD ON)

file(GLOB KT7M_ART_OVERRIDE_FILES CONFIGURE_DEPENDS ${KT7M_ART_OVERRIDES}/*)
set(art_command ${KT7M_ART_TOOL} build --descriptions ${KT7M_ART_DESCRIPTIONS}
  --overrides ${KT7M_ART_OVERRIDES} --out ${KT7M_ART_DIR})
# The tool rewrites only the files whose bytes change, so an unchanged picture set
# relinks nothing; the stamp is what the build tracks.
add_custom_command(OUTPUT ${KT7M_ART_DIR}/art.stamp
  BYPRODUCTS ${KT7M_ART_DIR}/bitmaps.bin ${KT7M_ART_DIR}/bitmaps.rc ${KT7M_ART_DIR}/catalogue.tsv
             ${KT7M_ART_DIR}/drawn.bin ${KT7M_ART_DIR}/palette.tsv
  COMMAND ${art_command}
  COMMAND ${CMAKE_COMMAND} -E touch ${KT7M_ART_DIR}/art.stamp
  DEPENDS kt7m_art_tool ${KT7M_ART_TOOL} ${KT7M_ART_DESCRIPTIONS} ${KT7M_ART_OVERRIDE_FILES}
  COMMENT "Drawing the pictures")
add_custom_target(kt7m_art DEPENDS ${KT7M_ART_DIR}/art.stamp)

# Review sheets: a contact sheet of every picture and one sheet a gauge, in
# build/<preset>/art/sheets.
add_custom_target(art-sheets
  COMMAND ${art_command} --sheets
  DEPENDS kt7m_art_tool
  COMMENT "Drawing the review sheets in ${KT7M_ART_DIR}/sheets"
  USES_TERMINAL)
