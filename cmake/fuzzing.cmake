# Fuzzing builds (-DIMPOSER_FUZZERS=ON): every library is built with coverage
# instrumentation and the sanitizers, so libFuzzer is guided by the code under
# test and not only by the fuzzer's own file. IMPOSER_FUZZER_LINK is what a
# fuzzer executable links on top of that.
#
# clang++ uses its own -fsanitize=fuzzer. g++ is the route when clang cannot
# read the standard library's <expected> (clang 14 with libstdc++ 12): gcc's
# trace-pc/trace-cmp instrumentation feeds libFuzzer's 8-bit counters through
# fuzz_coverage_bridge.cpp, linked with clang's libFuzzer archive.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
  set(IMPOSER_FUZZER_LINK -fsanitize=fuzzer)
else()
  file(GLOB libfuzzer_archives
       /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-${CMAKE_SYSTEM_PROCESSOR}.a)
  list(SORT libfuzzer_archives COMPARE NATURAL)
  list(POP_BACK libfuzzer_archives libfuzzer_archive)
  if(NOT libfuzzer_archive)
    message(FATAL_ERROR "libFuzzer archive not found; it comes with the libclang-rt-14-dev package")
  endif()
  add_compile_options(-fsanitize=address,undefined -fsanitize-coverage=trace-pc,trace-cmp)
  add_link_options(-fsanitize=address,undefined -Wl,--wrap=__sanitizer_cov_trace_pc)
  add_library(imposer_fuzz_coverage STATIC ${CMAKE_CURRENT_LIST_DIR}/fuzz_coverage_bridge.cpp)
  # Every executable of this build carries instrumented code, so every one
  # needs the bridge; only fuzzers get libFuzzer's driver.
  link_libraries(imposer_fuzz_coverage)
  set(IMPOSER_FUZZER_LINK ${libfuzzer_archive} Threads::Threads)
endif()
