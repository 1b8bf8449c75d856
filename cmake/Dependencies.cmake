# SQLite and GoogleTest for both builds, each looked for where it must be,
# with what to do when it is missing.

include(${CMAKE_CURRENT_LIST_DIR}/Sqlite.cmake)

# GoogleTest from Debian's googletest source package, built in each tree.
find_path(ACCTMGR_GOOGLETEST_SOURCE googletest/include/gtest/gtest.h PATHS /usr/src/googletest
          NO_CACHE NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT ACCTMGR_GOOGLETEST_SOURCE)
    message(FATAL_ERROR "GoogleTest's source is not in /usr/src/googletest: install Debian's "
                        "googletest (scripts/setup installs what the trees need)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${ACCTMGR_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
