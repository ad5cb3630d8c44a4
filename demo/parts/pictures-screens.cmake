# The pictures and hit masks of the system screens (save, load, confirmation, system menu),
# drawn from demo/screens into the picture archive's folder; demo/parts/pictures.cmake packs
# them with the others (this part runs before it: the parts are included in name order).
set(DEMO_SCREEN_PICTURE_DIR ${CMAKE_BINARY_DIR}/demo-build/pictures)
demo_build_each(draw ${CMAKE_SOURCE_DIR}/demo/screens/pictures ${DEMO_SCREEN_PICTURE_DIR} QGP DEMO_SCREEN_PICTURES)
demo_build_each(draw ${CMAKE_SOURCE_DIR}/demo/screens/masks ${DEMO_SCREEN_PICTURE_DIR} QGD DEMO_SCREEN_MASKS)
set_property(GLOBAL APPEND PROPERTY DEMO_PICTURE_EXTRAS ${DEMO_SCREEN_PICTURES} ${DEMO_SCREEN_MASKS})
