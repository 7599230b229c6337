# The portable folder and its archive.
# The program ships as one portable folder: it finds its files beside itself. By default
# `cmake --install` lays that folder out inside the build tree rather than in the system.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX ${CMAKE_BINARY_DIR}/portable/keno-eletut CACHE PATH "Folder to lay the program out in" FORCE)
endif()
install(TARGETS keno-eletut RUNTIME DESTINATION .)
install(FILES packaging/keno-eletut.desktop packaging/README.txt packaging/OLVASSEL.txt app/icons/keno-eletut.xpm DESTINATION .)
install(PROGRAMS packaging/add-to-menu.sh DESTINATION .)
# The sample data, only where the folder has none of the data files yet: a user's own files are
# never replaced by a reinstall.
set(KENO_SAMPLE_FILES KENO.OLD dkulcs10.txt dkulcs9.txt dkulcs8.txt)
# A data file counts whatever the case of its name, as the program finds it so. file(INSTALL) puts
# DESTDIR in front of the destination itself; only the look-up needs it here.
install(CODE "
    set(have FALSE)
    file(GLOB present RELATIVE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*\")
    string(TOLOWER \"\${present}\" present)
    foreach(f ${KENO_SAMPLE_FILES})
        string(TOLOWER \"\${f}\" lower)
        list(FIND present \"\${lower}\" at)
        if(at GREATER -1)
            set(have TRUE)
        endif()
    endforeach()
    if(NOT have)
        foreach(f ${KENO_SAMPLE_FILES} keno.csv)
            file(INSTALL \"${CMAKE_CURRENT_SOURCE_DIR}/examples/\${f}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
        endforeach()
    else()
        message(STATUS \"Data files already in \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}: sample data not installed\")
    endif()
")

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME keno-eletut)
set(CPACK_PACKAGE_VENDOR "Korvanex")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Track record of Keno combinations in a draw history")
set(CPACK_PACKAGE_FILE_NAME keno-eletut-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
