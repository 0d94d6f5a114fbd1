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

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the Qt, C++ and C libraries the binary links to. What it cannot see is
# loaded at run time: Debian ships Qt's X11 platform plugin separately, and the window's font
# falls back to Liberation Sans, whose metrics the layout was drawn for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation | fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")

include(CPack)
