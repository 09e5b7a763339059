// Sound of the template game.
#include <cstdint>
#include <vector>

#include "support/content/template_content.h"
#include "support/sound/audio_writer.h"
#include "support/sound/voice_pack_writer.h"

namespace testsupport {
namespace {

// The resident sound-effect banks, one short cue each.
constexpr const char* kSoundEffectBanks[] = {"sound/se/system.sed", "sound/se/game.sed", "sound/se/foot.sed",
                                             "sound/se/sys.sed", "sound/se/wp_camera0.sed"};
constexpr uint32_t kSoundCueFrames = 64;
constexpr int16_t kCueLevel = 100;
constexpr const char* kVoicePacks[] = {"sound/voice/VC_COMMON.vcpk", "sound/voice/VC_EVENT.vcpk"};
constexpr uint32_t kVoiceFrames = 32;

}  // namespace

void TemplateContent::WriteSoundBanks()
{
    BankSpec bank;
    BankCueSpec cue;
    cue.elements = {PcmElement(kSoundCueFrames, kCueLevel)};
    bank.cues.push_back(cue);
    const std::vector<uint8_t> file = BuildSedFile(BuildWaveBank(bank)).bytes;
    for (const char* path : kSoundEffectBanks)
        Write(path, file);
    VoicePackSpec voices;
    voices.lines.push_back(VoicePackLine{VoiceLine(kVoiceFrames, kCueLevel)});
    for (const char* path : kVoicePacks)
        Write(path, BuildVoicePack(voices));
}

}  // namespace testsupport
