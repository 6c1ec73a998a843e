# Writes OUTPUT, a C++ file holding the bytes of each resource and the table that
# FindResource searches. ENTRIES is "NAME=file,NAME=file,..." relative to SOURCE_DIR.
string(REPLACE "," ";" entries "${ENTRIES}")
set(arrays "")
set(rows "")
set(index 0)
# CMake's regular expressions have no counted repeats: spell out 24 bytes a line.
string(REPEAT "0x..," 24 row_of_bytes)
foreach(entry IN LISTS entries)
  string(REGEX MATCH "^[^=]+" name "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" file "${entry}")
  file(READ "${SOURCE_DIR}/${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  if(digits EQUAL 0)
    message(FATAL_ERROR "resource ${name}: ${file} is empty")
  endif()
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${row_of_bytes})" "\\1\n" bytes "${bytes}")
  string(APPEND arrays "// ${file}\nconst unsigned char resource${index}[${size}] = {\n${bytes}};\n\n")
  string(APPEND rows "    {\"${name}\", resource${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.new" "// Made by the build from res/ (embed_resources.cmake); do not edit.
#include \"resources.h\"

namespace {

${arrays}const TResource kResources[] = {
${rows}};

}  // namespace

const TResource* FindResource(const std::string& name)
{
    for (const TResource& r : kResources)
        if (name == r.Name) return &r;
    return nullptr;
}
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
