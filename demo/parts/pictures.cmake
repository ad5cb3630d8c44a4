# The demo's picture archive QGD: every demo/pictures/*.txt is drawn and encoded by
# veltharn-data in the kind it names, then packed into one VH2MPX10 archive.
set(DEMO_PICTURE_DIR ${CMAKE_BINARY_DIR}/demo-build/pictures)
demo_build_each(draw ${CMAKE_SOURCE_DIR}/demo/pictures ${DEMO_PICTURE_DIR} QGP DEMO_PICTURE_FILES)
# Pictures other parts draw into the same folder (demo/parts/pictures-*.cmake, included before).
get_property(DEMO_PICTURE_EXTRA_FILES GLOBAL PROPERTY DEMO_PICTURE_EXTRAS)
demo_archive(QGD ${DEMO_PICTURE_DIR} ${DEMO_PICTURE_FILES} ${DEMO_PICTURE_EXTRA_FILES})
