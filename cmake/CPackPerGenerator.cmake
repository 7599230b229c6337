# Read by cpack once for each generator. The archives hold the portable folder, the marker
# hordozhato.txt with it. The Debian package holds the component "system" alone, stripped, under
# /usr; the Windows setup holds everything but the marker.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_KENO_BINARY_DIR};keno-eletut;system;/")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_STRIP_FILES ON)
elseif(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_KENO_BINARY_DIR};keno-eletut;Unspecified;/")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
