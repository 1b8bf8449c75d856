// The texts of long work's progress, as both front ends show them (UTF-8).
#pragma once

#include "AccountVerifier.h"

#include <cstdint>
#include <string>

// "正在执行第 N 条语句，共 M 条".
std::string StatementProgressText(size_t number, size_t total);

// "补齐月份 N/M" while the months are walked, "重算月份 N/M" while they are
// recomputed.
std::string VerifyProgressText(VerifyStage stage, std::int64_t number, std::int64_t total);
