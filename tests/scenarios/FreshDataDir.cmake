# A headless run without --data-dir works in a temporary data directory of its own, removes
# it at the end and leaves the player's data directory untouched; with --data-dir it keeps
# what it did there. --screenshot writes the run's last frame.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home" "${WORK}/tmp")
set(env ${CMAKE_COMMAND} -E env HOME=${WORK}/home XDG_DATA_HOME=${WORK}/home/data TMPDIR=${WORK}/tmp)
execute_process(COMMAND ${env} ${GAME} --headless --content ${CONTENT} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the default headless run failed (${rc}): ${err}")
endif()
foreach(dir "${WORK}/home/data/lessonhop" "${WORK}/home/.local/share/lessonhop")
  if(EXISTS "${dir}")
    message(FATAL_ERROR "a headless run wrote to the player's data directory ${dir}")
  endif()
endforeach()
file(GLOB left "${WORK}/tmp/*")
if(left)
  message(FATAL_ERROR "the run's temporary data directory was left behind: ${left}")
endif()

execute_process(COMMAND ${env} ${GAME} --headless --content ${CONTENT} --data-dir ${WORK}/kept
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/kept/analytics.jsonl" OR NOT EXISTS "${WORK}/kept/prefs.sqlite3")
  message(FATAL_ERROR "a run with --data-dir kept nothing there (${rc}): ${err}")
endif()

if(SCREENSHOT)
  execute_process(COMMAND ${env} ${GAME} --headless --content ${CONTENT} --screenshot ${WORK}/last.png
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/last.png")
    message(FATAL_ERROR "--screenshot wrote no picture (${rc}): ${err}")
  endif()
endif()
file(REMOVE_RECURSE "${WORK}")
