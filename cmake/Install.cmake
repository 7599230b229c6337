# The portable folder and its archive, and the Debian package.
# The portable folder finds its files beside itself (the marker hordozhato.txt says so). By default
# `cmake --install` lays that folder out inside the build tree rather than in the system.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX ${CMAKE_BINARY_DIR}/portable/keno-eletut CACHE PATH "Folder to lay the program out in" FORCE)
endif()
install(TARGETS keno-eletut RUNTIME DESTINATION .)
install(FILES packaging/keno-eletut.desktop packaging/README.txt packaging/OLVASSEL.txt packaging/hordozhato.txt
              app/icons/keno-eletut.xpm DESTINATION .)
install(PROGRAMS packaging/add-to-menu.sh DESTINATION .)
# The sample data goes into minta/, never beside the program: a new version unpacked over an old
# folder must not replace a player's own history and keys. The program copies the sample beside
# itself at start-up while none of the data files is there.
set(KENO_SAMPLE_FILES examples/KENO.OLD examples/dkulcs10.txt examples/dkulcs9.txt examples/dkulcs8.txt examples/keno.csv)
install(FILES ${KENO_SAMPLE_FILES} DESTINATION minta)

# The Debian package's layout, as the component "system", which only the DEB generator installs:
# the program in /usr/bin, the sample in /usr/share/keno-eletut/minta (the program finds it from
# bin/ as ../share/keno-eletut/minta), no marker, so the data go to the user's documents folder.
install(TARGETS keno-eletut RUNTIME DESTINATION bin COMPONENT system EXCLUDE_FROM_ALL)
install(FILES packaging/keno-eletut.desktop DESTINATION share/applications COMPONENT system EXCLUDE_FROM_ALL)
install(FILES packaging/keno-eletut-32.png DESTINATION share/icons/hicolor/32x32/apps RENAME keno-eletut.png
        COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${KENO_SAMPLE_FILES} DESTINATION share/keno-eletut/minta COMPONENT system EXCLUDE_FROM_ALL)
# Debian wants the changelog and the manual page compressed, without a time stamp.
foreach(gz packaging/debian/changelog packaging/debian/keno-eletut.1 packaging/debian/keno-eletut.hu.1)
    get_filename_component(name ${gz} NAME)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/${name}.gz
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
                       COMMAND gzip -9nc ${CMAKE_CURRENT_SOURCE_DIR}/${gz} > ${CMAKE_BINARY_DIR}/debian/${name}.gz
                       DEPENDS ${gz} VERBATIM)
    list(APPEND KENO_DEBIAN_GZ ${CMAKE_BINARY_DIR}/debian/${name}.gz)
endforeach()
add_custom_target(keno-debian-files ALL DEPENDS ${KENO_DEBIAN_GZ})
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz packaging/debian/copyright packaging/README.txt packaging/OLVASSEL.txt
        DESTINATION share/doc/keno-eletut COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/debian/keno-eletut.1.gz DESTINATION share/man/man1 COMPONENT system EXCLUDE_FROM_ALL)
# The manual page in Hungarian, where man finds it for a Hungarian locale.
install(FILES ${CMAKE_BINARY_DIR}/debian/keno-eletut.hu.1.gz DESTINATION share/man/hu/man1 RENAME keno-eletut.1.gz
        COMPONENT system EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR TGZ DEB)
set(CPACK_PACKAGE_NAME keno-eletut)
set(CPACK_PACKAGE_VENDOR "Korvanex")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Track record of Keno combinations in a draw history")
set(CPACK_PACKAGE_FILE_NAME keno-eletut-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)

set(CPACK_DEBIAN_FILE_NAME keno-eletut_${PROJECT_VERSION}_amd64.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Korvanex <keno-eletut@korvanex.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "For a chosen Keno combination of 10, 9 or 8 numbers the program shows in
which past draws all of its numbers were drawn, how many draws lie between
those hits, how many hits there were and how many draws have passed since
the last one. Its window and messages are in Hungarian. The player's files
lie in the folder Keno életút of the documents folder.")
# The libraries from dpkg-shlibdeps; the platform plugin and Qt's Hungarian texts are loaded at run
# time, so no library names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/CPackPerGenerator.cmake)
set(CPACK_KENO_BINARY_DIR ${CMAKE_BINARY_DIR})
include(CPack)
