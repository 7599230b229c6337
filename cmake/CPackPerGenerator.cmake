# Read by cpack once for each generator. The archives hold the portable folder (everything but the
# component "system"); the Debian package holds that component alone, stripped, under /usr.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_KENO_BINARY_DIR};keno-eletut;system;/")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_STRIP_FILES ON)
endif()
