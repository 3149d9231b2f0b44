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
