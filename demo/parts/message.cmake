# The sounds of the message window's buttons (hover TITLE03, press TITLE01), packed as the
# effect archive's second volume "SE1" so that they join the effects of demo/parts/sound.cmake.
set(DEMO_BUTTON_SOUND_DIR ${CMAKE_BINARY_DIR}/demo-sound/SE1)
set(DEMO_BUTTON_SOUNDS)
foreach(line "TITLE01|880" "TITLE03|1760")
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 member)
  list(GET fields 1 hz)
  add_custom_command(
    OUTPUT ${DEMO_BUTTON_SOUND_DIR}/${member}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_BUTTON_SOUND_DIR}
    COMMAND veltharn-data tone ${DEMO_BUTTON_SOUND_DIR}/${member} ogg 22050 1 80 ${hz}
    DEPENDS veltharn-data ${CMAKE_SOURCE_DIR}/demo/parts/message.cmake
    COMMENT "Demo: button sound ${member}")
  list(APPEND DEMO_BUTTON_SOUNDS ${DEMO_BUTTON_SOUND_DIR}/${member})
endforeach()
demo_archive(SE1 ${DEMO_BUTTON_SOUND_DIR} ${DEMO_BUTTON_SOUNDS})
