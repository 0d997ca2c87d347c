# Interface targets that every project target links: warnings, sanitizers and
# (release and ci) hardening.

add_library(korva_warnings INTERFACE)
target_compile_options(korva_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough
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
