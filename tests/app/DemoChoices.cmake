# Plays the demo with the headless runner on a fresh copy of its game folder, once with a click
# at the screen's centre every 1.5 s and once with Down and Return every 1.5 s, and checks the
# answer and the place each run took in the choice scene: the clicks answer the second item and
# take the bridge (region 3), the keys answer the first item and take the west field (region 1).
# cmake -DTOOL=veltharn-tool -DDEMO=demo-folder -DWORK=scratch-folder -P DemoChoices.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/CopyDemo.cmake)
copy_demo(${DEMO} ${WORK})
set(keys "")
foreach(t RANGE 1000 300000 1500)
  math(EXPR ret "${t} + 700")
  string(APPEND keys "${t} key down\n${ret} key return\n")
endforeach()
file(WRITE ${WORK}/keys.txt "${keys}")

function(play label expected)
  execute_process(COMMAND ${TOOL} run ${WORK} ${ARGN} --dump vars OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "end: normal" OR out MATCHES "box: " OR NOT out MATCHES "\nvar 9 = 1\n")
    message(FATAL_ERROR "the run ${label} did not play to its end with its checks passed:\n${out}")
  endif()
  foreach(line ${expected})
    if(line MATCHES "^!(.*)")
      if(out MATCHES "\n${CMAKE_MATCH_1}")
        message(FATAL_ERROR "the run ${label} gave ${CMAKE_MATCH_1}:\n${out}")
      endif()
    elseif(NOT out MATCHES "\n${line}\n")
      message(FATAL_ERROR "the run ${label} did not give ${line}:\n${out}")
    endif()
  endforeach()
endfunction()

play("with clicks" "var 50 = 1;var 51 = 3;var 52 = 2;var 53 = 2" --click-every 1500)
play("with keys" "!var 50 = ;var 51 = 1;var 52 = 2;var 53 = 1" --input ${WORK}/keys.txt)
file(REMOVE_RECURSE ${WORK})
message(STATUS "both runs took their answers and places")
