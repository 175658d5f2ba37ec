# The browser build's site folder, ready to be served as it is:
#   data/      scenes and assets, the synthesised sounds in data/assets/Sounds/
#   fonts/     the three DejaVu fonts the text is set in, cut down to the characters it shows
#   the page   every file of src/web/site/, and the app (gaslaws.js, gaslaws.wasm) from src/web
#   teacher-notes.html  the teacher notes (CMakeLists.txt)
#   files.json every file above with its size and SHA-256, and a version made of them all, for
#              the page's offline cache

# Music and the stove's long loops (compressed_sounds) go as Ogg Vorbis, a tenth of their size;
# the short cues stay WAV. The serial number is fixed so that the same sounds give the same files
# (and version).
find_program(GASLAWS_OGGENC oggenc REQUIRED)
foreach(sound ${sound_names})
  set(from ${synth_dir}/${sound}.wav)
  if(sound IN_LIST compressed_sounds)
    set(to ${GASLAWS_DATA_DIR}/assets/Sounds/${sound}.ogg)
    add_custom_command(OUTPUT ${to}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${GASLAWS_DATA_DIR}/assets/Sounds
      COMMAND ${GASLAWS_OGGENC} --quiet --quality 4 --serial 1 --output ${to} ${from}
      DEPENDS ${from}
      COMMENT "Compressing ${sound}")
  else()
    set(to ${GASLAWS_DATA_DIR}/assets/Sounds/${sound}.wav)
    add_custom_command(OUTPUT ${to}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${GASLAWS_DATA_DIR}/assets/Sounds
      COMMAND ${CMAKE_COMMAND} -E copy ${from} ${to}
      DEPENDS ${from})
  endif()
  list(APPEND site_sounds ${to})
endforeach()

set(GASLAWS_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where the DejaVu fonts are")
set(site_outputs ${data_stamp} ${notes_page})

# The fonts hold only the characters that the app can show, a thirtieth of their size, so that
# they cost little before the first frame: tools/font_characters.py gathers them from the scenes
# and the sources. Debian's python3-fonttools cuts them, for Debian's own python3.
find_program(GASLAWS_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
execute_process(COMMAND ${GASLAWS_FONT_PYTHON} -c "import fontTools.subset"
  RESULT_VARIABLE no_font_tools OUTPUT_QUIET ERROR_QUIET)
if(no_font_tools)
  message(FATAL_ERROR "${GASLAWS_FONT_PYTHON} has no fontTools: apt-get install python3-fonttools")
endif()
file(GLOB_RECURSE shown_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/scenes/*.json ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
set(shown_characters ${CMAKE_BINARY_DIR}/font-characters.txt)
add_custom_command(OUTPUT ${shown_characters}
  COMMAND ${GASLAWS_PYTHON} ${CMAKE_SOURCE_DIR}/tools/font_characters.py ${shown_characters}
    ${CMAKE_SOURCE_DIR}/scenes ${CMAKE_SOURCE_DIR}/src
  DEPENDS ${shown_sources} ${CMAKE_SOURCE_DIR}/tools/font_characters.py
  COMMENT "Gathering the characters the app shows")

foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf)
  add_custom_command(OUTPUT ${GASLAWS_SITE_DIR}/fonts/${font}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GASLAWS_SITE_DIR}/fonts
    COMMAND ${GASLAWS_FONT_PYTHON} -m fontTools.subset ${GASLAWS_FONT_DIR}/${font}
      --text-file=${shown_characters} --layout-features=* --output-file=${GASLAWS_SITE_DIR}/fonts/${font}
    DEPENDS ${GASLAWS_FONT_DIR}/${font} ${shown_characters}
    COMMENT "Cutting the font ${font} down to the characters the app shows")
  list(APPEND site_outputs ${GASLAWS_SITE_DIR}/fonts/${font})
endforeach()

# The page's files one by one, so that a file added later is picked up at the next build and a
# missing or empty folder is no error.
set(page_dir ${CMAKE_SOURCE_DIR}/src/web/site)
file(GLOB_RECURSE page_sources CONFIGURE_DEPENDS ${page_dir}/*)
foreach(source ${page_sources})
  file(RELATIVE_PATH path ${page_dir} ${source})
  if(path STREQUAL "files.json")
    continue()  # written below from what the site holds
  endif()
  get_filename_component(folder ${GASLAWS_SITE_DIR}/${path} DIRECTORY)
  add_custom_command(OUTPUT ${GASLAWS_SITE_DIR}/${path}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${GASLAWS_SITE_DIR}/${path}
    DEPENDS ${source}
    COMMENT "Copying the page's ${path}")
  list(APPEND site_outputs ${GASLAWS_SITE_DIR}/${path})
endforeach()

# The app itself: an executable `gaslaws` writing gaslaws.js and gaslaws.wasm into the site.
if(EXISTS ${CMAKE_SOURCE_DIR}/src/web/CMakeLists.txt)
  add_subdirectory(src/web)
endif()
set(app_target "")
if(TARGET gaslaws)
  set(app_target gaslaws)
endif()

add_custom_command(OUTPUT ${GASLAWS_SITE_DIR}/files.json
  COMMAND ${GASLAWS_PYTHON} ${CMAKE_SOURCE_DIR}/tools/site_manifest.py ${GASLAWS_SITE_DIR}
  DEPENDS ${site_outputs} ${site_sounds} ${app_target} ${CMAKE_SOURCE_DIR}/tools/site_manifest.py
  COMMENT "Listing the files of the site")
add_custom_target(gaslaws_site ALL DEPENDS ${GASLAWS_SITE_DIR}/files.json)
add_dependencies(gaslaws_site gaslaws_data)
