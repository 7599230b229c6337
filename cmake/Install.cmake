# The portable folder and its archive.
# The program ships as one portable folder: it finds its files beside itself. By default
# `cmake --install` lays that folder out inside the build tree rather than in the system.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX ${CMAKE_BINARY_DIR}/portable/keno-eletut CACHE PATH "Folder to lay the program out in" FORCE)
endif()
install(TARGETS keno-eletut RUNTIME DESTINATION .)
install(FILES packaging/keno-eletut.desktop packaging/README.txt packaging/OLVASSEL.txt app/icons/keno-eletut.xpm DESTINATION .)
install(PROGRAMS packaging/add-to-menu.sh DESTINATION .)
# The sample data goes into minta/, never beside the program: a new version unpacked over an old
# folder must not replace a player's own history and keys. The program copies the sample beside
# itself at start-up while none of the data files is there.
install(FILES examples/KENO.OLD examples/dkulcs10.txt examples/dkulcs9.txt examples/dkulcs8.txt examples/keno.csv
        DESTINATION minta)

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME keno-eletut)
set(CPACK_PACKAGE_VENDOR "Korvanex")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Track record of Keno combinations in a draw history")
set(CPACK_PACKAGE_FILE_NAME keno-eletut-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
