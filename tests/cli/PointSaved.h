// The line a changing command adds on standard error when it saved a
// restore point ("已保存还原点 HH:MM:SS"), left out where a test reads
// what else the command said: its time is the clock's.
#pragma once

#include <string>

inline std::string WithoutPointSaved(std::string err)
{
    const std::string said = "已保存还原点 ";
    for (size_t at = err.find(said); at != std::string::npos; at = err.find(said, at)) {
        const size_t end = err.find('\n', at);
        err.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }
    return err;
}
