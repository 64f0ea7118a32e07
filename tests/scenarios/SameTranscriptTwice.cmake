# Plays SCRIPT twice with GAME, each with a fresh data directory, and passes when both runs
# succeed and write the same transcript bytes: nothing in a run may depend on when it ran.
# SEED (default 7) is the seed of both runs.
if(NOT DEFINED SEED)
  set(SEED 7)
endif()
foreach(run 1 2)
  set(data "${WORK}/data${run}")
  file(REMOVE_RECURSE "${data}")
  execute_process(
    COMMAND "${GAME}" --headless --script "${SCRIPT}" --seed ${SEED} --content "${CONTENT}" --data-dir "${data}"
            --transcript "${WORK}/run${run}.jsonl"
    RESULT_VARIABLE code
    ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "run ${run} of ${SCRIPT} failed:\n${err}")
  endif()
endforeach()
file(READ "${WORK}/run1.jsonl" first)
file(READ "${WORK}/run2.jsonl" second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two runs of ${SCRIPT} wrote different transcripts: compare ${WORK}/run1.jsonl and run2.jsonl")
endif()
