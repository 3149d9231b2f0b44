# Interface art: renders the SVG drawings of resources/art/ui (written by
# tools/uiart/make_art.py, committed) into the resource directory, as listed in
# resources/art/ui/renders.txt. One command per file, so Ninja renders them in
# parallel and re-renders only a drawing that changed.
find_program(GLINTWOOD_RSVG rsvg-convert REQUIRED)

set(ui_art ${CMAKE_CURRENT_SOURCE_DIR}/art/ui)
set(ui_stage ${CMAKE_CURRENT_BINARY_DIR}/ui-stage)
glintwood_read_table(${ui_art}/renders.txt 3 99 ui_rows)

set(ui_outputs)
foreach(row IN LISTS ui_rows)
  string(REPLACE "|" ";" fields "${row}")
  list(LENGTH fields nfields)
  list(GET fields 0 drawing)
  list(GET fields 1 target)
  list(GET fields 2 size)
  set(variants FALSE)
  if(nfields GREATER 3)
    list(GET fields 3 flag)
    if(flag STREQUAL "variants")
      set(variants TRUE)
    endif()
  endif()
  if(NOT size MATCHES "^([0-9]+)x([0-9]+)$")
    message(FATAL_ERROR "renders.txt: bad size '${size}' for ${drawing}")
  endif()
  set(w ${CMAKE_MATCH_1})
  set(h ${CMAKE_MATCH_2})
  set(src ${ui_art}/${drawing})
  set(out ${GLINTWOOD_RESOURCE_DIR}/${target})
  get_filename_component(out_dir ${out} DIRECTORY)
  get_filename_component(ext ${target} LAST_EXT)

  if(ext STREQUAL ".jpg")
    if(NOT TARGET imgconv)
      message(WARNING "ui art: imgconv is not part of this build; ${target} is not made")
      continue()
    endif()
    set(png ${ui_stage}/${target}.png)
    get_filename_component(png_dir ${png} DIRECTORY)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir} ${out_dir}
      COMMAND ${GLINTWOOD_RSVG} -w ${w} -h ${h} -o ${png} ${src}
      COMMAND $<TARGET_FILE:imgconv> ${png} ${out} --quality 90
      DEPENDS ${src} imgconv
      COMMENT "ui art ${target}" VERBATIM)
    list(APPEND ui_outputs ${out})
    continue()
  endif()

  set(scales 1)
  if(variants)
    list(APPEND scales 2 4)
  endif()
  foreach(k IN LISTS scales)
    math(EXPR kw "${w} * ${k}")
    math(EXPR kh "${h} * ${k}")
    if(k EQUAL 1)
      set(file ${out})
    else()
      get_filename_component(stem ${target} NAME_WLE)
      set(file ${out_dir}/${stem}@${k}x${ext})
    endif()
    add_custom_command(OUTPUT ${file}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${GLINTWOOD_RSVG} -w ${kw} -h ${kh} -o ${file} ${src}
      DEPENDS ${src}
      COMMENT "ui art ${target} x${k}" VERBATIM)
    list(APPEND ui_outputs ${file})
  endforeach()
endforeach()

add_custom_target(glintwood_resources_ui DEPENDS ${ui_outputs})
add_dependencies(glintwood_resources glintwood_resources_ui)
