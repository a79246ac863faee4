# libFuzzer targets for the announcement parser and the scheme's path handling. They need clang
# with -fsanitize=fuzzer; without it they are skipped. ctest runs each for a few seconds;
# scripts/fuzz runs them longer.
find_program(SORVANTA_CLANGXX NAMES clang++ clang++-14)
set(fuzz_probe_dir "${CMAKE_BINARY_DIR}/fuzz-probe")
set(SORVANTA_FUZZING OFF)
if(SORVANTA_CLANGXX)
  file(WRITE "${fuzz_probe_dir}/probe.cpp"
    "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(
    COMMAND "${SORVANTA_CLANGXX}" -fsanitize=fuzzer,address "${fuzz_probe_dir}/probe.cpp" -o "${fuzz_probe_dir}/probe"
    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(SORVANTA_FUZZING ON)
  endif()
endif()

if(NOT SORVANTA_FUZZING)
  message(STATUS "fuzzing: clang with libFuzzer not found; skipping the fuzz targets")
  return()
endif()

set(fuzz_dir "${CMAKE_BINARY_DIR}/fuzz")
set(shell_src "${CMAKE_SOURCE_DIR}/shell")
set(fuzz_flags -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
    -I "${shell_src}")

function(sorvanta_fuzz_target name)
  cmake_parse_arguments(FUZZ "" "" "SOURCES;LIBS" ${ARGN})
  add_custom_command(
    OUTPUT "${fuzz_dir}/${name}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${fuzz_dir}/corpus/${name}"
    COMMAND "${SORVANTA_CLANGXX}" ${fuzz_flags} ${FUZZ_SOURCES} ${FUZZ_LIBS} -o "${fuzz_dir}/${name}"
    DEPENDS ${FUZZ_SOURCES}
    COMMENT "Building fuzz target ${name} with clang"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${fuzz_dir}/${name}")
  add_test(NAME "${name}_short"
    COMMAND "${fuzz_dir}/${name}" -max_total_time=5 -timeout=10 -rss_limit_mb=1024
            "${fuzz_dir}/corpus/${name}" "${shell_src}/fuzz/seeds/${name}")
  set_tests_properties("${name}_short" PROPERTIES TIMEOUT 60)
endfunction()

sorvanta_fuzz_target(fuzz_announcement
  SOURCES "${shell_src}/fuzz/fuzz_announcement.cpp" "${shell_src}/app/announcement.cpp"
          "${shell_src}/app/utf8.cpp")
sorvanta_fuzz_target(fuzz_scheme_path
  SOURCES "${shell_src}/fuzz/fuzz_scheme_path.cpp" "${shell_src}/app/scheme_request.cpp"
          "${shell_src}/app/percent_decode.cpp" "${shell_src}/app/media_type.cpp"
          "${shell_src}/app/asset_table.cpp" "${shell_src}/app/brotli_decode.cpp"
          "${shell_src}/app/utf8.cpp" "${shell_src}/app/test_asset_table.cpp"
  LIBS -lbrotlidec -lbrotlienc)
