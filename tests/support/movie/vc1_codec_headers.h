// Codec headers of the WMV 9 and VC-1 streams that FFmpeg cannot encode, set
// bit by bit, for tests of how the decoders are set up from a stream's
// format.
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

// The 4-byte header of a WMV 9 main-profile stream; `reserved` sets the bit
// that must be 0.
std::vector<uint8_t> Wmv9Header(bool reserved);

// A VC-1 advanced-profile sequence header for 160 x 90, with its entry
// point when asked.
std::vector<uint8_t> Vc1Header(bool entryPoint);

}  // namespace testsupport
