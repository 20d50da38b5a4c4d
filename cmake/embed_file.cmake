# Writes a C++ source defining one function that returns a file's bytes, so a
# file can be built into an executable with nothing but CMake:
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DNAMESPACE=<ns> -DFUNCTION=<name> -P embed_file.cmake
# The assembler includes the bytes (.incbin), so a file of megabytes costs no
# compile time. The file's digest is written into the source, so that a
# compiler cache, which does not see the included file, sees every change.
file(SHA256 "${INPUT}" digest)
get_filename_component(name "${INPUT}" NAME)
get_filename_component(path "${INPUT}" ABSOLUTE)
string(REPLACE "::" "_" symbol "imposer_embedded_${NAMESPACE}_${FUNCTION}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${name} by cmake/embed_file.cmake; do not edit.
// SHA-256 of ${name}: ${digest}
#include <string_view>

asm(\".pushsection .rodata\\n\"
    \".globl ${symbol}_begin\\n\"
    \".globl ${symbol}_end\\n\"
    \"${symbol}_begin:\\n\"
    \".incbin \\\"${path}\\\"\\n\"
    \"${symbol}_end:\\n\"
    \".popsection\\n\");

extern \"C\" const char ${symbol}_begin[];
extern \"C\" const char ${symbol}_end[];

namespace ${NAMESPACE} {

std::string_view ${FUNCTION}() {
  return {${symbol}_begin, static_cast<std::size_t>(${symbol}_end - ${symbol}_begin)};
}

}  // namespace ${NAMESPACE}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
