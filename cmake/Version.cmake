# The version is project(VERSION) alone. The sources take it from a header
# made here (toolbox/version.hpp, from host/src/toolbox/version.hpp.in);
# package.json must name the same, or configuring fails. (The changelog, the
# metainfo and the manual pages are checked in cmake/Packaging.cmake.)
file(READ ${PROJECT_SOURCE_DIR}/package.json korva_package_json)
string(JSON korva_package_version ERROR_VARIABLE korva_package_error GET "${korva_package_json}" version)
if(korva_package_error OR NOT korva_package_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "package.json names version \"${korva_package_version}\": "
    "it must be ${PROJECT_VERSION}, the version of project() in CMakeLists.txt")
endif()

set(KORVA_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/host/src/toolbox/version.hpp.in
  ${KORVA_GENERATED_INCLUDE_DIR}/toolbox/version.hpp @ONLY)
