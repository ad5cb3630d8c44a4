# copy_demo(<demo folder> <work folder>): makes <work folder> a fresh copy of the built demo's
# game folder, without the save file (PELIDRAV.SAV) that an earlier run may have left there, so
# that the story starts with no progress kept. Included by the script-mode demo tests.
function(copy_demo demo work)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  file(GLOB entries ${demo}/*)
  foreach(entry ${entries})
    get_filename_component(name ${entry} NAME)
    if(NOT name STREQUAL "PELIDRAV.SAV")
      file(COPY ${entry} DESTINATION ${work})
    endif()
  endforeach()
endfunction()
