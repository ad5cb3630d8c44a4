# The demo's story: every demo/scenario/*.txt assembled into the scenario archive "ISF", a
# folder of scenario files beside the setup file.
file(GLOB DEMO_SCENARIO_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/scenario/*.txt)
set(DEMO_SCENARIO_FILES)
foreach(source ${DEMO_SCENARIO_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  set(output ${DEMO_DIR}/ISF/${name}.ISF)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DIR}/ISF
    COMMAND veltharn-tool asm ${source} ${output}
    DEPENDS ${source} veltharn-tool
    COMMENT "Demo: scenario ${name}")
  list(APPEND DEMO_SCENARIO_FILES ${output})
endforeach()
set_property(GLOBAL APPEND PROPERTY DEMO_OUTPUTS ${DEMO_SCENARIO_FILES})
