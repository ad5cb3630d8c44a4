# The message history's pictures and hit mask, drawn from demo/history into the picture
# archive's folder; demo/parts/pictures.cmake packs them with the others (this part runs before it).
set(DEMO_HISTORY_PICTURE_DIR ${CMAKE_BINARY_DIR}/demo-build/pictures)
demo_build_each(draw ${CMAKE_SOURCE_DIR}/demo/history/pictures ${DEMO_HISTORY_PICTURE_DIR} QGP DEMO_HISTORY_PICTURES)
demo_build_each(draw ${CMAKE_SOURCE_DIR}/demo/history/masks ${DEMO_HISTORY_PICTURE_DIR} QGD DEMO_HISTORY_MASKS)
set_property(GLOBAL APPEND PROPERTY DEMO_PICTURE_EXTRAS ${DEMO_HISTORY_PICTURES} ${DEMO_HISTORY_MASKS})
