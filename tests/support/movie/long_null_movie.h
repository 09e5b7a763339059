// A movie source that lasts far longer than any test (the null reader's
// frames for an hour), for tests that need a movie still playing when they
// act: install it with host::media::SetSourceReaderFactory.
//
// Header-only.
#pragma once
#include <cstdint>
#include <memory>

#include "host/media/source_reader.h"

namespace testsupport {

inline std::unique_ptr<host::media::SourceReader> MakeLongNullMovie(host::media::ByteStream*)
{
    constexpr int64_t kHour = int64_t{36000} * 1000 * 1000;  // 100 ns units
    return host::media::CreateNullSourceReaderFor(kHour);
}

}  // namespace testsupport
