# Shared build settings and helper functions for every folder of the tree.

add_compile_options(-Wall -Wextra)
if(LX_WERROR)
  add_compile_options(-Werror)
endif()
if(LX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # clang 14 crashes while it notes the call stack of a failed constant evaluation that
  # reaches a _cp literal's bytes; a single frame in such notes avoids it.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fconstexpr-backtrace-limit=1>)
endif()
if(LX_FUZZ)
  # Coverage for libFuzzer in every library a fuzz target links, not only its own file.
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

# Adds every direct child folder of DIR that has a CMakeLists.txt, so a new area
# joins the build by creating its own CMakeLists.txt.
function(lx_add_subdirectories dir)
  set(base ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  if(dir STREQUAL ".")
    set(base ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(EXISTS ${base}/CMakeLists.txt AND NOT dir STREQUAL ".")
    add_subdirectory(${base})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${base} ${base}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${base}/${child} AND EXISTS ${base}/${child}/CMakeLists.txt)
      add_subdirectory(${base}/${child})
    endif()
  endforeach()
endfunction()

# lx_library(NAME SOURCES ... [LIBS ...]): a static library of one area.
function(lx_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# lx_program(NAME SOURCES ... [LIBS ...]): an executable in build/bin.
function(lx_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
endfunction()

# lx_test(NAME SOURCES ... [LIBS ...] [TIMEOUT seconds] [LABELS ...]): a GoogleTest
# executable registered with CTest (each case 300 s unless TIMEOUT says otherwise).
# Tests find the shared test data and the built programs through these definitions.
function(lx_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set(properties TIMEOUT ${A_TIMEOUT})
  if(A_LABELS)
    list(APPEND properties LABELS "${A_LABELS}")
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    LX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LX_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# lx_bench(NAME SOURCES ... [LIBS ...]): a Google Benchmark executable (not a test).
function(lx_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE
    LX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LX_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# lx_fuzz(NAME SOURCES ... [LIBS ...]): a fuzz target defining LLVMFuzzerTestOneInput.
# With LX_FUZZ (clang) it links libFuzzer; otherwise it links a replay driver and
# becomes a CTest case that feeds it its seed folder plus deterministic random inputs.
function(lx_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(LX_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_driver.cpp)
    set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name})
    add_test(NAME fuzz.${name} COMMAND ${name} --random 2000 ${seeds})
    set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 300)
  endif()
endfunction()
