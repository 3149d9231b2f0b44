# Fonts: the game font is Quicksand Bold (Debian's fonts-quicksand), copied into
# the resource directory under the file name the settings give the game font.
# Cyrillic, Arabic and CJK texts fall back to DejaVu Sans, Noto Sans Arabic and
# Noto Sans CJK, which the display layer finds among the system fonts.
set(GLINTWOOD_GAME_FONT_NAME "Quicksand-Bold.ttf" CACHE STRING "File name of the game font in the resource directory")
find_file(GLINTWOOD_QUICKSAND_BOLD Quicksand-Bold.ttf
  PATHS /usr/share/fonts/truetype/quicksand /usr/share/fonts/truetype /usr/share/fonts
  NO_DEFAULT_PATH REQUIRED)

set(font_out ${GLINTWOOD_RESOURCE_DIR}/${GLINTWOOD_GAME_FONT_NAME})
add_custom_command(OUTPUT ${font_out}
  COMMAND ${CMAKE_COMMAND} -E copy ${GLINTWOOD_QUICKSAND_BOLD} ${font_out}
  DEPENDS ${GLINTWOOD_QUICKSAND_BOLD}
  COMMENT "font ${GLINTWOOD_GAME_FONT_NAME}" VERBATIM)
add_custom_target(glintwood_resources_fonts DEPENDS ${font_out})
add_dependencies(glintwood_resources glintwood_resources_fonts)
