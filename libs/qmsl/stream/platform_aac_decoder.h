// The factory of the platform's AAC decoders (host/audio's, on FFmpeg)
// behind IAacDecoder: the game installs it at start-up with
// SetAacDecoderFactory, so that QMAC streams decode.
#pragma once

#include "qmsl/stream/aac_decoder.h"

namespace qmsl {

AacDecoderFactory PlatformAacDecoderFactory();

}  // namespace qmsl
