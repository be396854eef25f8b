# Writes a C++ source holding the room page's files as byte arrays, so the
# served bytes are exactly the files' bytes and no source path is compiled in.
# cmake -DOUTPUT=file.cpp -DHTML=room.html -DSTYLE=room.css -DSCRIPT=room.js -P embed_room_page.cmake
function(room_page_array name path out)
  file(READ ${path} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(REGEX REPLACE "(('[^']+',){16})" "\\1\n    " bytes "${bytes}")
  get_filename_component(file_name ${path} NAME)
  # A trailing NUL keeps an empty file a valid array; the view leaves it out.
  set(${out}
      "// ${file_name}\nconstexpr char k${name}[] = {\n    ${bytes}'\\0'};\n"
      PARENT_SCOPE)
endfunction()

room_page_array(Html ${HTML} html)
room_page_array(Style ${STYLE} style)
room_page_array(Script ${SCRIPT} script)
set(text "// Generated from core/room/page/ by embed_room_page.cmake: edit those files.\n")
string(APPEND text "#include \"room/room_page_assets.h\"\n\nnamespace zorv::room {\nnamespace {\n\n")
string(APPEND text "${html}\n${style}\n${script}\n}  // namespace\n\n")
string(APPEND text "std::string_view roomPageHtml() { return {kHtml, sizeof kHtml - 1}; }\n")
string(APPEND text "std::string_view roomPageStyle() { return {kStyle, sizeof kStyle - 1}; }\n")
string(APPEND text "std::string_view roomPageScript() { return {kScript, sizeof kScript - 1}; }\n\n")
string(APPEND text "}  // namespace zorv::room\n")
file(WRITE ${OUTPUT} "${text}")
