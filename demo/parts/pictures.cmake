# The demo's picture archive QGD: every demo/pictures/*.txt is drawn and encoded by
# veltharn-tool in the kind it names, then packed into one VH2MPX10 archive.
file(GLOB DEMO_PICTURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/pictures/*.txt)
set(DEMO_PICTURE_DIR ${CMAKE_BINARY_DIR}/demo-build/pictures)
set(DEMO_PICTURE_FILES)
foreach(src ${DEMO_PICTURE_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  set(out ${DEMO_PICTURE_DIR}/${name}.QGP)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_PICTURE_DIR}
    COMMAND veltharn-tool draw ${src} ${out}
    DEPENDS ${src} veltharn-tool
    COMMENT "Demo: picture ${name}")
  list(APPEND DEMO_PICTURE_FILES ${out})
endforeach()
add_custom_command(
  OUTPUT ${DEMO_DIR}/QGD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DIR}
  # Older builds left an empty folder of that name.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DEMO_DIR}/QGD
  COMMAND veltharn-tool pack ${DEMO_PICTURE_DIR} ${DEMO_DIR}/QGD
  DEPENDS ${DEMO_PICTURE_FILES} veltharn-tool
  COMMENT "Demo: picture archive QGD")
set_property(GLOBAL APPEND PROPERTY DEMO_OUTPUTS ${DEMO_DIR}/QGD)
