# libFuzzer targets (clang only). Preset "fuzz" compiles all code with
# -fsanitize=fuzzer-no-link, so coverage reaches into the libraries the targets call; the
# quick CI tree (preset "sanitize") does not, and runs the targets over their seeds.
#
#   kavro_add_fuzzer(<name> SOURCES <files...> [LIBS <targets...>] [MAX_LEN <bytes>] [CORPUS <dir>])
#
# builds the executable fuzz_<name> in ${CMAKE_BINARY_DIR}/fuzz and writes beside it
# fuzz_<name>.options (libFuzzer's options-file form) holding its max_len, which
# scripts/fuzz and the ctest both read: one place per target says how long an input may
# be. MAX_LEN defaults to 65536, the least for pages; give texts a smaller one that still
# holds their input. The seed corpus is fuzz/corpus/<name> unless CORPUS names another
# folder. Every target links fuzz/common (a QCoreApplication before the first input, and
# a per-process scratch folder for readers that take a path).
#
# The ctest fuzz.<name> (label "fuzz") runs all seeds and then fuzzes for
# KAVRO_FUZZ_TEST_SECONDS into a scratch corpus in the build folder, so CI exercises
# every target; the source tree is only read. The custom target "fuzzers" builds them all.

set(KAVRO_FUZZ_TEST_SECONDS 10 CACHE STRING "Seconds each fuzz.* ctest fuzzes after running its seeds")
set(KAVRO_FUZZ_DEFAULT_MAX_LEN 65536)
set(KAVRO_FUZZ_RUNNER ${CMAKE_CURRENT_LIST_DIR}/../fuzz/common/run_fuzzer.cmake)

if(NOT TARGET fuzzers)
  add_custom_target(fuzzers)
endif()

function(kavro_add_fuzzer name)
  cmake_parse_arguments(F "" "MAX_LEN;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SOURCES)
    message(FATAL_ERROR "kavro_add_fuzzer(${name}): no SOURCES")
  endif()
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN ${KAVRO_FUZZ_DEFAULT_MAX_LEN})
  endif()
  if(NOT F_CORPUS)
    set(F_CORPUS ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  endif()

  set(target fuzz_${name})
  set(out_dir ${CMAKE_BINARY_DIR}/fuzz)
  add_executable(${target} ${F_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out_dir})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE kavro_common kavro_fuzz_common ${F_LIBS})
  add_dependencies(fuzzers ${target})

  file(WRITE ${out_dir}/${target}.options "[libfuzzer]\nmax_len = ${F_MAX_LEN}\n")

  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND}
      -DFUZZER=$<TARGET_FILE:${target}>
      -DMAX_LEN=${F_MAX_LEN}
      -DSEEDS=${F_CORPUS}
      -DWORK=${out_dir}/ctest-work/${name}
      -DSECONDS=${KAVRO_FUZZ_TEST_SECONDS}
      -P ${KAVRO_FUZZ_RUNNER})
  # Seeds of slow targets take a while before the fuzzing time starts.
  math(EXPR timeout "${KAVRO_FUZZ_TEST_SECONDS} + 120")
  set_tests_properties(fuzz.${name} PROPERTIES
    LABELS fuzz
    TIMEOUT ${timeout}
    # The suite's preset turns leak checks off for Qt's tests; a fuzz target reports leaks.
    ENVIRONMENT "ASAN_OPTIONS=abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1;LC_ALL=C.UTF-8")
endfunction()
