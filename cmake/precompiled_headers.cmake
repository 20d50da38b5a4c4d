# Precompiled headers shared by every folder: the heavy headers that change
# rarely are compiled once per kind of target and reused by every target of
# that kind (folder_library's REUSE_FROM), instead of parsed again by each
# translation unit. Libraries and benchmarks reuse imposer_pch; tests and the
# testing/ libraries imposer_test_pch, which adds GoogleTest and is built with
# the tests' options.
#
# A compiler uses a reused header only where the macros it reads are defined
# alike, so every user is compiled with the same definitions (fmt's
# FMT_SHARED, GoogleTest's GTEST_HAS_PTHREAD); CMake passes -Winvalid-pch,
# which warns where a header is skipped. The project's own headers stay out:
# changing one then recompiles only its includers.
option(IMPOSER_PRECOMPILED_HEADERS "Compile the shared heavy headers once (precompiled headers)" ON)

set(imposer_pch_headers
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstring> <expected>
    <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <span>
    <sstream> <string> <string_view> <thread> <unordered_map> <utility> <variant> <vector>
    <fmt/format.h>)

if(IMPOSER_PRECOMPILED_HEADERS)
  set(pch_source ${CMAKE_BINARY_DIR}/precompiled_headers.cpp)
  file(CONFIGURE OUTPUT ${pch_source} CONTENT "// The translation unit the shared precompiled headers are made for.\n")

  add_library(imposer_pch OBJECT ${pch_source})
  target_link_libraries(imposer_pch PRIVATE fmt::fmt)
  target_precompile_headers(imposer_pch PRIVATE ${imposer_pch_headers})

  if(IMPOSER_TESTS)
    add_library(imposer_test_pch OBJECT ${pch_source})
    target_link_libraries(imposer_test_pch PRIVATE fmt::fmt GTest::gmock GTest::gtest)
    target_compile_options(imposer_test_pch PRIVATE ${imposer_test_compile_options})
    target_precompile_headers(imposer_test_pch PRIVATE ${imposer_pch_headers} <gtest/gtest.h>
                              <gmock/gmock.h>)
  endif()
endif()

# Target `target` reuses the shared headers of its kind (LIBRARY or TEST).
function(reuse_precompiled_headers target kind)
  target_link_libraries(${target} PRIVATE fmt::fmt)
  if(NOT IMPOSER_PRECOMPILED_HEADERS)
    return()
  endif()
  if(kind STREQUAL "TEST" AND TARGET imposer_test_pch)
    target_precompile_headers(${target} REUSE_FROM imposer_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM imposer_pch)
  endif()
endfunction()
