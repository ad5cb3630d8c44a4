# The demo's sounds, generated tones packed into the effect archive "SE", the voice archive
# "VOICE" and the Ogg music archive "WMSC" beside the setup file, and the CD's audio tracks as
# track files in the game folder and its CD folder. Every sound has a frequency of its own, so
# that a test can tell which ones are heard.
# Each line: path (archive/member, or a place in the game folder for a CD track), kind, rate,
# channels, milliseconds, frequency.
set(DEMO_SOUNDS
  "SE/CHIME.OGG|ogg|22050|1|600|880"
  "SE/BEEP.OGG|pcm16|22050|1|200|1320"
  "SE/BLIP.OGG|ima|22050|1|150|660"
  "SE/BUZZ.OGG|pcm8|11025|2|300|220"
  "VOICE/V0001.OGG|ogg|22050|1|1500|180"
  "VOICE/V0002.OGG|ogg|22050|1|1200|240"
  "VOICE/V0003.OGG|ogg|22050|1|2500|150"
  "WMSC/THEME.OGG|ogg|22050|2|20000|220"
  "WMSC/CALM.OGG|ogg|22050|2|3000|392")
# Each CD track plays to two seconds before its end.
set(DEMO_CD_TRACKS
  "TRACK02.OGG|ogg|44100|2|6000|523"
  "CD/TRACK03.WAV|pcm16|22050|2|4000|659")

# demo_tone(<line> <folder> <variable>): writes the tone of a line to <folder>/<path>; the
# output's path goes into <variable>.
function(demo_tone line folder outVar)
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 path)
  list(GET fields 1 kind)
  list(GET fields 2 rate)
  list(GET fields 3 channels)
  list(GET fields 4 ms)
  list(GET fields 5 hz)
  set(output ${folder}/${path})
  get_filename_component(dir ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND veltharn-data tone ${output} ${kind} ${rate} ${channels} ${ms} ${hz}
    DEPENDS veltharn-data ${CMAKE_SOURCE_DIR}/demo/parts/sound.cmake
    COMMENT "Demo: sound ${path}")
  set(${outVar} ${output} PARENT_SCOPE)
endfunction()

set(DEMO_SOUND_SOURCE ${CMAKE_BINARY_DIR}/demo-sound)
set(DEMO_SOUND_ARCHIVES SE VOICE WMSC)
foreach(archive ${DEMO_SOUND_ARCHIVES})
  set(DEMO_SOUND_MEMBERS_${archive})
endforeach()
foreach(line ${DEMO_SOUNDS})
  string(REGEX MATCH "^[^/]+" archive "${line}")
  demo_tone("${line}" ${DEMO_SOUND_SOURCE} output)
  list(APPEND DEMO_SOUND_MEMBERS_${archive} ${output})
endforeach()
foreach(archive ${DEMO_SOUND_ARCHIVES})
  demo_archive(${archive} ${DEMO_SOUND_SOURCE}/${archive} ${DEMO_SOUND_MEMBERS_${archive}})
endforeach()
foreach(line ${DEMO_CD_TRACKS})
  demo_tone("${line}" ${DEMO_DIR} output)
  set_property(GLOBAL APPEND PROPERTY DEMO_OUTPUTS ${output})
endforeach()
