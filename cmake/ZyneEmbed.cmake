# Compiles the built page into the program: one generated C++ source that defines
# embedded_page_files() with every file's path, MIME type and bytes.
#
#   zyne_embed_page(<target> <page_dir>)
#
# The source is generated again whenever the page is rebuilt (the page build rewrites index.html),
# so the program always carries the page it was built with. Without a page build (no ui/ package)
# the program carries no files and serves "not found".
#
# The same file also runs as a script (cmake -P) to do the generating at build time.

if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${PAGE_DIR} ${PAGE_DIR}/*)
  list(SORT files)
  set(arrays "")
  set(entries "")
  set(index 0)
  foreach(file IN LISTS files)
    file(READ ${PAGE_DIR}/${file} hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # An empty file still needs one element; its size stays 0.
    if(size EQUAL 0)
      set(bytes "0")
    endif()
    string(APPEND arrays "alignas(8) constexpr unsigned char kFile${index}[] = {${bytes}};\n")
    string(APPEND entries
      "    {\"${file}\", mime_type_for(\"${file}\"), {kFile${index}, ${size}}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  if(index EQUAL 0)
    set(table "  return {};\n")
  else()
    set(table "  static constexpr PageFile kFiles[] = {\n${entries}  };\n  return kFiles;\n")
  endif()
  file(WRITE ${OUTPUT}.tmp
    "// Generated from the built page; do not edit.\n"
    "#include \"host/shell/page_files.h\"\n\n"
    "namespace zyne::host {\nnamespace {\n\n${arrays}\n}  // namespace\n\n"
    "std::span<const PageFile> embedded_page_files() {\n${table}}\n\n"
    "}  // namespace zyne::host\n")
  file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${OUTPUT}.tmp)
  return()
endif()

function(zyne_embed_page target page_dir)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_page_files.cpp)
  set(depends ${script})
  if(TARGET zyne_page)
    list(APPEND depends ${page_dir}/index.html)
  endif()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${page_dir} -DOUTPUT=${output} -P ${script}
    DEPENDS ${depends}
    COMMENT "Embedding the page files"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  if(TARGET zyne_page)
    add_dependencies(${target} zyne_page)
  endif()
endfunction()
