# Installing and packaging the application for Linux. `cmake --install` puts
# the executable (install(TARGETS korva) in host/src/app) and what the desktop
# and the distribution expect beside it, all named after the application id;
# `cpack` in the build folder turns the same into a .deb. Only builds that make
# the application have either.
if(NOT KORVA_BUILD_APP OR NOT TARGET korva)
  return()
endif()

include(GNUInstallDirs)

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})

# The changelog, the metainfo and the manual pages name the version this build makes.
file(STRINGS ${packaging}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^korva \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with \"${changelog_head}\": "
    "its newest entry must be for korva ${PROJECT_VERSION}")
endif()
file(READ ${packaging}/${KORVA_APP_ID}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<releases>[ \n]*<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "the first release in packaging/${KORVA_APP_ID}.metainfo.xml "
    "must be ${PROJECT_VERSION}")
endif()
foreach(page korva.1 korva.en.1)
  file(STRINGS ${packaging}/${page} title REGEX "^\\.TH ")
  if(NOT title MATCHES " \"Korva ${PROJECT_VERSION}\" ")
    message(FATAL_ERROR "packaging/${page}'s title line \"${title}\" must name Korva ${PROJECT_VERSION}")
  endif()
endforeach()

# The desktop entry and the metainfo as installed carry every language of
# po/LINGUAS beside their own texts (Name[en]=, xml:lang="en"), merged by
# msgfmt from the same .po files as the rest (the metainfo through
# AppStream's rules for it). The catalogues of the native side go where
# gettext looks for them. Each rule makes the folder it writes into: Ninja
# makes an output's folder itself, Make does not.
set(made ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(po_files "")
foreach(language IN LISTS KORVA_CATALOGUES)
  list(APPEND po_files ${PROJECT_SOURCE_DIR}/po/${language}.po)
  install(FILES ${KORVA_CATALOGUE_DIR}/${language}/LC_MESSAGES/korva.mo
    DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
endforeach()
add_custom_command(OUTPUT ${made}/${KORVA_APP_ID}.desktop
  COMMAND ${CMAKE_COMMAND} -E make_directory ${made}
  COMMAND ${KORVA_MSGFMT} --desktop --template=${packaging}/${KORVA_APP_ID}.desktop
    -d ${PROJECT_SOURCE_DIR}/po -o ${made}/${KORVA_APP_ID}.desktop
  DEPENDS ${packaging}/${KORVA_APP_ID}.desktop ${po_files} ${PROJECT_SOURCE_DIR}/po/LINGUAS
  COMMENT "Merging the translations into the desktop entry"
  VERBATIM)
add_custom_command(OUTPUT ${made}/${KORVA_APP_ID}.metainfo.xml
  COMMAND ${CMAKE_COMMAND} -E make_directory ${made}
  COMMAND ${KORVA_MSGFMT} --xml --template=${packaging}/${KORVA_APP_ID}.metainfo.xml
    -d ${PROJECT_SOURCE_DIR}/po -o ${made}/${KORVA_APP_ID}.metainfo.xml
  DEPENDS ${packaging}/${KORVA_APP_ID}.metainfo.xml ${po_files} ${PROJECT_SOURCE_DIR}/po/LINGUAS
  COMMENT "Merging the translations into the metainfo"
  VERBATIM)
install(FILES ${made}/${KORVA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${made}/${KORVA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon theme's sizes, drawn by tools/make_icons; 128x128@2x.png is the
# 256 x 256 one (the macOS bundle's name).
foreach(size_and_file IN ITEMS "16;16x16.png" "24;24x24.png" "32;32x32.png" "48;48x48.png"
                               "64;64x64.png" "128;128x128.png" "256;128x128@2x.png"
                               "512;512x512.png")
  list(GET size_and_file 0 size)
  list(GET size_and_file 1 file)
  install(FILES ${PROJECT_SOURCE_DIR}/host/icons/${file}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${KORVA_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/host/icons/icon.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${KORVA_APP_ID}.svg)

# Shell completions, each in its shell's folder for packaged completions.
install(FILES ${packaging}/completions/korva.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME korva)
install(FILES ${packaging}/completions/_korva
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${packaging}/completions/korva.fish
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# The manual pages (Korva's own language's where man looks first, the English
# one for English locales) and the changelog, compressed as Debian wants
# them; the copyright file in Debian's machine-readable format.
foreach(file korva.1 korva.en.1 changelog)
  add_custom_command(OUTPUT ${made}/${file}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${made}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${packaging}/${file} -DOUTPUT=${made}/${file}.gz
      -P ${PROJECT_SOURCE_DIR}/cmake/GzipFile.cmake
    DEPENDS ${packaging}/${file} ${PROJECT_SOURCE_DIR}/cmake/GzipFile.cmake
    COMMENT "Compressing packaging/${file}"
    VERBATIM)
endforeach()
add_custom_target(korva_packaging_files ALL
  DEPENDS ${made}/korva.1.gz ${made}/korva.en.1.gz ${made}/changelog.gz
    ${made}/${KORVA_APP_ID}.desktop ${made}/${KORVA_APP_ID}.metainfo.xml)
install(FILES ${made}/korva.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${made}/korva.en.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/en/man1 RENAME korva.1.gz)
install(FILES ${made}/changelog.gz ${packaging}/copyright DESTINATION ${doc_dir})

# Stripping (CPACK_STRIP_FILES) leaves the compiler's .comment and .note
# sections, which nothing reads at run time; they go as well, as Debian's own
# packaging tools do. This runs after host/src/app's install rules.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/korva\"
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"objcopy could not remove the unneeded sections of korva\")
    endif()
  endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The extended description, wrapped for the 80 columns Debian's tools show.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Korva paints abstract landscape wallpapers: hills, waves, dunes, mountains,\n"
  "arches and deserts in fourteen palettes, each light or dark. Browse a\n"
  "catalogue of 168 of them or compose your own from a pattern, a palette, a\n"
  "mode and a seed; download any as PNG at the screen's size, 3840 x 2160 or a\n"
  "phone's size, and make one the desktop picture on GNOME, Cinnamon, MATE,\n"
  "Xfce, KDE Plasma, LXQt, LXDE, sway and other X11 desktops. No picture ships\n"
  "with Korva: every one is painted on demand, the same every time.\n"
  "\n"
  "The korva command does the same without a window, and sets a new wallpaper\n"
  "every day through a systemd user timer or an autostart entry.")
set(CPACK_PACKAGE_CONTACT "The Korva developers <developers@korva.app>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://korva.app/)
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

# The .deb, built once with cpack from this build folder (package.deb) into
# packaging/deb, then checked by the distribution's own tools without
# installing it (package.deb_checks) and installed, started and removed
# (package.deb_install_start_remove, which needs root).
set(deb_dir ${CMAKE_BINARY_DIR}/packaging/deb)
add_test(NAME package.deb
  COMMAND bash ${packaging}/tests/build_deb.sh ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${deb_dir})
set_tests_properties(package.deb PROPERTIES
  LABELS "package" FIXTURES_SETUP korva_deb TIMEOUT 600)
add_test(NAME package.deb_checks COMMAND bash ${packaging}/tests/deb_checks.sh ${deb_dir})
set_tests_properties(package.deb_checks PROPERTIES
  LABELS "package" FIXTURES_REQUIRED korva_deb TIMEOUT 600
  ENVIRONMENT "KORVA_VERSION=${PROJECT_VERSION};KORVA_APP_ID=${KORVA_APP_ID}")
# A build with CMake's default generator (Unix Makefiles, as distributions
# build) installs the same files: scripts/test makes that build and names it
# in KORVA_MAKEFILES_BUILD; without one the test is skipped.
add_test(NAME package.install_matches_deb
  COMMAND bash ${packaging}/tests/install_matches_deb.sh ${deb_dir})
set_tests_properties(package.install_matches_deb PROPERTIES
  LABELS "package" FIXTURES_REQUIRED korva_deb SKIP_RETURN_CODE 77 TIMEOUT 300)
if(TARGET korva_wm_delete)
  add_test(NAME package.deb_install_start_remove
    COMMAND bash ${packaging}/tests/package_test.sh)
  set_tests_properties(package.deb_install_start_remove PROPERTIES
    LABELS "package"
    FIXTURES_REQUIRED korva_deb
    SKIP_RETURN_CODE 77
    TIMEOUT 900
    # One application at a time, and one apt at a time.
    RESOURCE_LOCK "korva_app;apt"
    ENVIRONMENT "KORVA_DEB_DIR=${deb_dir};KORVA_APP_ID=${KORVA_APP_ID};KORVA_HARNESS=${PROJECT_SOURCE_DIR}/host/tests/app/harness.sh;KORVA_WM_DELETE=$<TARGET_FILE:korva_wm_delete>;KORVA_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/packaging/artifacts")
endif()

# The manual pages against `korva --help` in their languages, and the shell
# completions, with the korva of this build (in Korva's own language: the
# runner's locale is not the test's).
add_test(NAME package.man_page
  COMMAND python3 ${packaging}/tests/man_page_test.py $<TARGET_FILE:korva> ${packaging}/korva.1
    ${PROJECT_SOURCE_DIR}/host/src)
add_test(NAME package.man_page_en
  COMMAND python3 ${packaging}/tests/man_page_test.py $<TARGET_FILE:korva> ${packaging}/korva.en.1
    ${PROJECT_SOURCE_DIR}/host/src en_US.UTF-8)
add_test(NAME package.completions
  COMMAND bash ${packaging}/tests/completion_test.sh $<TARGET_FILE:korva> ${packaging}/completions)
set_tests_properties(package.man_page package.man_page_en package.completions PROPERTIES
  LABELS "package" TIMEOUT 300 ENVIRONMENT "LANGUAGE=;LC_ALL=;LC_MESSAGES=;LANG=C.UTF-8")
