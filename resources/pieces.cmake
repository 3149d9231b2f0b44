# The piece assets: for every piece count one jigsaw cut, and from it the geometry
# table, the piece masks, the piece outlines and the cut lines, written by
# tools/assetgen under ${GLINTWOOD_RESOURCE_DIR}/Resource/Images. Every file is a
# declared output, so a missing one is made again and a build where neither the
# generator nor its sources changed does nothing.
if(NOT TARGET assetgen)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/assetgen ${CMAKE_BINARY_DIR}/tools/assetgen)
endif()

set(GLINTWOOD_PIECE_COUNTS 6 9 12 16 30 56 72)
set(piece_images ${GLINTWOOD_RESOURCE_DIR}/Resource/Images)
set(piece_outputs)
foreach(n ${GLINTWOOD_PIECE_COUNTS})
  list(APPEND piece_outputs ${piece_images}/Pieces/${n}/${n}_sheet.json ${piece_images}/Outlines/${n}.png
    ${piece_images}/PieceAtlas/${n}.png ${piece_images}/PieceAtlas/${n}.json
    ${piece_images}/PieceAtlas/${n}_lines.png)
  foreach(i RANGE 1 ${n})
    list(APPEND piece_outputs ${piece_images}/Masks/${n}/${i}.png ${piece_images}/PieceOutlines/${n}/${i}.png)
  endforeach()
endforeach()

add_custom_command(OUTPUT ${piece_outputs}
  COMMAND assetgen pieces ${GLINTWOOD_RESOURCE_DIR}
  DEPENDS assetgen
  COMMENT "Cutting the puzzle pieces"
  VERBATIM)
add_custom_target(glintwood_pieces DEPENDS ${piece_outputs})
add_dependencies(glintwood_resources glintwood_pieces)
