# SQLite for every tree, native and Windows: the amalgamation that
# scripts/fetch-sqlite makes from Debian's source package (at the version of
# the machine's own libsqlite3-0), compiled with the one list of options in
# scripts/sqlite-options, so that the same SQL behaves the same in both
# programs. Defines SQLite::SQLite3 and ACCTMGR_SQLITE_VERSION.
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
get_filename_component(_sqlite_options_file ${CMAKE_CURRENT_LIST_DIR}/../scripts/sqlite-options ABSOLUTE)
file(STRINGS ${_sqlite_options_file} _sqlite_options REGEX "^-D")
add_library(sqlite3 STATIC ${ACCTMGR_SQLITE_SOURCE}/sqlite3.c)
target_include_directories(sqlite3 SYSTEM PUBLIC ${ACCTMGR_SQLITE_INCLUDE})
# Third-party code, optimised in every tree and never instrumented: the
# directory's sanitizer and fuzzer flags are replaced here, not added to, so
# that tests and benchmarks run the engine at the speed users get.
# Functions start on a 64-byte line: where a loop happened to cross one, the
# engine's conversion of a REAL to text (a digit at a time, in x87 long
# double) ran seven times slower after an unrelated change moved it.
set_property(TARGET sqlite3 PROPERTY COMPILE_OPTIONS ${_sqlite_options} -O2 -falign-functions=64 -w)
if(WIN32)
    # Reads and writes at a position set by SetFilePointerEx, not by an
    # OVERLAPPED offset: under Wine each OVERLAPPED call is a trip to the wine
    # server (docs/wine-notes.md). Changes nothing SQL does.
    target_compile_definitions(sqlite3 PRIVATE SQLITE_WIN32_NO_OVERLAPPED)
else()
    # What SQLite's configure looks for, found here as Debian's build found
    # it: without HAVE_USLEEP a busy wait sleeps in whole seconds, without
    # HAVE_PREAD every read is an lseek and a read.
    include(CheckFunctionExists)
    include(CheckIncludeFile)
    set(_sqlite_found "")
    foreach(_header sys/types.h stdlib.h stdint.h inttypes.h malloc.h)
        string(MAKE_C_IDENTIFIER "HAVE_${_header}" _var)
        string(TOUPPER "${_var}" _var)
        check_include_file(${_header} ${_var})
        if(${_var})
            list(APPEND _sqlite_found ${_var}=1)
        endif()
    endforeach()
    foreach(_function fdatasync gmtime_r isnan localtime_r localtime_s malloc_usable_size
                      strchrnul usleep utime pread pread64 pwrite pwrite64)
        string(TOUPPER "HAVE_${_function}" _var)
        check_function_exists(${_function} ${_var})
        if(${_var})
            list(APPEND _sqlite_found ${_var}=1)
        endif()
    endforeach()
    target_compile_definitions(sqlite3 PRIVATE ${_sqlite_found})
    find_package(Threads REQUIRED)
    target_link_libraries(sqlite3 PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
endif()
add_library(SQLite::SQLite3 ALIAS sqlite3)

file(STRINGS ${ACCTMGR_SQLITE_INCLUDE}/sqlite3.h _sqlite_version_line
     REGEX "^#define SQLITE_VERSION ")
string(REGEX MATCH "\"[0-9.]+\"" ACCTMGR_SQLITE_VERSION "${_sqlite_version_line}")
string(REPLACE "\"" "" ACCTMGR_SQLITE_VERSION "${ACCTMGR_SQLITE_VERSION}")
