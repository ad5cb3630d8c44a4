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

# demo_build_each(<subcommand> <source folder> <output folder> <extension> <variable>): runs
# `veltharn-data <subcommand> <source> <output>` for every <source folder>/*.txt; the outputs'
# list goes into <variable>.
function(demo_build_each subcommand sourceDir outDir extension outVar)
  file(GLOB sources CONFIGURE_DEPENDS ${sourceDir}/*.txt)
  set(outputs)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    set(output ${outDir}/${name}.${extension})
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outDir}
      COMMAND veltharn-data ${subcommand} ${source} ${output}
      DEPENDS ${source} veltharn-data
      COMMENT "Demo: ${subcommand} ${name}")
    list(APPEND outputs ${output})
  endforeach()
  set(${outVar} ${outputs} PARENT_SCOPE)
endfunction()

# demo_archive(<name> <folder> <files...>): packs <folder> into the VH2MPX10 archive
# ${DEMO_DIR}/<name> once the files it is made of exist.
function(demo_archive name folder)
  add_custom_command(
    OUTPUT ${DEMO_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DIR}
    # Earlier builds may have left a folder of that name.
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${DEMO_DIR}/${name}
    COMMAND veltharn-data pack ${folder} ${DEMO_DIR}/${name}
    DEPENDS ${ARGN} veltharn-data
    COMMENT "Demo: archive ${name}")
  set_property(GLOBAL APPEND PROPERTY DEMO_OUTPUTS ${DEMO_DIR}/${name})
endfunction()

file(GLOB DEMO_PARTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/parts/*.cmake)
foreach(part ${DEMO_PARTS})
  include(${part})
endforeach()

get_property(DEMO_OUTPUT_LIST GLOBAL PROPERTY DEMO_OUTPUTS)
add_custom_target(demo ALL DEPENDS ${DEMO_OUTPUT_LIST})
