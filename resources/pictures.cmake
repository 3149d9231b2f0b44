# Puzzle pictures: every SVG under art/pictures/ is rendered by rsvg-convert into
# the picture ("<id>.jpg", 768x512, through imgconv) and its three thumbnails
# ("<id>.png" 162x108, "<id>@2x.png" 324x216, "<id>@4x.png" 648x432).
# One custom command per picture, so Ninja renders them in parallel and
# re-renders only the pictures whose source changed.
#
# The app's own pictures go to "Resource/Levels/" (the level list without a
# pack) and to the shipped pack's own folder "Resource/<own pack>/Levels/";
# the downloadable packs are rendered into ${GLINTWOOD_PACK_STAGING}/<pack>/
# and zipped by packs.cmake.

include_guard(GLOBAL)

find_program(GLINTWOOD_RSVG_CONVERT rsvg-convert)
if(NOT GLINTWOOD_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert (librsvg2-bin) is needed to render the pictures")
endif()
if(NOT TARGET imgconv)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/imgconv ${CMAKE_BINARY_DIR}/tools/imgconv)
endif()

set(GLINTWOOD_PICTURE_ART ${CMAKE_CURRENT_SOURCE_DIR}/art/pictures)
set(GLINTWOOD_PICTURE_WORK ${CMAKE_BINARY_DIR}/picture-work)
set(GLINTWOOD_PACK_STAGING ${CMAKE_BINARY_DIR}/pack-staging)
set(GLINTWOOD_OWN_PACK se.velmora.puzzle.glintwood.free)
set(GLINTWOOD_OWN_PICTURE_COUNT 30)

# The downloadable packs drawn for this app and their picture counts.
set(GLINTWOOD_DRAWN_PACKS
  se.velmora.puzzle.critterly.free
  se.velmora.puzzle.stompadon.free
  se.velmora.puzzle.motorby.free
  se.velmora.puzzle.whiskerly.free
  se.velmora.puzzle.barkwell.free
  se.velmora.puzzle.buzzleaf.free
  se.velmora.puzzle.gallopry.free
  com.quorvane.plimbo
  se.velmora.puzzle.hornglow.free
  se.velmora.puzzle.duskmoor.free
  se.velmora.puzzle.gearlet.free
  se.velmora.puzzle.turretine.free
  se.velmora.puzzle.vistaloom.free
  se.velmora.puzzle.cubbling.free
  se.velmora.puzzle.whiskerly2.free
  se.velmora.puzzle.barkwell2.free
  se.velmora.puzzle.gallopry2.free)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.critterly.free 24)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.stompadon.free 24)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.motorby.free 24)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.whiskerly.free 24)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.barkwell.free 30)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.buzzleaf.free 24)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.gallopry.free 24)
set(GLINTWOOD_PACK_COUNT_com.quorvane.plimbo 18)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.hornglow.free 24)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.duskmoor.free 30)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.gearlet.free 36)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.turretine.free 24)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.vistaloom.free 24)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.cubbling.free 24)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.whiskerly2.free 24)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.barkwell2.free 24)
set(GLINTWOOD_PACK_COUNT_se.velmora.puzzle.gallopry2.free 24)

# glintwood_render_picture(SVG WORKNAME OUT_VAR DIR [DIR...])
#   Renders one picture into every DIR; appends the produced files to OUT_VAR.
function(glintwood_render_picture svg workname out_var)
  if(NOT EXISTS ${svg})
    message(FATAL_ERROR "missing picture source ${svg}")
  endif()
  get_filename_component(id ${svg} NAME_WE)
  set(work ${GLINTWOOD_PICTURE_WORK}/${workname}.png)
  set(dirs ${ARGN})
  list(GET dirs 0 first)
  set(outputs ${first}/${id}.jpg ${first}/${id}.png ${first}/${id}@2x.png ${first}/${id}@4x.png)
  set(copies)
  foreach(dir IN LISTS dirs)
    if(NOT dir STREQUAL first)
      foreach(name ${id}.jpg ${id}.png ${id}@2x.png ${id}@4x.png)
        list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${first}/${name} ${dir}/${name})
        list(APPEND outputs ${dir}/${name})
      endforeach()
    endif()
  endforeach()
  set(mkdirs)
  foreach(dir IN LISTS dirs)
    list(APPEND mkdirs ${dir})
  endforeach()
  get_filename_component(workdir ${work} DIRECTORY)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${workdir} ${mkdirs}
    COMMAND ${GLINTWOOD_RSVG_CONVERT} -w 768 -h 512 -o ${work} ${svg}
    COMMAND $<TARGET_FILE:imgconv> ${work} ${first}/${id}.jpg --quality 90
    COMMAND ${GLINTWOOD_RSVG_CONVERT} -w 162 -h 108 -o ${first}/${id}.png ${svg}
    COMMAND ${GLINTWOOD_RSVG_CONVERT} -w 324 -h 216 -o ${first}/${id}@2x.png ${svg}
    COMMAND ${GLINTWOOD_RSVG_CONVERT} -w 648 -h 432 -o ${first}/${id}@4x.png ${svg}
    ${copies}
    DEPENDS ${svg} imgconv
    COMMENT "picture ${workname}" VERBATIM)
  set(${out_var} ${${out_var}} ${outputs} PARENT_SCOPE)
endfunction()

# The app's own pictures.
set(own_picture_outputs)
foreach(id RANGE 1 ${GLINTWOOD_OWN_PICTURE_COUNT})
  glintwood_render_picture(${GLINTWOOD_PICTURE_ART}/levels/${id}.svg levels/${id} own_picture_outputs
    ${GLINTWOOD_RESOURCE_DIR}/Resource/Levels
    ${GLINTWOOD_RESOURCE_DIR}/Resource/${GLINTWOOD_OWN_PACK}/Levels)
endforeach()
add_custom_target(glintwood_pictures_own DEPENDS ${own_picture_outputs})
add_dependencies(glintwood_resources glintwood_pictures_own)

# The downloadable packs' pictures, staged for their archives.
foreach(pack IN LISTS GLINTWOOD_DRAWN_PACKS)
  set(GLINTWOOD_PACK_FILES_${pack})
  foreach(id RANGE 1 ${GLINTWOOD_PACK_COUNT_${pack}})
    glintwood_render_picture(${GLINTWOOD_PICTURE_ART}/packs/${pack}/${id}.svg packs/${pack}/${id}
      GLINTWOOD_PACK_FILES_${pack} ${GLINTWOOD_PACK_STAGING}/${pack}/Levels)
  endforeach()
endforeach()
