#include "qmsl/effects/effect_registrations.h"

namespace qmsl {
namespace {

constexpr const char* kCopyright = "QRVN sound library";

constexpr QmslEffectRegistration Make(const uint8_t (&id)[16], const char* name)
{
    QmslEffectRegistration record{};
    for (int i = 0; i < 16; ++i)
        record.classId[i] = id[i];
    record.friendlyName = name;
    record.copyright = kCopyright;
    record.majorVersion = 1;
    record.minorVersion = 0;
    record.flags = kEffectRegistrationFlags;
    record.minInputBuffers = 1;
    record.maxInputBuffers = 1;
    record.minOutputBuffers = 1;
    record.maxOutputBuffers = 1;
    return record;
}

// Class ids in their textual byte order.
constexpr uint8_t kLevelMeterId[16] = {0xD5, 0x2D, 0x67, 0x8F, 0x85, 0x27, 0x45, 0xAD,
                                       0xBF, 0x07, 0xB1, 0x30, 0x41, 0x5F, 0x9B, 0xE9};
constexpr uint8_t kSimpleLimiterId[16] = {0xFE, 0x56, 0x1A, 0xEB, 0xEA, 0x62, 0x4D, 0xB3,
                                          0xB9, 0x88, 0x8A, 0x28, 0xF2, 0x3D, 0x98, 0xC8};
constexpr uint8_t kEqualizerId[16] = {0xC5, 0x6D, 0x1C, 0xBC, 0xE8, 0x51, 0x4D, 0x6A,
                                      0xA5, 0xFB, 0x19, 0x6C, 0x6C, 0xBB, 0x5D, 0xF1};
constexpr uint8_t kLevelDetectorId[16] = {0x74, 0xE9, 0x0E, 0x8C, 0xCA, 0x4A, 0x4C, 0x22,
                                          0x95, 0x22, 0x74, 0x72, 0x45, 0x5A, 0x12, 0xD0};
constexpr uint8_t kSilencerId[16] = {0x17, 0x40, 0x4E, 0xB9, 0x6D, 0xFB, 0x4E, 0x36,
                                     0x8D, 0x58, 0x96, 0x80, 0xA1, 0x72, 0xA0, 0x47};
constexpr uint8_t kBiquadFilterId[16] = {0x0A, 0xEC, 0x0F, 0x5D, 0xC3, 0x38, 0x44, 0x89,
                                         0xA1, 0x95, 0x1A, 0x78, 0x26, 0xB3, 0x9E, 0x3F};

}  // namespace

const QmslEffectRegistration kLevelMeterRegistration = Make(kLevelMeterId, "QmslLevelMeterAPO");
const QmslEffectRegistration kSimpleLimiterRegistration =
    Make(kSimpleLimiterId, "QmslSimpleLimiterAPO");
const QmslEffectRegistration kParametricEqualizerRegistration =
    Make(kEqualizerId, "QmslParametricEqualizerAPO");
const QmslEffectRegistration kLevelDetectorRegistration =
    Make(kLevelDetectorId, "QmslLevelDetectorAPO");
const QmslEffectRegistration kSilencerRegistration = Make(kSilencerId, "QmslSilencerAPO");
const QmslEffectRegistration kBiquadFilterRegistration =
    Make(kBiquadFilterId, "QmslBiquadFilterAPO");

}  // namespace qmsl
