# Sounds: tools/soundgen synthesises each one as WAV, then it is encoded into the
# format its file name asks for (mp3 with lame, ogg with oggenc, wav as it is).
# resources/sounds/sounds.txt lists them; a file named "@build/<path>" is made in
# the build tree instead of the resource directory (music that packs can take:
# ${GLINTWOOD_PACK_MUSIC_DIR}/music2.mp3 and music3.mp3).
set(GLINTWOOD_PACK_MUSIC_DIR ${CMAKE_BINARY_DIR}/pack-sounds)
find_program(GLINTWOOD_LAME lame REQUIRED)
find_program(GLINTWOOD_OGGENC oggenc)

set(sound_stage ${CMAKE_CURRENT_BINARY_DIR}/sound-stage)
glintwood_read_table(${CMAKE_CURRENT_SOURCE_DIR}/sounds/sounds.txt 2 2 sound_rows)

set(sound_outputs)
if(NOT TARGET soundgen)
  message(WARNING "sounds: soundgen is not part of this build; no sound is made")
  set(sound_rows)
endif()
foreach(row IN LISTS sound_rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 recipe)
  list(GET fields 1 target)
  if(target MATCHES "^@build/(.*)$")
    set(out ${CMAKE_BINARY_DIR}/${CMAKE_MATCH_1})
  else()
    set(out ${GLINTWOOD_RESOURCE_DIR}/${target})
  endif()
  get_filename_component(out_dir ${out} DIRECTORY)
  get_filename_component(ext ${target} LAST_EXT)
  set(wav ${sound_stage}/${target}.wav)
  get_filename_component(wav_dir ${wav} DIRECTORY)
  if(ext STREQUAL ".mp3")
    set(encode ${GLINTWOOD_LAME} --quiet --noreplaygain -V 4 ${wav} ${out})
  elseif(ext STREQUAL ".ogg")
    if(NOT GLINTWOOD_OGGENC)
      message(FATAL_ERROR "sounds: oggenc is needed for ${target}")
    endif()
    set(encode ${GLINTWOOD_OGGENC} --quiet -q 4 -o ${out} ${wav})
  elseif(ext STREQUAL ".wav")
    set(encode ${CMAKE_COMMAND} -E copy ${wav} ${out})
  else()
    message(FATAL_ERROR "sounds.txt: unknown sound format of '${target}'")
  endif()
  # A recipe listed again in the same format is copied from its first file: the
  # music loops take a second each to synthesise.
  set(first_key sound_first_${recipe}${ext})
  if(DEFINED ${first_key})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${${first_key}} ${out}
      DEPENDS ${${first_key}}
      COMMENT "sound ${target}" VERBATIM)
    list(APPEND sound_outputs ${out})
    continue()
  endif()
  set(${first_key} ${out})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${wav_dir} ${out_dir}
    COMMAND $<TARGET_FILE:soundgen> ${recipe} ${wav}
    COMMAND ${encode}
    DEPENDS soundgen
    COMMENT "sound ${target}" VERBATIM)
  list(APPEND sound_outputs ${out})
endforeach()

add_custom_target(glintwood_resources_sounds DEPENDS ${sound_outputs})
add_dependencies(glintwood_resources glintwood_resources_sounds)
