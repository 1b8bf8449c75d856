# SQLite and GoogleTest for both builds.
#
# SQLite: natively Debian's libsqlite3-dev; for Windows the amalgamation that
# scripts/fetch-sqlite makes from Debian's source package of the same version.
if(WIN32)
    set(ACCTMGR_SQLITE_DIR "" CACHE PATH "Folder holding sqlite3.c and sqlite3.h")
    if(NOT EXISTS "${ACCTMGR_SQLITE_DIR}/sqlite3.c")
        message(FATAL_ERROR "ACCTMGR_SQLITE_DIR must hold sqlite3.c (scripts/fetch-sqlite makes it)")
    endif()
    file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/sqlite-options _sqlite_options REGEX "^-D")
    add_library(sqlite3 STATIC ${ACCTMGR_SQLITE_DIR}/sqlite3.c)
    target_include_directories(sqlite3 SYSTEM PUBLIC ${ACCTMGR_SQLITE_DIR})
    target_compile_options(sqlite3 PRIVATE ${_sqlite_options} -O2 -w)
    add_library(SQLite::SQLite3 ALIAS sqlite3)
else()
    find_package(SQLite3 REQUIRED)
endif()

# The version both builds must share is the native libsqlite3-dev's (the
# Windows build reads the build machine's header too); the tests compare the
# engine each program runs with it.
file(STRINGS /usr/include/sqlite3.h _sqlite_version_line REGEX "^#define SQLITE_VERSION ")
string(REGEX MATCH "\"[0-9.]+\"" ACCTMGR_SQLITE_VERSION "${_sqlite_version_line}")
string(REPLACE "\"" "" ACCTMGR_SQLITE_VERSION "${ACCTMGR_SQLITE_VERSION}")

# GoogleTest from Debian's googletest source package, built in each tree.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
