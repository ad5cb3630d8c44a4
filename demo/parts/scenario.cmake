# The demo's story: every demo/scenario/*.txt is assembled into a scenario file, and the files
# are packed into the VH2MPX10 scenario archive "ISF" beside the setup file.
file(GLOB DEMO_SCENARIO_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/scenario/*.txt)
set(DEMO_SCENARIO_DIR ${CMAKE_BINARY_DIR}/demo-build/scenario)
set(DEMO_SCENARIO_FILES)
foreach(source ${DEMO_SCENARIO_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  set(output ${DEMO_SCENARIO_DIR}/${name}.ISF)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_SCENARIO_DIR}
    COMMAND veltharn-tool asm ${source} ${output}
    DEPENDS ${source} veltharn-tool
    COMMENT "Demo: scenario ${name}")
  list(APPEND DEMO_SCENARIO_FILES ${output})
endforeach()
add_custom_command(
  OUTPUT ${DEMO_DIR}/ISF
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DIR}
  # An older build left a folder of that name.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DEMO_DIR}/ISF
  COMMAND veltharn-tool pack ${DEMO_SCENARIO_DIR} ${DEMO_DIR}/ISF
  DEPENDS ${DEMO_SCENARIO_FILES} veltharn-tool
  COMMENT "Demo: scenario archive ISF")
set_property(GLOBAL APPEND PROPERTY DEMO_OUTPUTS ${DEMO_DIR}/ISF)
