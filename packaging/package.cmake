# The Debian package: `cmake --build build --target package` (or cpack -G DEB
# in the build directory) makes build/ueber_VERSION_ARCH.deb with ueber, its
# help files, the manual page and a menu entry that starts it in the
# user's data directory.
include(GNUInstallDirs)

set(UEBER_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
# Debian keeps manual pages and changelogs compressed, without a time stamp.
configure_file(${UEBER_PACKAGING_DIR}/changelog.in ${packaging_out}/changelog @ONLY)
add_custom_command(
  OUTPUT ${packaging_out}/ueber.1.gz ${packaging_out}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/docs/ueber.1 > ${packaging_out}/ueber.1.gz
  COMMAND gzip -9nc ${packaging_out}/changelog > ${packaging_out}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/ueber.1 ${packaging_out}/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(packaging_files ALL DEPENDS ${packaging_out}/ueber.1.gz ${packaging_out}/changelog.gz)

install(FILES ${packaging_out}/ueber.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${UEBER_PACKAGING_DIR}/ueber.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${UEBER_PACKAGING_DIR}/copyright ${packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ueber)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Die Entwickler von UEBER <ueber@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "German bank transfer forms filled in and printed")
# The summary is the first line; this is the rest.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "A full-screen text-mode program for filling in German bank transfer\n"
       "forms (Ueberweisung) and printing them onto pre-printed continuous\n"
       "forms. It keeps a list of 50 payees and the originator, and offers\n"
       "context help and a pop-up calculator. It runs in a terminal, with\n"
       "keyboard and mouse, or in a window of its own.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links; the window's SDL2 and its console fonts
# are opened at run time, only for a window, and cairo, FreeType and
# libqrencode only for a print to PDF or CUPS, a preview or a GiroCode
# (without them these say which library is missing), with the fixed-pitch
# font such a page embeds.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0, console-setup-linux, libcairo2, libfreetype6, libqrencode4, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
# Only what a user runs: ueber with its help files, page, entry and papers.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};ueber;ALL;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
