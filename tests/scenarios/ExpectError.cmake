# Plays SCRIPT with GAME and passes when the run exits non-zero with the error that the
# script's first line gives after "# error: " (the script's file name, line and message).
file(STRINGS "${SCRIPT}" first LIMIT_COUNT 1)
string(REGEX REPLACE "^# error: " "" expected "${first}")
if(expected STREQUAL first)
  message(FATAL_ERROR "${SCRIPT}: the first line must be '# error: NAME.play:LINE: message'")
endif()
execute_process(
  COMMAND "${GAME}" --headless --script "${SCRIPT}" --no-save --content "${CONTENT}"
  RESULT_VARIABLE code
  OUTPUT_QUIET
  ERROR_VARIABLE err)
if(code EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} passed but should have failed with: ${expected}\n${err}")
endif()
string(FIND "${err}" "${expected}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} failed, but not with: ${expected}\nIt said:\n${err}")
endif()
