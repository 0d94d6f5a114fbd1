# Read by cpack once for each generator it runs, with CPACK_GENERATOR naming that one. Debian's
# own files (the component `deb`) go into the Debian package alone.
if(CPACK_GENERATOR STREQUAL "DEB")
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${CPACK_SINPLOT_DEB_PROJECT})
endif()
