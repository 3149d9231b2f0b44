# Downloadable packs: each drawn pack's staged folder (pictures.cmake, with the
# backgrounds and sounds of pack_extras.cmake) is zipped
# into ${CMAKE_BINARY_DIR}/standin-root/<pack id>.zip, the directory the stand-in
# server serves. The pack grid's icons go to
# "Dynamic_Content/Resource/Icons_Menu/<package>.jpg", one per entry of the pack
# list plus "defaulticon.jpg".

include(${CMAKE_CURRENT_LIST_DIR}/pictures.cmake)  # the staged pack pictures
include(${CMAKE_CURRENT_LIST_DIR}/pack_extras.cmake)  # their backgrounds and sounds

find_program(GLINTWOOD_ZIP zip)
if(NOT GLINTWOOD_ZIP)
  message(FATAL_ERROR "zip is needed to build the pack archives")
endif()

set(GLINTWOOD_STANDIN_ROOT ${CMAKE_BINARY_DIR}/standin-root)
set(pack_archives)
foreach(pack IN LISTS GLINTWOOD_DRAWN_PACKS)
  set(archive ${GLINTWOOD_STANDIN_ROOT}/${pack}.zip)
  set(partial ${GLINTWOOD_STANDIN_ROOT}/${pack}.partial.zip)
  add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GLINTWOOD_STANDIN_ROOT}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${partial}
    COMMAND ${GLINTWOOD_ZIP} -q -X -r ${partial} Levels Backgrounds Sounds
    COMMAND ${CMAKE_COMMAND} -E rename ${partial} ${archive}
    WORKING_DIRECTORY ${GLINTWOOD_PACK_STAGING}/${pack}
    DEPENDS ${GLINTWOOD_PACK_FILES_${pack}} ${GLINTWOOD_PACK_EXTRAS_${pack}}
    COMMENT "pack archive ${pack}.zip" VERBATIM)
  list(APPEND pack_archives ${archive})
endforeach()
add_custom_target(glintwood_pack_archives DEPENDS ${pack_archives})
add_dependencies(glintwood_resources glintwood_pack_archives)

# Pack grid icons: every SVG under art/pictures/icons/ is one icon, 480x320.
set(icon_dir ${GLINTWOOD_RESOURCE_DIR}/Dynamic_Content/Resource/Icons_Menu)
file(GLOB icon_sources CONFIGURE_DEPENDS ${GLINTWOOD_PICTURE_ART}/icons/*.svg)
list(SORT icon_sources)
set(icon_outputs)
foreach(svg IN LISTS icon_sources)
  string(REGEX REPLACE "\\.svg$" "" name "${svg}")
  get_filename_component(name ${name} NAME)
  set(work ${GLINTWOOD_PICTURE_WORK}/icons/${name}.png)
  add_custom_command(OUTPUT ${icon_dir}/${name}.jpg
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GLINTWOOD_PICTURE_WORK}/icons ${icon_dir}
    COMMAND ${GLINTWOOD_RSVG_CONVERT} -w 480 -h 320 -o ${work} ${svg}
    COMMAND $<TARGET_FILE:imgconv> ${work} ${icon_dir}/${name}.jpg --quality 90
    DEPENDS ${svg} imgconv
    COMMENT "pack icon ${name}" VERBATIM)
  list(APPEND icon_outputs ${icon_dir}/${name}.jpg)
endforeach()

# Every entry of the pack list needs its icon; the build stops when one is missing.
set(pack_list ${CMAKE_CURRENT_SOURCE_DIR}/tree/Dynamic_Content/Resource/Config/content.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pack_list})
file(READ ${pack_list} pack_list_text)
string(JSON app_count LENGTH "${pack_list_text}" apps)
math(EXPR last "${app_count} - 1")
foreach(i RANGE ${last})
  string(JSON package ERROR_VARIABLE no_package GET "${pack_list_text}" apps ${i} package)
  if(no_package)
    continue()
  endif()
  if(NOT EXISTS ${GLINTWOOD_PICTURE_ART}/icons/${package}.svg)
    message(FATAL_ERROR "pack list entry ${package} has no icon (art/pictures/icons/${package}.svg)")
  endif()
endforeach()
if(NOT EXISTS ${GLINTWOOD_PICTURE_ART}/icons/defaulticon.svg)
  message(FATAL_ERROR "missing art/pictures/icons/defaulticon.svg")
endif()
add_custom_target(glintwood_pack_icons DEPENDS ${icon_outputs})
add_dependencies(glintwood_resources glintwood_pack_icons)
