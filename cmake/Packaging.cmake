# Installing and packaging the application for Linux. `cmake --install` puts
# the executable (install(TARGETS korva) in host/src/app), the desktop entry
# and the icons in the hicolor theme; `cpack` in the build folder turns the
# same into a .deb. Only builds that make the application have either.
if(NOT KORVA_BUILD_APP OR NOT TARGET korva)
  return()
endif()

include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/korva.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The bundle icons by pixel size: 128x128@2x.png is the 256 x 256 one.
foreach(size_and_file IN ITEMS "32;32x32.png" "128;128x128.png" "256;128x128@2x.png")
  list(GET size_and_file 0 size)
  list(GET size_and_file 1 file)
  install(FILES ${PROJECT_SOURCE_DIR}/host/icons/${file}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME korva.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "Browse a catalogue of abstract landscape wallpapers, compose your own, save them as PNG and make one the desktop picture. Every picture is painted on demand.")
set(CPACK_PACKAGE_CONTACT "Korva maintainers <maintainers@korva.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The runtime dependencies: dpkg-shlibdeps lists the package of every library
# the executable links (GTK, WebKitGTK, Brotli, and simdjson's, whose package
# is named after its soname) with the lowest version its symbols need. Without
# dpkg-shlibdeps, the main ones are named by hand.
find_program(KORVA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KORVA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgtk-3-0, libwebkit2gtk-4.1-0, libbrotli1, libsimdjson14")
endif()
include(CPack)

# The desktop entry as the freedesktop.org tools read it.
find_program(KORVA_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(KORVA_DESKTOP_FILE_VALIDATE)
  add_test(NAME package.desktop_entry_valid
    COMMAND ${KORVA_DESKTOP_FILE_VALIDATE} ${PROJECT_SOURCE_DIR}/packaging/korva.desktop)
  set_tests_properties(package.desktop_entry_valid PROPERTIES LABELS "package")
endif()

# Builds the .deb, installs it with apt, starts the installed korva under Xvfb
# and removes the package again. Needs root: skipped otherwise.
if(TARGET korva_wm_delete)
  add_test(NAME package.deb_install_start_remove
    COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/tests/package_test.sh)
  set_tests_properties(package.deb_install_start_remove PROPERTIES
    LABELS "package"
    SKIP_RETURN_CODE 77
    TIMEOUT 900
    # One application at a time, and one apt at a time.
    RESOURCE_LOCK "korva_app;apt"
    ENVIRONMENT "KORVA_BUILD_DIR=${CMAKE_BINARY_DIR};KORVA_CPACK=${CMAKE_CPACK_COMMAND};KORVA_HARNESS=${PROJECT_SOURCE_DIR}/host/tests/app/harness.sh;KORVA_WM_DELETE=$<TARGET_FILE:korva_wm_delete>;KORVA_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/packaging/artifacts")
endif()
