# Builds the demo game folder ${CMAKE_BINARY_DIR}/demo from the readable sources in demo/.
# Each demo/parts/*.cmake adds its outputs with set_property(GLOBAL APPEND PROPERTY DEMO_OUTPUTS ...).
set(DEMO_DIR ${CMAKE_BINARY_DIR}/demo)
add_custom_command(
  OUTPUT ${DEMO_DIR}/PELIDRAV.SUF
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/demo/PELIDRAV.SUF ${DEMO_DIR}/PELIDRAV.SUF
  DEPENDS ${CMAKE_SOURCE_DIR}/demo/PELIDRAV.SUF
  COMMENT "Demo: setup file")
set_property(GLOBAL APPEND PROPERTY DEMO_OUTPUTS ${DEMO_DIR}/PELIDRAV.SUF)

file(GLOB DEMO_PARTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/parts/*.cmake)
foreach(part ${DEMO_PARTS})
  include(${part})
endforeach()

get_property(DEMO_OUTPUT_LIST GLOBAL PROPERTY DEMO_OUTPUTS)
add_custom_target(demo ALL DEPENDS ${DEMO_OUTPUT_LIST})
