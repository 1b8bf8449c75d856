# SQLite and GoogleTest for both builds, each looked for where it must be,
# with what to do when it is missing.
#
# SQLite: natively Debian's libsqlite3-dev; for Windows the amalgamation that
# scripts/fetch-sqlite makes from Debian's source package of the same version.

# The build machine's own header, in every tree: the native code builds
# against it, and its version is the one both builds must share (the tests
# compare the engine each program runs with it).
find_path(ACCTMGR_NATIVE_SQLITE_INCLUDE sqlite3.h PATHS /usr/include
          NO_CACHE NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT ACCTMGR_NATIVE_SQLITE_INCLUDE)
    message(FATAL_ERROR "sqlite3.h is not in /usr/include: install Debian's libsqlite3-dev "
                        "(scripts/setup installs what the trees need)")
endif()

if(WIN32)
    set(ACCTMGR_SQLITE_DIR "" CACHE PATH "Folder holding sqlite3.c and sqlite3.h")
    find_path(ACCTMGR_SQLITE_SOURCE sqlite3.c PATHS "${ACCTMGR_SQLITE_DIR}"
              NO_CACHE NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    find_path(ACCTMGR_SQLITE_INCLUDE sqlite3.h PATHS "${ACCTMGR_SQLITE_DIR}"
              NO_CACHE NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ACCTMGR_SQLITE_SOURCE OR NOT ACCTMGR_SQLITE_INCLUDE)
        message(FATAL_ERROR "ACCTMGR_SQLITE_DIR (\"${ACCTMGR_SQLITE_DIR}\") must hold SQLite's "
                            "amalgamation, sqlite3.c and sqlite3.h: scripts/fetch-sqlite DIR makes "
                            "them (scripts/build runs it for $ACCTMGR_BUILD/sqlite)")
    endif()
    file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/sqlite-options _sqlite_options REGEX "^-D")
    add_library(sqlite3 STATIC ${ACCTMGR_SQLITE_SOURCE}/sqlite3.c)
    target_include_directories(sqlite3 SYSTEM PUBLIC ${ACCTMGR_SQLITE_INCLUDE})
    target_compile_options(sqlite3 PRIVATE ${_sqlite_options} -O2 -w)
    add_library(SQLite::SQLite3 ALIAS sqlite3)
else()
    find_package(SQLite3 REQUIRED)
endif()

file(STRINGS ${ACCTMGR_NATIVE_SQLITE_INCLUDE}/sqlite3.h _sqlite_version_line
     REGEX "^#define SQLITE_VERSION ")
string(REGEX MATCH "\"[0-9.]+\"" ACCTMGR_SQLITE_VERSION "${_sqlite_version_line}")
string(REPLACE "\"" "" ACCTMGR_SQLITE_VERSION "${ACCTMGR_SQLITE_VERSION}")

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
