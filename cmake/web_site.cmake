# The browser build's site folder, ready to be served as it is:
#   data/      scenes and assets, the synthesised sounds in data/assets/Sounds/
#   fonts/     the three DejaVu fonts the text is set in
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

foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf)
  add_custom_command(OUTPUT ${GASLAWS_SITE_DIR}/fonts/${font}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GASLAWS_SITE_DIR}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${GASLAWS_FONT_DIR}/${font} ${GASLAWS_SITE_DIR}/fonts/${font}
    DEPENDS ${GASLAWS_FONT_DIR}/${font}
    COMMENT "Copying the font ${font}")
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
