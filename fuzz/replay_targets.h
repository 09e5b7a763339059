// The fuzz targets the replay program holds, by name (the part of
// fuzz/<name>_fuzz.cpp before _fuzz).
#pragma once

#include <cstddef>
#include <cstdint>

struct ReplayTarget {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

extern const ReplayTarget kReplayTargets[];
extern const size_t kReplayTargetCount;
