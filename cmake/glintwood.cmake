# glintwood_library(NAME SOURCES ... DEPS ...)
#   A static library of our own code, warnings on, includes rooted at the repository.
function(glintwood_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC glintwood_warnings ${ARG_DEPS})
endfunction()

# glintwood_test(NAME SOURCES ... DEPS ... [LABELS ...])
#   A GoogleTest program registered with ctest. Tests find the built resource
#   directory through GLINTWOOD_RESOURCE_DIR and the source tree through GLINTWOOD_SOURCE_DIR.
function(glintwood_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE glintwood_warnings ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    GLINTWOOD_RESOURCE_DIR="${GLINTWOOD_RESOURCE_DIR}"
    GLINTWOOD_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    GLINTWOOD_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy" LABELS "${ARG_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# glintwood_bench(NAME SOURCES ... DEPS ...)
function(glintwood_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE glintwood_warnings ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE
    GLINTWOOD_RESOURCE_DIR="${GLINTWOOD_RESOURCE_DIR}"
    GLINTWOOD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# cpp-httplib (compiled library): the stand-in server and local test servers.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
endif()

# The rows of a table among the asset sources (themes.txt, sounds.txt,
# renders.txt): blank lines and "#" comments skipped, fields split on blanks. Each
# row is one item of <out>, its fields joined by "|" (string(REPLACE "|" ";" ...)
# splits them again). A row of fewer than <min_fields> or more than <max_fields>
# fields stops the configure, naming the file and the row. Editing the table
# configures again.
function(glintwood_read_table file min_fields max_fields out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines)
  get_filename_component(name ${file} NAME)
  set(rows)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(LENGTH fields nfields)
    if(nfields LESS min_fields OR nfields GREATER max_fields)
      message(FATAL_ERROR "${name}: cannot read '${line}'")
    endif()
    string(REPLACE ";" "|" row "${fields}")
    list(APPEND rows "${row}")
  endforeach()
  set(${out} "${rows}" PARENT_SCOPE)
endfunction()
