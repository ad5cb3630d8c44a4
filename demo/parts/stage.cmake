# The stage's scenes: a title card, one picture per transition effect with its name drawn in,
# the rule-image, blend and fade scenes (a second picture volume "QGD1"), and the rule image
# in the data archive volume "DATA1".
set(DEMO_STAGE_PICTURES ${CMAKE_BINARY_DIR}/demo-build/stage-pictures)
set(DEMO_STAGE_DATA ${CMAKE_BINARY_DIR}/demo-build/stage-data)
add_custom_command(
  OUTPUT ${DEMO_STAGE_PICTURES}/CARD.QGP ${DEMO_STAGE_DATA}/RULE.BMP
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_STAGE_PICTURES} ${DEMO_STAGE_DATA}
  COMMAND veltharn-data stage-scenes ${DEMO_STAGE_PICTURES} ${DEMO_STAGE_DATA}
  DEPENDS veltharn-data
  COMMENT "Demo: stage scenes")
demo_archive(QGD1 ${DEMO_STAGE_PICTURES} ${DEMO_STAGE_PICTURES}/CARD.QGP)
demo_archive(DATA1 ${DEMO_STAGE_DATA} ${DEMO_STAGE_DATA}/RULE.BMP)
