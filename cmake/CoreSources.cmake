# The widget-free core, shared by the program's build and the fuzzing build.
set(KENO_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../textio/numbertext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../textio/textchannel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../textio/charset.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/keyfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/scan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/overview.cpp
)
get_filename_component(KENO_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
