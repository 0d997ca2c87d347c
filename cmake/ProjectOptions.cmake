# Interface targets that every project target links: warnings, sanitizers and
# (release and ci) hardening.

# The warnings every C++ file of the project is built with; with
# KORVA_WERROR (the ci, asan and fuzz presets' builds) they fail the build.
# GCC is the compiler of the application's builds, clang that of the fuzz
# targets: the options GCC alone knows are given to GCC alone. The toolkit's
# and the libraries' headers come in as system headers (imported targets), so
# their own casts and conversions are not ours to answer for.
set(KORVA_CXX_WARNINGS
  -Wall
  -Wextra
  -Wpedantic
  -Wshadow
  -Wnon-virtual-dtor
  -Wold-style-cast
  -Wcast-align
  -Woverloaded-virtual
  -Wconversion
  -Wsign-conversion
  -Wdouble-promotion
  -Wnull-dereference
  -Wimplicit-fallthrough
  -Wformat=2
  -Wmisleading-indentation)
set(KORVA_GCC_WARNINGS
  -Wduplicated-cond
  -Wduplicated-branches
  -Wlogical-op
  -Wuseless-cast)

# GCC 12 (Debian 12's) warns -Wrestrict inside std::string's char_traits
# copy when it inlines `"text" + std::string&&` at -O2 and above ("accessing
# 9223372036854775810 or more bytes ... may overlap"): a false positive of that
# compiler, GCC bug 105651, fixed in GCC 13. The release build (-O3) met it
# about twenty times. For GCC 12 alone -Wrestrict is off; every other warning,
# and -Wrestrict on every other compiler, stays.
set(gcc_12 "$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_GREATER_EQUAL:$<CXX_COMPILER_VERSION>,12>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>")

add_library(korva_warnings INTERFACE)
target_compile_options(korva_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:${KORVA_CXX_WARNINGS}>
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:${KORVA_GCC_WARNINGS}>
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,${gcc_12}>:-Wno-restrict>
  $<$<BOOL:${KORVA_WERROR}>:-Werror>)

add_library(korva_sanitizers INTERFACE)
if(KORVA_FUZZ)
  # Coverage for libFuzzer in every target; the fuzz targets add the driver.
  target_compile_options(korva_sanitizers INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(korva_sanitizers INTERFACE -fsanitize=address,undefined)
elseif(KORVA_SANITIZE)
  target_compile_options(korva_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(korva_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Hardening.cmake)

add_library(korva_project_options INTERFACE)
target_link_libraries(korva_project_options INTERFACE korva_warnings korva_sanitizers korva_hardening)
