# A bad manifest must fail with exit code 1 and name each bad line as
# file:line, writing no pack; a bad command line must give exit code 2.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${GENERATOR} --manifest ${MANIFEST} --out ${WORK}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit code 1, got ${rc}: ${err}")
endif()
foreach(expected "pack_bad.txt:2: " "pack_bad.txt:3: no frame 'nothere.png' to draw (show)"
                 "images.txt:1: unknown kind 'nosuchkind'"
                 "skeletons.txt:1: unknown skeleton rig 'nosuchrig'")
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing '${expected}' in:\n${err}")
  endif()
endforeach()
if(EXISTS ${WORK}/pack)
  message(FATAL_ERROR "a failed run wrote sheets")
endif()
execute_process(COMMAND ${GENERATOR} --manifest RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "expected exit code 2 for bad usage, got ${rc}")
endif()
