# Shared build settings: warnings, sanitizers, program and test helpers.

set(ORV_WARNINGS -Wall -Wextra)
add_compile_options(${ORV_WARNINGS})
include_directories(${PROJECT_SOURCE_DIR})

if(ORV_SANITIZE)
  set(ORV_SAN_FLAGS -fsanitize=address,undefined -fsanitize=float-cast-overflow
      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${ORV_SAN_FLAGS})
  add_link_options(${ORV_SAN_FLAGS})
endif()

if(ORV_TSAN)
  set(ORV_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${ORV_TSAN_FLAGS})
  add_link_options(${ORV_TSAN_FLAGS})
endif()

if(ORV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ORV_FUZZ needs clang")
  endif()
  # Every object is instrumented for coverage; only fuzz targets link the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# All programs land in one directory so a working directory can link to them.
set(ORV_BIN_DIR ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${ORV_BIN_DIR})

# orv_program(NAME SOURCES... LIBS ...): one of the system's executables.
function(orv_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_property(GLOBAL APPEND PROPERTY ORV_PROGRAMS ${name})
endfunction()

# orv_test(NAME SOURCES... LIBS ...): a GoogleTest executable run by CTest.
function(orv_test name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ORV_TESTS OR ORV_FUZZ)
    return()
  endif()
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS} orv_testsupport GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ORV_BIN_DIR=${ORV_BIN_DIR}")
endfunction()

# orv_fuzzer(NAME SOURCES... LIBS ...): a libFuzzer target, built only with ORV_FUZZ.
function(orv_fuzzer name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ORV_FUZZ)
    return()
  endif()
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY ORV_FUZZERS ${name})
endfunction()

# orv_folder_library(NAME LIBS ...): a folder's static library from every .cpp
# in it, and its test executable from every .cpp in tests/ when there is one.
function(orv_folder_library name)
  cmake_parse_arguments(P "" "" "LIBS;TEST_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${P_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${P_LIBS})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    orv_test(${name}_tests SOURCES ${tests} LIBS ${name} ${P_TEST_LIBS})
  endif()
endfunction()
