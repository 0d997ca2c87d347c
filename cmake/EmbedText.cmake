# Writes a C++ source that defines a function returning a text file's bytes:
#
#   cmake -DINPUT=file -DOUTPUT=source.cpp -DHEADER=dir/name.hpp
#         -DNAMESPACE=korva::x -DFUNCTION=name -P EmbedText.cmake
#
# The function has the signature std::string_view FUNCTION() and is declared
# in HEADER. Every byte is written as an escape, so any file content is kept.
foreach(variable INPUT OUTPUT HEADER NAMESPACE FUNCTION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "EmbedText.cmake needs -D${variable}=...")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line, each line one string literal of escapes.
set(lines "")
foreach(offset RANGE 0 ${digits} 32)
  string(SUBSTRING "${hex}" ${offset} 32 chunk)
  if(chunk STREQUAL "")
    break()
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" [[\\x\1]] chunk "${chunk}")
  string(APPEND lines "\n    \"${chunk}\"")
endforeach()
if(lines STREQUAL "")
  set(lines [[ ""]])
endif()
get_filename_component(name "${INPUT}" NAME)
string(CONFIGURE [[// Generated from @name@ at build time. Do not edit.
#include "@HEADER@"

namespace @NAMESPACE@ {
namespace {

constexpr char kText[@size@ + 1] =@lines@;

}  // namespace

std::string_view @FUNCTION@() { return {kText, @size@}; }

}  // namespace @NAMESPACE@
]] source @ONLY)
file(WRITE "${OUTPUT}.new" "${source}")
# Only a changed text touches the source, so nothing is rebuilt needlessly.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
