# The demo's story: every demo/scenario/*.txt is assembled into a scenario file, and the files
# are packed into the VH2MPX10 scenario archive "ISF" beside the setup file.
set(DEMO_SCENARIO_DIR ${CMAKE_BINARY_DIR}/demo-build/scenario)
demo_build_each(asm ${CMAKE_SOURCE_DIR}/demo/scenario ${DEMO_SCENARIO_DIR} ISF DEMO_SCENARIO_FILES)
demo_archive(ISF ${DEMO_SCENARIO_DIR} ${DEMO_SCENARIO_FILES})
