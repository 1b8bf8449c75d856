// The limit of the command line's run: a bare loop over a script's text on
// the SQLite acctmgr links, set up as acctmgr sets it up, as a program of
// its own as acctmgr is: sqlite3_prepare_v2 at each tail, step, finalize.
//   bare_loop DATABASE SCRIPT
#include "EngineSettings.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_loop DATABASE SCRIPT\n");
        return 2;
    }
    // The whole file in one read, as acctmgr reads a script.
    std::ifstream in(argv[2], std::ios::binary);
    std::string text(static_cast<size_t>(std::filesystem::file_size(argv[2])), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (!in) {
        std::fprintf(stderr, "bare_loop: cannot read %s\n", argv[2]);
        return 1;
    }
    ApplyEngineSettings();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare_loop: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    int status = 0;
    for (const char* rest = text.c_str(); *rest;) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, rest, -1, &stmt, &rest) != SQLITE_OK) {
            status = 1;
            break;
        }
        if (!stmt)
            break;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
        }
        if (sqlite3_finalize(stmt) != SQLITE_OK) {
            status = 1;
            break;
        }
    }
    if (status != 0)
        std::fprintf(stderr, "bare_loop: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return status;
}
