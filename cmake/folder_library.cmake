if(IMPOSER_FUZZERS)
  include(${CMAKE_CURRENT_LIST_DIR}/fuzzing.cmake)
endif()
# Test code is built for a quick build: in RelWithDebInfo it is optimised
# lightly and keeps line tables only (-Og -g1), which roughly halves each test
# file's compile time. The libraries under test, the service and the
# benchmarks keep -O2 and full debug information.
set(imposer_test_compile_options $<$<CONFIG:RelWithDebInfo>:-Og$<SEMICOLON>-g1>)
# Tests and benchmarks link with lld where it is installed (Debian's lld,
# installed with the test tools): about three times quicker than ld.bfd on
# the large test executables. The service keeps the default linker.
find_program(IMPOSER_LLD ld.lld)
if(IMPOSER_LLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(imposer_test_link_options -fuse-ld=lld)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/precompiled_headers.cmake)

# One static library per folder: every .cpp of the folder except tests,
# benchmarks and fuzzers goes into the library; every *_test.cpp goes into one
# test executable run through CTest. Tests and benchmarks link the helpers of
# testing/base; the service never does. DEFINITIONS are private compile
# definitions of every target made here, which exist or not by the options,
# so a folder never names its test or benchmark target itself.
function(folder_library name)
  # TEST_PROPERTIES: more CTest properties of every test, as name value pairs
  # whose values are single items (the discovered tests' properties lose list
  # separators; ENVIRONMENT_MODIFICATION sets one more variable).
  # TEST_SUPPORT: the library is test code (testing/), built as the tests are.
  cmake_parse_arguments(ARG "TEST_SUPPORT" "" "DEPS;TEST_DEPS;DEFINITIONS;TEST_PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_(test|bench|fuzz)\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
    if(ARG_TEST_SUPPORT)
      if(TARGET GTest::gtest)
        target_link_libraries(${name} PRIVATE GTest::gtest)
      endif()
      target_compile_options(${name} PRIVATE ${imposer_test_compile_options})
      reuse_precompiled_headers(${name} TEST)
    else()
      reuse_precompiled_headers(${name} LIBRARY)
    endif()
  else()  # header-only folder
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(tests AND IMPOSER_TESTS)
    add_executable(${name}_test ${tests})
    target_link_libraries(${name}_test PRIVATE ${name} ${ARG_TEST_DEPS} testing_base GTest::gmock
                                               GTest::gtest_main)
    target_compile_definitions(${name}_test PRIVATE IMPOSER_CORPUS_DIR="${IMPOSER_CORPUS_DIR}"
                                                    ${ARG_DEFINITIONS})
    target_compile_options(${name}_test PRIVATE ${imposer_test_compile_options})
    target_link_options(${name}_test PRIVATE ${imposer_test_link_options})
    reuse_precompiled_headers(${name}_test TEST)
    gtest_discover_tests(${name}_test DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      PROPERTIES ENVIRONMENT "IMPOSER_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
                 ${ARG_TEST_PROPERTIES})
  endif()

  # Benchmarks (*_bench.cpp) link Google Benchmark; bench/run.sh runs them.
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  if(benches AND IMPOSER_BENCHMARKS)
    find_package(benchmark REQUIRED)
    add_executable(${name}_bench ${benches})
    target_link_libraries(${name}_bench PRIVATE ${name} ${ARG_TEST_DEPS} testing_base
                                                benchmark::benchmark_main)
    target_compile_definitions(${name}_bench PRIVATE IMPOSER_CORPUS_DIR="${IMPOSER_CORPUS_DIR}"
                                                     ${ARG_DEFINITIONS})
    reuse_precompiled_headers(${name}_bench LIBRARY)
    target_link_options(${name}_bench PRIVATE ${imposer_test_link_options})
    set_target_properties(${name}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  endif()

  # libFuzzer targets (*_fuzz.cpp), built with -DIMPOSER_FUZZERS=ON (see
  # fuzzing.cmake for the compilers).
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp)
  if(fuzzers AND IMPOSER_FUZZERS)
    foreach(fuzzer ${fuzzers})
      get_filename_component(fuzz_name ${fuzzer} NAME_WE)
      add_executable(${fuzz_name} ${fuzzer})
      target_link_libraries(${fuzz_name} PRIVATE ${name} ${IMPOSER_FUZZER_LINK})
      target_compile_definitions(${fuzz_name} PRIVATE ${ARG_DEFINITIONS})
      set_target_properties(${fuzz_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    endforeach()
  endif()
endfunction()
