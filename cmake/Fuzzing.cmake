# libFuzzer targets (the `fuzz` preset, clang). With KORVA_FUZZ every project
# target is compiled with coverage for the fuzzer and with ASan/UBSan (see
# ProjectOptions.cmake), so a fuzz target links the very libraries the program
# links.
#
#   korva_add_fuzzer(NAME SOURCE CORPUS_DIR [DICTIONARY FILE] LIBRARIES...)
#
# builds NAME from SOURCE and registers the test NAME: a short run from the
# checked-in corpus (KORVA_FUZZ_SECONDS, default 15). New inputs go to a
# scratch folder in the build tree, so the corpus changes only by hand (add a
# crash input there with its fix). bench/fuzz.sh runs every target for longer.
set(KORVA_FUZZ_SECONDS 15 CACHE STRING "Seconds each fuzz target runs in the test command")

# `korva_fuzzers`: every fuzz target and what it links, and nothing else (the
# test command builds only these in the fuzz preset).
if(KORVA_FUZZ)
  add_custom_target(korva_fuzzers)
endif()

function(korva_add_fuzzer name source corpus)
  if(NOT KORVA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 3 fuzz "" "DICTIONARY" "")
  set(dictionary "")
  if(fuzz_DICTIONARY)
    set(dictionary -dict=${fuzz_DICTIONARY})
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${fuzz_UNPARSED_ARGUMENTS} korva_project_options)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(korva_fuzzers ${name})
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${name}_scratch)
  file(MAKE_DIRECTORY ${scratch})
  add_test(NAME ${name}
    COMMAND $<TARGET_FILE:${name}> -max_total_time=${KORVA_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=4096
      ${dictionary} -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${name}- ${scratch} ${corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()
