// Conversion of the library's reverb settings (I3DL2 units) into the
// platform reverb's parameter record.
#pragma once
#include "host/audio/reverb.h"
#include "qmsl/engine/engine_types.h"

namespace qmsl {

// The settings the engine starts with: a reverb that is all but silent.
QmslReverbSettings DefaultReverbSettings();

void ConvertReverbSettings(const QmslReverbSettings& settings, host::audio::ReverbParameters* out);

}  // namespace qmsl
