# The program for Windows as one folder and a zip a player unzips and runs: the program, the
# libraries it needs (stripped), the sample in minta/, the notes with Windows line ends, and Qt's
# licence texts with where its source came from.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX ${CMAKE_BINARY_DIR}/portable/keno-eletut CACHE PATH "Folder to lay the program out in" FORCE)
endif()
install(TARGETS keno-eletut RUNTIME DESTINATION .)
install(FILES ${KENO_RUNTIME_DLLS} ${KENO_QT_DLLS} DESTINATION .)
install(FILES ${KENO_QT_PREFIX}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${KENO_QT_PREFIX}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)
install(FILES ${KENO_QT_TLS} DESTINATION tls)
install(FILES examples/KENO.OLD examples/dkulcs10.txt examples/dkulcs9.txt examples/dkulcs8.txt examples/keno.csv
        DESTINATION minta)

# Qt's own texts in Hungarian (Debian's file; the same on every platform), where the program looks.
install(FILES ${KENO_QTBASE_HU} DESTINATION translations)
if(EXISTS /usr/share/doc/qt6-translations-l10n/copyright)
    install(FILES /usr/share/doc/qt6-translations-l10n/copyright DESTINATION licenses/qt-translations)
endif()

# The notes with CR LF line ends, as Notepad shows them. The marker of a portable folder goes into
# the zip alone (the component "marker"): the setup's program keeps its data in the documents folder.
foreach(note README.txt OLVASSEL.txt hordozhato.txt)
    file(READ ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${note} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${CMAKE_BINARY_DIR}/notes/${note} "${text}")
    if(note STREQUAL "hordozhato.txt")
        install(FILES ${CMAKE_BINARY_DIR}/notes/${note} DESTINATION . COMPONENT marker)
    else()
        install(FILES ${CMAKE_BINARY_DIR}/notes/${note} DESTINATION .)
    endif()
endforeach()
file(GLOB KENO_QT_LICENSES ${KENO_QT_PREFIX}/licenses/*)
install(FILES ${KENO_QT_LICENSES} DESTINATION licenses/qt)

# Every library laid out is stripped of its symbols.
find_program(KENO_STRIP NAMES x86_64-w64-mingw32-strip)
install(CODE "
    file(GLOB_RECURSE libs \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.exe\")
    foreach(lib \${libs})
        execute_process(COMMAND ${KENO_STRIP} --strip-unneeded \"\${lib}\")
    endforeach()
")

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME keno-eletut)
set(CPACK_PACKAGE_VENDOR "Korvanex")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Track record of Keno combinations in a draw history")
set(CPACK_PACKAGE_FILE_NAME keno-eletut-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)

# The setup: CPack's NSIS generator with the project's own script (packaging/windows/
# NSIS.template.in: for the current user, in Hungarian), run by Debian's makensis.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Keno életút")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY keno-eletut)
set(CPACK_NSIS_DISPLAY_NAME "Keno életút")
set(CPACK_NSIS_PACKAGE_NAME "Keno életút ${PROJECT_VERSION}")
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_SOURCE_DIR}/app/icons/keno-eletut.ico)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/CPackPerGenerator.cmake)
set(CPACK_KENO_BINARY_DIR ${CMAKE_BINARY_DIR})
include(CPack)
