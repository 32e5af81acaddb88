# Writes a C++ source that holds the bytes of a file as an array, so that a program carries the
# file inside itself:
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=kName -P embed_file.cmake
# defines `const unsigned char kName[]` and `const std::size_t kNameSize` in namespace tarnwick.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){20})" "\\1\n" bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}" "// Made from ${name} at build time; do not edit.\n#include <cstddef>\n\n\
namespace tarnwick {\nextern const unsigned char ${SYMBOL}[] = {\n${bytes}\n};\n\
extern const std::size_t ${SYMBOL}Size = ${size};\n}  // namespace tarnwick\n")
