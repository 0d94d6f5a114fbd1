# Desktop integration (menu entry, icon, AppStream metadata) and the Debian package.
include(GNUInstallDirs)

# One reverse-DNS id names the desktop entry, the icon and the metadata, so that desktops and
# software centres can tie the three to each other.
set(SINPLOT_APP_ID io.github.sinplot.Sinplot)
# The day the project's current version was released; software centres show it beside the version.
set(SINPLOT_RELEASE_DATE 2026-12-22)

set(sinplot_data ${PROJECT_SOURCE_DIR}/data)
configure_file(${sinplot_data}/${SINPLOT_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/data/${SINPLOT_APP_ID}.metainfo.xml @ONLY)

install(FILES ${sinplot_data}/${SINPLOT_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${sinplot_data}/${SINPLOT_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_BINARY_DIR}/data/${SINPLOT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The licence, the changelog and the manual page, where Debian keeps them. Man and the package
# tools expect the last two compressed; -n leaves out name and time, so the build reproduces.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(sinplot_docs ${PROJECT_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/docs/sinplot.1.in ${sinplot_docs}/sinplot.1 @ONLY)
add_custom_command(OUTPUT ${sinplot_docs}/sinplot.1.gz ${sinplot_docs}/changelog.Debian.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/changelog ${sinplot_docs}/changelog.Debian
    COMMAND ${GZIP_PROGRAM} -9nkf ${sinplot_docs}/sinplot.1 ${sinplot_docs}/changelog.Debian
    DEPENDS ${sinplot_docs}/sinplot.1 ${PROJECT_SOURCE_DIR}/docs/changelog
    COMMENT "Compressing the manual page and the changelog"
    VERBATIM)
add_custom_target(sinplot_docs ALL DEPENDS ${sinplot_docs}/sinplot.1.gz ${sinplot_docs}/changelog.Debian.gz)
install(FILES ${sinplot_docs}/sinplot.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${sinplot_docs}/changelog.Debian.gz ${sinplot_docs}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# lintian from Debian 13 on runs the AppStream validator, whose warning of the missing home
# page (the project has none) it reports as a failed validation; the package test validates the
# file itself and accepts exactly that warning. An older lintian knows no such tag and rejects
# an override of it, so the override is added only where the packager's lintian knows it.
set(sinplot_overrides ${PROJECT_BINARY_DIR}/data/sinplot.lintian-overrides)
file(READ ${sinplot_data}/sinplot.lintian-overrides sinplot_overrides_text)
find_program(LINTIAN_EXPLAIN_TAGS lintian-explain-tags)
if(LINTIAN_EXPLAIN_TAGS)
    execute_process(COMMAND ${LINTIAN_EXPLAIN_TAGS} appstream-metadata-validation-failed
                    RESULT_VARIABLE tag_unknown OUTPUT_QUIET ERROR_QUIET)
    if(NOT tag_unknown)
        string(APPEND sinplot_overrides_text
            "# The validator's one warning: the project has no home page to name.\n"
            "sinplot: appstream-metadata-validation-failed\n")
    endif()
endif()
file(CONFIGURE OUTPUT ${sinplot_overrides} CONTENT "${sinplot_overrides_text}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sinplot_data}/sinplot.lintian-overrides)
install(FILES ${sinplot_overrides}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME sinplot)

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

include(CPack)
