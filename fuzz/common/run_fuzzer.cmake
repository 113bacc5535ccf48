# The ctest of one fuzz target: every seed, then SECONDS of fuzzing, with a fresh scratch
# corpus and crash folder under WORK. The seed folder is passed second, so libFuzzer
# only reads it and writes what it finds into the scratch corpus.
#   cmake -DFUZZER=<exe> -DMAX_LEN=<n> -DSEEDS=<dir> -DWORK=<dir> -DSECONDS=<n> -P run_fuzzer.cmake
foreach(var FUZZER MAX_LEN WORK SECONDS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_fuzzer: ${var} not given")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/crashes)
set(corpora ${WORK}/corpus)
if(DEFINED SEEDS AND IS_DIRECTORY ${SEEDS})
  list(APPEND corpora ${SEEDS})
else()
  message(WARNING "run_fuzzer: no seed corpus at ${SEEDS}")
endif()

execute_process(
  COMMAND ${FUZZER} -max_len=${MAX_LEN} -max_total_time=${SECONDS} -timeout=30
          -print_final_stats=1 -artifact_prefix=${WORK}/crashes/ ${corpora}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(GLOB found ${WORK}/crashes/*)
  message(FATAL_ERROR "run_fuzzer: ${FUZZER} ended with ${result}; input kept: ${found}")
endif()
