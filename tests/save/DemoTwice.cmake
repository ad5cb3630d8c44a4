# Plays the demo twice with the headless runner on one fresh copy of its game folder: the first
# run finds no progress kept in the save file (no flag 120) and counts itself as run 1 in the
# save file's persistent variable (variable 40 = 1); the second one finds the flag and counts 2.
# A click every 1.5 s reads the story's click waits.
# cmake -DTOOL=veltharn-tool -DDEMO=demo-folder -DWORK=scratch-folder -P DemoTwice.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/CopyDemo.cmake)
copy_demo(${DEMO} ${WORK})
foreach(run 1 2)
  # A click every 1.5 s reads the message window's story.
  execute_process(COMMAND ${TOOL} run ${WORK} --click-every 1500 --dump flags --dump vars
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "end: normal" OR out MATCHES "box: ")
    message(FATAL_ERROR "run ${run} did not play to its end:\n${out}")
  endif()
  if(out MATCHES "\nflag 120\n")
    set(found 1)
  else()
    set(found 0)
  endif()
  if(run EQUAL 1 AND found)
    message(FATAL_ERROR "the first run found the flag of a run before it")
  elseif(run EQUAL 2 AND NOT found)
    message(FATAL_ERROR "the second run did not find the flag the first one kept:\n${out}")
  endif()
  if(NOT out MATCHES "\nvar 40 = ${run}\n")
    message(FATAL_ERROR "run ${run} did not count itself as run ${run} in the kept variable 40:\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
message(STATUS "the persistent flag and run count were kept across the two runs")
