# The room page's HTML, style sheet and script live in page/ as what they are;
# the build embeds their bytes in a generated source of this module.
set(room_page_files ${CMAKE_CURRENT_LIST_DIR}/page/room.html ${CMAKE_CURRENT_LIST_DIR}/page/room.css
                    ${CMAKE_CURRENT_LIST_DIR}/page/room.js)
set(room_page_assets ${CMAKE_CURRENT_BINARY_DIR}/room/room_page_assets.cpp)
add_custom_command(
  OUTPUT ${room_page_assets}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${room_page_assets} -DHTML=${CMAKE_CURRENT_LIST_DIR}/page/room.html
          -DSTYLE=${CMAKE_CURRENT_LIST_DIR}/page/room.css -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/page/room.js
          -P ${CMAKE_CURRENT_LIST_DIR}/embed_room_page.cmake
  DEPENDS ${room_page_files} ${CMAKE_CURRENT_LIST_DIR}/embed_room_page.cmake
  COMMENT "Embedding the 3D Room page"
  VERBATIM)
target_sources(zorv_core PRIVATE ${room_page_assets})
