# The title menu's pictures and its hit mask, drawn from demo/title into the picture archive's
# folder; demo/parts/pictures.cmake packs them with the others (this part runs before it).
set(DEMO_TITLE_PICTURE_DIR ${CMAKE_BINARY_DIR}/demo-build/pictures)
demo_build_each(draw ${CMAKE_SOURCE_DIR}/demo/title/pictures ${DEMO_TITLE_PICTURE_DIR} QGP DEMO_TITLE_PICTURES)
demo_build_each(draw ${CMAKE_SOURCE_DIR}/demo/title/masks ${DEMO_TITLE_PICTURE_DIR} QGD DEMO_TITLE_MASKS)
set_property(GLOBAL APPEND PROPERTY DEMO_PICTURE_EXTRAS ${DEMO_TITLE_PICTURES} ${DEMO_TITLE_MASKS})
