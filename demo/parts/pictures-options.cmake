# The options screen's background, parts, captions and hit mask, drawn from demo/options into
# the picture archive's folder; demo/parts/pictures.cmake packs them with the others (this part
# runs before it: the parts are included in name order).
set(DEMO_OPTION_PICTURE_DIR ${CMAKE_BINARY_DIR}/demo-build/pictures)
demo_build_each(draw ${CMAKE_SOURCE_DIR}/demo/options/pictures ${DEMO_OPTION_PICTURE_DIR} QGP DEMO_OPTION_PICTURES)
demo_build_each(draw ${CMAKE_SOURCE_DIR}/demo/options/masks ${DEMO_OPTION_PICTURE_DIR} QGD DEMO_OPTION_MASKS)
set_property(GLOBAL APPEND PROPERTY DEMO_PICTURE_EXTRAS ${DEMO_OPTION_PICTURES} ${DEMO_OPTION_MASKS})

# Its sounds: the back button's TITLE02 and the effect test SETEST as the effect archive's volume
# "SE5", the voice test VTEST as the voice archive's volume "VOICE5".
set(DEMO_OPTION_SOUND_DIR ${CMAKE_BINARY_DIR}/demo-sound-options)
foreach(line "SE5/TITLE02|440" "SE5/SETEST|1175" "VOICE5/VTEST|294")
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 path)
  list(GET fields 1 hz)
  get_filename_component(dir ${DEMO_OPTION_SOUND_DIR}/${path} DIRECTORY)
  add_custom_command(
    OUTPUT ${DEMO_OPTION_SOUND_DIR}/${path}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND veltharn-data tone ${DEMO_OPTION_SOUND_DIR}/${path} ogg 22050 1 200 ${hz}
    DEPENDS veltharn-data ${CMAKE_SOURCE_DIR}/demo/parts/pictures-options.cmake
    COMMENT "Demo: options sound ${path}")
endforeach()
demo_archive(SE5 ${DEMO_OPTION_SOUND_DIR}/SE5 ${DEMO_OPTION_SOUND_DIR}/SE5/TITLE02 ${DEMO_OPTION_SOUND_DIR}/SE5/SETEST)
demo_archive(VOICE5 ${DEMO_OPTION_SOUND_DIR}/VOICE5 ${DEMO_OPTION_SOUND_DIR}/VOICE5/VTEST)
