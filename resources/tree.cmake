# Static files that ship as they are: resources/tree/** is copied into the
# resource directory under the same relative paths.
file(GLOB_RECURSE tree_files RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/tree CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tree/*)
set(tree_outputs)
foreach(f ${tree_files})
  set(out ${GLINTWOOD_RESOURCE_DIR}/${f})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/tree/${f} ${out}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tree/${f}
    COMMENT "resource ${f}" VERBATIM)
  list(APPEND tree_outputs ${out})
endforeach()
add_custom_target(glintwood_resources_tree DEPENDS ${tree_outputs})
add_dependencies(glintwood_resources glintwood_resources_tree)
