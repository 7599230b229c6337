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
install(FILES examples/KENO.OLD examples/dkulcs10.txt examples/dkulcs9.txt examples/dkulcs8.txt examples/keno.csv
        DESTINATION minta)

# The notes with CR LF line ends, as Notepad shows them.
foreach(note README.txt OLVASSEL.txt)
    file(READ ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${note} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${CMAKE_BINARY_DIR}/notes/${note} "${text}")
    install(FILES ${CMAKE_BINARY_DIR}/notes/${note} DESTINATION .)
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

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME keno-eletut)
set(CPACK_PACKAGE_VENDOR "Korvanex")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Track record of Keno combinations in a draw history")
set(CPACK_PACKAGE_FILE_NAME keno-eletut-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
