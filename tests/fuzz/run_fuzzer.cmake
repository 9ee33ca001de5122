# Runs one fuzz target for a bounded time on a copy of its seed corpus, with
# a limit on its memory (RSS_MB, 2048 unless given).
if(NOT RSS_MB)
  set(RSS_MB 2048)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(EXISTS ${SEEDS})
  file(COPY ${SEEDS}/ DESTINATION ${WORK})
endif()
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=${RSS_MB}
          -print_final_stats=1 ${WORK}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzzer failed with ${rc}")
endif()
