# What a Windows program of Qt needs beside it: Qt's libraries and plugins, and the runtime of the
# posix mingw-w64 compiler. Qt 6.4 has no windeployqt in qtbase, so they are laid out here.
get_filename_component(KENO_QT_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE KENO_LIBSTDCXX OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                OUTPUT_VARIABLE KENO_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(KENO_WINPTHREAD libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
set(KENO_RUNTIME_DLLS ${KENO_LIBSTDCXX} ${KENO_LIBGCC} ${KENO_WINPTHREAD})
set(KENO_QT_DLLS ${KENO_QT_PREFIX}/bin/Qt6Core.dll ${KENO_QT_PREFIX}/bin/Qt6Gui.dll ${KENO_QT_PREFIX}/bin/Qt6Widgets.dll
    ${KENO_QT_PREFIX}/bin/Qt6Network.dll)
# Letöltés's TLS: Qt's Schannel backend, which uses Windows' own TLS and certificate store.
set(KENO_QT_TLS ${KENO_QT_PREFIX}/plugins/tls/qschannelbackend.dll)
if(NOT EXISTS ${KENO_QT_TLS})
    message(FATAL_ERROR "${KENO_QT_TLS} not found: the Qt for Windows was built without its Schannel backend")
endif()

# Qt's Hungarian texts, from Debian's qt6-translations-l10n: the file does not depend on the platform.
find_file(KENO_QTBASE_HU qtbase_hu.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT KENO_QTBASE_HU)
    message(FATAL_ERROR "qtbase_hu.qm not found in /usr/share/qt6/translations: install qt6-translations-l10n")
endif()

# keno_windows_runtime(DIR [TEST]): the libraries and plugins into DIR, Qt Test's too with TEST.
function(keno_windows_runtime dir)
    set(dlls ${KENO_RUNTIME_DLLS} ${KENO_QT_DLLS})
    if(ARGN)
        list(APPEND dlls ${KENO_QT_PREFIX}/bin/Qt6Test.dll)
    endif()
    file(COPY ${dlls} DESTINATION ${dir})
    file(COPY ${KENO_QT_PREFIX}/plugins/platforms/qwindows.dll ${KENO_QT_PREFIX}/plugins/platforms/qoffscreen.dll
         DESTINATION ${dir}/platforms)
    file(COPY ${KENO_QT_PREFIX}/plugins/styles/qwindowsvistastyle.dll DESTINATION ${dir}/styles)
    file(COPY ${KENO_QT_TLS} DESTINATION ${dir}/tls)
    file(COPY ${KENO_QTBASE_HU} DESTINATION ${dir}/translations)
endfunction()

keno_windows_runtime(${CMAKE_BINARY_DIR})
