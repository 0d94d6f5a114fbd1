# Desktop integration (menu entry, icon, AppStream metadata) and the Debian package.
include(GNUInstallDirs)

# One reverse-DNS id names the desktop entry, the icon and the metadata, so that desktops and
# software centres can tie the three to each other.
set(SINPLOT_APP_ID io.github.sinplot.Sinplot)
# The day the project's current version was released, which software centres show beside the
# version: from the upstream changelog's entry of that version ("## 1.0.0 (2026-12-22)"), so
# that a new version cannot be configured without its entry.
string(REPLACE "." "\\." sinplot_version_pattern ${PROJECT_VERSION})
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md sinplot_release_entry
     REGEX "^## ${sinplot_version_pattern} \\([0-9]+-[0-9]+-[0-9]+\\)$")
if(NOT sinplot_release_entry MATCHES "\\(([0-9]+-[0-9]+-[0-9]+)\\)$")
    message(FATAL_ERROR "CHANGELOG.md has no entry \"## ${PROJECT_VERSION} (YYYY-MM-DD)\" for this version")
endif()
set(SINPLOT_RELEASE_DATE ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

set(sinplot_data ${PROJECT_SOURCE_DIR}/data)
configure_file(${sinplot_data}/${SINPLOT_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/data/${SINPLOT_APP_ID}.metainfo.xml @ONLY)

install(FILES ${sinplot_data}/${SINPLOT_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${sinplot_data}/${SINPLOT_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_BINARY_DIR}/data/${SINPLOT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, compressed as man expects it; -n leaves out name and time, so the build
# reproduces.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(sinplot_docs ${PROJECT_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/docs/sinplot.1.in ${sinplot_docs}/sinplot.1 @ONLY)

# The project's own Debian package also carries the files Debian keeps beside every package: the
# licence in Debian's copyright format, the package's changelog and the upstream one. They are
# the install component `deb`, which a plain `cmake --install` leaves out (a distribution's
# packaging writes its own) and which only the package generator adds (cmake/cpack_options.cmake).
# None depends on what the build machine has installed.
add_custom_command(OUTPUT ${sinplot_docs}/sinplot.1.gz ${sinplot_docs}/changelog.Debian.gz ${sinplot_docs}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/debian-changelog ${sinplot_docs}/changelog.Debian
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${sinplot_docs}/changelog
    COMMAND ${GZIP_PROGRAM} -9nkf ${sinplot_docs}/sinplot.1 ${sinplot_docs}/changelog.Debian ${sinplot_docs}/changelog
    DEPENDS ${sinplot_docs}/sinplot.1 ${PROJECT_SOURCE_DIR}/docs/debian-changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    COMMENT "Compressing the manual page and the changelogs"
    VERBATIM)
add_custom_target(sinplot_docs ALL
    DEPENDS ${sinplot_docs}/sinplot.1.gz ${sinplot_docs}/changelog.Debian.gz ${sinplot_docs}/changelog.gz)
install(FILES ${sinplot_docs}/sinplot.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${sinplot_docs}/copyright ${sinplot_docs}/changelog.Debian.gz ${sinplot_docs}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT deb EXCLUDE_FROM_ALL)
# The project's own package is no upload to Debian: there is no bug for its first changelog
# entry to close. A distribution's packaging, which never takes this component, answers for its own.
install(FILES ${PROJECT_SOURCE_DIR}/data/sinplot.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME sinplot COMPONENT deb EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sinplot)
set(CPACK_PACKAGE_VENDOR "The sinplot developers")
set(CPACK_PACKAGE_CONTACT "The sinplot developers <sinplot@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "graph of y = sin x with labelled axes and mouse zoom")
# Debian's control file wants the long description in lines of under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "A small Qt desktop program that draws the graph of y = sin x. Number fields"
    "set the x and y ranges, the distance between axis labels and the step at"
    "which the function is computed; the chart zooms and scrolls with the mouse."
    "The interface is in Russian.")
set(CPACK_STRIP_FILES ON)
# Whatever the packager's umask, directories are 0755 and the control files 0644 or 0755.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the Qt, C++ and C libraries the binary links to. What it cannot see is
# loaded at run time: Debian ships Qt's X11 platform plugin separately, and the window's font
# falls back to Liberation Sans, whose metrics the layout was drawn for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation | fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, qt6-wayland")

# Debian's machine-readable copyright file, with the licence text taken from LICENSE (without
# its title and copyright line, which the file's own fields carry): continuation lines start
# with a space, and an empty line is written " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(REGEX REPLACE "^MIT License\n+Copyright [^\n]*\n+" "" license_text "${license_text}")
string(STRIP "${license_text}" license_text)
string(REGEX REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REGEX REPLACE "\n" "\n " SINPLOT_LICENSE_TEXT " ${license_text}")
configure_file(${PROJECT_SOURCE_DIR}/docs/copyright.in ${sinplot_docs}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

# What the package holds: everything a plain install puts, and the component `deb` above.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/")
set(CPACK_SINPLOT_DEB_PROJECT "${PROJECT_BINARY_DIR};${PROJECT_NAME};deb;/")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_options.cmake)

include(CPack)
