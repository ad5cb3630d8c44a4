# The demo's sounds, generated tones packed into the effect archive "SE", the voice archive
# "VOICE" and the Ogg music archive "WMSC" beside the setup file.
# Each line: archive, member, kind, rate, channels, milliseconds, frequency.
set(DEMO_SOUNDS
  "SE|CHIME.OGG|ogg|22050|1|600|880"
  "SE|BEEP.OGG|pcm16|22050|1|200|1320"
  "SE|BLIP.OGG|ima|22050|1|150|660"
  "SE|BUZZ.OGG|pcm8|11025|2|300|220"
  "VOICE|V0001.OGG|ogg|22050|1|1500|180"
  "WMSC|THEME.OGG|ogg|22050|2|20000|220")
set(DEMO_SOUND_SOURCE ${CMAKE_BINARY_DIR}/demo-sound)
set(DEMO_SOUND_ARCHIVES SE VOICE WMSC)
foreach(archive ${DEMO_SOUND_ARCHIVES})
  set(DEMO_SOUND_MEMBERS_${archive})
endforeach()
foreach(line ${DEMO_SOUNDS})
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 archive)
  list(GET fields 1 member)
  list(GET fields 2 kind)
  list(GET fields 3 rate)
  list(GET fields 4 channels)
  list(GET fields 5 ms)
  list(GET fields 6 hz)
  set(output ${DEMO_SOUND_SOURCE}/${archive}/${member})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_SOUND_SOURCE}/${archive}
    COMMAND veltharn-tool tone ${output} ${kind} ${rate} ${channels} ${ms} ${hz}
    DEPENDS veltharn-tool ${CMAKE_SOURCE_DIR}/demo/parts/sound.cmake
    COMMENT "Demo: sound ${archive}/${member}")
  list(APPEND DEMO_SOUND_MEMBERS_${archive} ${output})
endforeach()
foreach(archive ${DEMO_SOUND_ARCHIVES})
  demo_archive(${archive} ${DEMO_SOUND_SOURCE}/${archive} ${DEMO_SOUND_MEMBERS_${archive}})
endforeach()
