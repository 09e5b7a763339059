// The fuzz targets' check of a promise the reader makes: a broken one stops
// the run, and libFuzzer keeps the input that broke it.
#pragma once
#include <cstdlib>

namespace fuzz {

inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace fuzz
