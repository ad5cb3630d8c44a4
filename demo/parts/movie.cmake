# The movie scene's movie: 3 s of a sun crossing a darkening sky at 15 frames a second, with a
# 523 Hz tone, made by veltharn-data in the game folder's "MOVIE" subfolder.
set(DEMO_MOVIE ${DEMO_DIR}/MOVIE/OPENING.AVI)
add_custom_command(
  OUTPUT ${DEMO_MOVIE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DIR}/MOVIE
  COMMAND veltharn-data movie ${DEMO_MOVIE} 320 240 15 45 523
  DEPENDS veltharn-data ${CMAKE_SOURCE_DIR}/demo/parts/movie.cmake
  COMMENT "Demo: movie OPENING")
set_property(GLOBAL APPEND PROPERTY DEMO_OUTPUTS ${DEMO_MOVIE})
