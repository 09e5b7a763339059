// The registration records of the library's six effects.
#pragma once
#include "qmsl/effects/effect_base.h"

namespace qmsl {

extern const QmslEffectRegistration kLevelMeterRegistration;
extern const QmslEffectRegistration kSimpleLimiterRegistration;
extern const QmslEffectRegistration kParametricEqualizerRegistration;
extern const QmslEffectRegistration kLevelDetectorRegistration;
extern const QmslEffectRegistration kSilencerRegistration;
extern const QmslEffectRegistration kBiquadFilterRegistration;

}  // namespace qmsl
