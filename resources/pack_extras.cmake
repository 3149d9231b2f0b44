# The rest of a downloadable pack beside its pictures, staged into
# ${GLINTWOOD_PACK_STAGING}/<pack>/ for its archive (packs.cmake):
#   Backgrounds/floor_levelscene.jpg, Backgrounds/overlay.png, Backgrounds/floor.jpg
#     rendered from resources/art/packs/<pack>/*.svg (tools/packart writes them);
#   Sounds/music1.mp3, Sounds/levelCompleted.mp3
#     made by tools/packsound from the pack's key, tempo, metre and instrument.
# resources/art/packs/themes.txt names them per pack. Sets
# GLINTWOOD_PACK_EXTRAS_<pack> to the staged files. One command per file, so they
# are made in parallel and again only when their source changes.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/pictures.cmake)  # the pack ids, the staging folder, rsvg-convert, imgconv
find_program(GLINTWOOD_LAME lame REQUIRED)

set(pack_art ${CMAKE_CURRENT_LIST_DIR}/art/packs)
set(pack_themes ${pack_art}/themes.txt)
glintwood_read_table(${pack_themes} 10 10 theme_rows)
set(pack_sound_work ${CMAKE_BINARY_DIR}/pack-sound-work)

set(seed 11)
foreach(row IN LISTS theme_rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 pack)
  list(GET fields 6 key)
  list(GET fields 7 bpm)
  list(GET fields 8 beats)
  list(GET fields 9 instrument)
  math(EXPR seed "${seed} + 7919")
  set(stage ${GLINTWOOD_PACK_STAGING}/${pack})
  set(work ${GLINTWOOD_PICTURE_WORK}/pack-art/${pack})
  set(extras)

  foreach(art floor_levelscene:jpg:1440x960 floor:jpg:1440x960 overlay:png:960x640)
    string(REPLACE ":" ";" parts ${art})
    list(GET parts 0 name)
    list(GET parts 1 ext)
    list(GET parts 2 size)
    string(REPLACE "x" ";" wh ${size})
    list(GET wh 0 w)
    list(GET wh 1 h)
    set(svg ${pack_art}/${pack}/${name}.svg)
    if(NOT EXISTS ${svg})
      message(FATAL_ERROR "missing ${svg} (run tools/packart/pack_art.py)")
    endif()
    set(out ${stage}/Backgrounds/${name}.${ext})
    if(ext STREQUAL "jpg")
      add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${work} ${stage}/Backgrounds
        COMMAND ${GLINTWOOD_RSVG_CONVERT} -w ${w} -h ${h} -o ${work}/${name}.png ${svg}
        COMMAND $<TARGET_FILE:imgconv> ${work}/${name}.png ${out} --quality 88
        DEPENDS ${svg} imgconv
        COMMENT "pack background ${pack}/${name}.${ext}" VERBATIM)
    else()
      add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/Backgrounds
        COMMAND ${GLINTWOOD_RSVG_CONVERT} -w ${w} -h ${h} -o ${out} ${svg}
        DEPENDS ${svg}
        COMMENT "pack background ${pack}/${name}.${ext}" VERBATIM)
    endif()
    list(APPEND extras ${out})
  endforeach()

  # The theme table is the sounds' source: they are made again when it changes.
  set(music ${stage}/Sounds/music1.mp3)
  add_custom_command(OUTPUT ${music}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pack_sound_work} ${stage}/Sounds
    COMMAND $<TARGET_FILE:packsound> music ${key} ${bpm} ${beats} ${instrument} ${seed} ${pack_sound_work}/${pack}-music.wav
    COMMAND ${GLINTWOOD_LAME} --quiet --noreplaygain -V 5 ${pack_sound_work}/${pack}-music.wav ${music}
    DEPENDS packsound ${pack_themes}
    COMMENT "pack music ${pack}" VERBATIM)
  set(done ${stage}/Sounds/levelCompleted.mp3)
  add_custom_command(OUTPUT ${done}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pack_sound_work} ${stage}/Sounds
    COMMAND $<TARGET_FILE:packsound> completion ${key} ${instrument} ${seed} ${pack_sound_work}/${pack}-completed.wav
    COMMAND ${GLINTWOOD_LAME} --quiet --noreplaygain -V 4 ${pack_sound_work}/${pack}-completed.wav ${done}
    DEPENDS packsound ${pack_themes}
    COMMENT "pack completion sound ${pack}" VERBATIM)
  list(APPEND extras ${music} ${done})
  set(GLINTWOOD_PACK_EXTRAS_${pack} ${extras})
endforeach()

foreach(pack IN LISTS GLINTWOOD_DRAWN_PACKS)
  if(NOT DEFINED GLINTWOOD_PACK_EXTRAS_${pack})
    message(FATAL_ERROR "themes.txt has no line for the pack ${pack}")
  endif()
endforeach()
