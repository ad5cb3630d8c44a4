# The animation scene: a landscape twice as wide as the screen for the scroll view and the
# overlay animation "WAVE" (a QAD file made from its description and its drawn cell sheet),
# both made by veltharn-data at build time and packed into the picture volume "QGD6".
set(DEMO_ANIM_SOURCE ${CMAKE_SOURCE_DIR}/demo/anim)
set(DEMO_ANIM_PICTURES ${CMAKE_BINARY_DIR}/demo-build/anim-pictures)
add_custom_command(
  OUTPUT ${DEMO_ANIM_PICTURES}/WIDE.QGP
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_ANIM_PICTURES}
  COMMAND veltharn-data draw ${DEMO_ANIM_SOURCE}/WIDE.txt ${DEMO_ANIM_PICTURES}/WIDE.QGP
  DEPENDS ${DEMO_ANIM_SOURCE}/WIDE.txt veltharn-data
  COMMENT "Demo: draw WIDE")
add_custom_command(
  OUTPUT ${DEMO_ANIM_PICTURES}/WAVE.QAD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_ANIM_PICTURES}
  COMMAND veltharn-data encode qad ${DEMO_ANIM_SOURCE}/WAVE.txt ${DEMO_ANIM_PICTURES}/WAVE.QAD
  DEPENDS ${DEMO_ANIM_SOURCE}/WAVE.txt ${DEMO_ANIM_SOURCE}/WAVESHEET.txt veltharn-data
  COMMENT "Demo: animation WAVE")
demo_archive(QGD6 ${DEMO_ANIM_PICTURES} ${DEMO_ANIM_PICTURES}/WIDE.QGP ${DEMO_ANIM_PICTURES}/WAVE.QAD)
