// Sound of the template game: the sound-effect banks (the resident ones and
// those of the mission's zone and characters) and the voice packs.
#include <cstdint>
#include <string_view>
#include <vector>

#include "support/content/template_content.h"
#include "support/content/world/template_items.h"
#include "support/content/story/template_voices.h"
#include "support/sound/audio_writer.h"
#include "support/sound/voice_pack_writer.h"

namespace testsupport {
// Named: the content's sources share one unity unit.
namespace sound_files {

// A sound id is its bank's number times 128 plus its cue: the resident
// banks and the characters' banks hold a short cue at every one of their
// 128 places, so that every id the game asks of them (menus, the Finder,
// doors, steps, the characters' sounds) starts a sound.
constexpr const char* kSoundEffectBanks[] = {"sound/se/system.sed", "sound/se/game.sed", "sound/se/foot.sed",
                                             "sound/se/sys.sed", "sound/se/wp_camera0.sed"};
constexpr uint32_t kCuesPerBank = 128;
constexpr uint32_t kSoundCueFrames = 64;
constexpr int16_t kCueLevel = 100;
// KAGOME's bank: its cue 0 is the ambient loop the sound starts on every
// character of its types, an endless loop (which a positional start lets
// through at once and which stops when its character goes).
constexpr const char kKagomeBank[] = "sound/se/chr_btl_G_KAG_A.sed";
constexpr uint32_t kAmbientLoopFrames = 4800;
constexpr uint32_t kAmbientTonePeriod = 120;
constexpr uint16_t kCueLoops = 0x0001;     // the cue: an endless loop
constexpr uint8_t kElementLoops = 0x01;   // its wave: played from its loop start again
// The zone's bank: two tones, the sound layout's source (cue 0) and its
// zone's ambient sound (cue 1), template_zone_sound.cpp.
constexpr const char kZoneBank[] = "sound/se/st_BOCHI_00.sed";
constexpr uint32_t kZoneCues = 2;
constexpr uint32_t kZoneCueFrames = 480;
constexpr uint32_t kZoneCueTonePeriod = 96;
constexpr int16_t kToneLevel = 3000;

std::vector<uint8_t> BankFile(const BankSpec& bank)
{
    return BuildSedFile(BuildWaveBank(bank)).bytes;
}

// Every place of the bank holds a short cue.
BankSpec FullBank()
{
    BankSpec bank;
    BankCueSpec cue;
    cue.elements = {PcmElement(kSoundCueFrames, kCueLevel)};
    bank.cues.assign(kCuesPerBank, cue);
    return bank;
}

BankCueSpec ToneCue(uint32_t frames, uint32_t period)
{
    BankCueSpec cue;
    BankElementSpec element;
    element.data = Pcm16Bytes(ToneSamples(frames, period, kToneLevel));
    cue.elements = {element};
    return cue;
}

std::vector<uint8_t> ZoneBank()
{
    BankSpec bank;
    for (uint32_t n = 0; n < kZoneCues; ++n)
        bank.cues.push_back(ToneCue(kZoneCueFrames, kZoneCueTonePeriod * (n + 1)));
    return BankFile(bank);
}

std::vector<uint8_t> KagomeBank()
{
    BankSpec bank = FullBank();
    bank.cues[0] = ToneCue(kAmbientLoopFrames, kAmbientTonePeriod);
    bank.cues[0].flags = kCueLoops;
    bank.cues[0].elements[0].flags = kElementLoops;
    return BankFile(bank);
}

// The voice packs: the common pack's lines are voices 0.., the event
// pack's 1000.. (template_voices.h); each line lasts as long as the voice
// it stands for, so that the character who speaks it is seen talking.
VoicePackSpec VoicePack(uint32_t lines, uint32_t frames)
{
    VoicePackSpec voices;
    for (uint32_t n = 0; n < lines; ++n)
        voices.lines.push_back(VoicePackLine{VoiceLine(frames, kCueLevel)});
    return voices;
}

}  // namespace sound_files

void TemplateContent::WriteSoundBanks()
{
    using namespace sound_files;
    const std::vector<uint8_t> full = BankFile(FullBank());
    for (const char* path : kSoundEffectBanks)
        Write(path, full);
    for (const char* path : template_files::kSoundBanks) {
        if (std::string_view(path) == kZoneBank)
            Write(path, ZoneBank());
        else if (std::string_view(path) == kKagomeBank)
            Write(path, KagomeBank());
        else
            Write(path, full);
    }
    Write("sound/voice/VC_COMMON.vcpk",
          BuildVoicePack(VoicePack(template_voices::kCommonLines, template_voices::kLineFrames)));
    Write("sound/voice/VC_EVENT.vcpk",
          BuildVoicePack(VoicePack(template_voices::kEventLines, template_voices::kLineFrames)));
}

}  // namespace testsupport
