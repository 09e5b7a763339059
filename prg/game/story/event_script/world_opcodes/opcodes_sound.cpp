// The sound rows (154-157, 192, 193, 206-208, 336-360).
#include "game/story/event_script/world_opcodes/opcodes_sound.h"

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "game/player/player_object.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/selected_objects.h"
#include "item/item_object.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "sound/bgm/bgm_control.h"
#include "sound/bgm/bgm_play_param.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/sound_layout_manager.h"
#include "sound/voice/voice_control.h"
#include "sound/voice/voice_system.h"

namespace Game::Story::EventScript {
namespace {

// Where a positional sound is placed: at the position record, or there
// moved by the player character's translation (the record alone without
// a player).
enum class SoundPlace { AtRecord, NearPlayer };

// How a 3D request's distances are set.
struct SoundShape {
    bool equalDistances = false;  // the second distance = the first
    bool follow = false;          // the follow mark
};

Math::Vector4 PlacedPosition(SoundPlace place)
{
    Math::Vector4 position = GetScriptTransform().position;
    if (place == SoundPlace::NearPlayer) {
        if (const Character::CharacterObject* player = Player::GetPlayerCharacter()) {
            const Math::Vector4& t = player->GetWorldMatrix().r[3];
            position.x += t.x;
            position.y += t.y;
            position.z += t.z;
        }
    }
    return position;
}

// The largest float a uint32_t holds: fade times from scripts are capped
// there (and negative ones are 0), so the conversion stays defined.
constexpr float kMaxFadeMs = 4294967040.0f;

uint32_t ClampedFadeMs(float ms)
{
    return static_cast<uint32_t>(ms > kMaxFadeMs ? kMaxFadeMs : (ms > 0.0f ? ms : 0.0f));
}

// A fade of `ticks` in milliseconds (ticks / 30 x 1000).
uint32_t FadeMs(int32_t ticks) { return ClampedFadeMs(TicksToMilliseconds(ticks)); }

// --- music ---

uint32_t PlayBgm(ScriptThread* thread)
{
    Sound::BgmPlayParam param;
    param.Init();
    Sound::GameSoundManager::GetBgmControl().Play(thread->GetOperand(1), param);
    return kResultAdvance;
}

uint32_t StopBgm(ScriptThread* thread)
{
    Sound::GameSoundManager::GetBgmControl().Stop(static_cast<float>(thread->GetOperand(1)));
    return kResultAdvance;
}

// --- sound effects ---

void PlaySe2D(int32_t id, float gain, bool gainSet, uint32_t extraFlags, int32_t key1, int32_t key2)
{
    Sound::SePlayParam param;
    param.Init();
    if (gainSet)
        param.volume = gain;
    param.flags |= extraFlags;
    Sound::GameSoundManager::GetSeManager().PlaySe(id, param, key1, key2);
}

void PlaySeAt(int32_t id, const Math::Vector4& position, SoundShape shape, float gain, bool gainSet,
              int32_t key1, int32_t key2)
{
    Sound::SePlayParam3D param;
    param.Init();
    param.position = position;
    if (gainSet)
        param.volume = gain;
    if (shape.equalDistances)
        param.maxDistance = param.minDistance;
    if (shape.follow)
        param.useDistances = 1;
    Sound::GameSoundManager::GetSeManager().PlaySe3D(id, param, key1, key2);
}

uint32_t ScriptPlaySe(ScriptThread* thread)
{
    PlaySe2D(thread->GetOperand(1), 1.0f, false, 0, 0, 0);
    return kResultAdvance;
}

uint32_t ScriptPlaySeAt(ScriptThread* thread)
{
    if (!LoadScriptTransform(thread->GetOperand(2)))
        return kResultRetryLoad;
    PlaySeAt(thread->GetOperand(1), PlacedPosition(SoundPlace::AtRecord), {}, 1.0f, false, 0, 0);
    return kResultAdvance;
}

uint32_t PlaySeKeyed(ScriptThread* thread)
{
    const int32_t id = thread->GetOperand(1);
    PlaySe2D(id, 1.0f, false, 0, kScriptSoundKey, id);
    return kResultAdvance;
}

uint32_t PlaySeGain(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const int32_t id = operands.Int(1);
    const uint32_t flags = operands.Flag(3) ? Sound::kSeDetectorOutput : 0u;
    PlaySe2D(id, operands.Gain(2), operands.Int(2) >= 0, flags, kScriptSoundKey, id);
    return kResultAdvance;
}

// 337-339, 341-343: a keyed 3D SE at a position record; `gainOperand` 0
// keeps the default gain.
template <SoundPlace kPlace, bool kEqual, bool kFollow, int32_t kGainOperand>
uint32_t PlaySePositioned(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    if (!LoadScriptTransform(operands.Int(2)))
        return kResultRetryLoad;
    const int32_t id = operands.Int(1);
    const float gain = kGainOperand != 0 ? operands.Gain(kGainOperand) : 1.0f;
    PlaySeAt(id, PlacedPosition(kPlace), SoundShape{kEqual, kFollow}, gain, kGainOperand != 0, kScriptSoundKey,
             id);
    return kResultAdvance;
}

// Plays at the translation of `joint` of the model; a joint the model does
// not have (or no model) plays nothing for that object.
void PlaySeAtJoint(int32_t id, const Graphics::ModelReference& model, int32_t joint, float gain, bool gainSet)
{
    Math::Matrix44 m;
    if (Character::ReadJointMatrix(model, joint, &m))
        PlaySeAt(id, m.r[3], {}, gain, gainSet, kScriptSoundKey, id);
}

uint32_t PlaySeOnSelected(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const int32_t id = operands.Int(1);
    const float gain = operands.Gain(2);
    const bool gainSet = operands.Int(2) >= 0;
    const int32_t joint = operands.Int(3);
    return EachSelectedObject(
        thread,
        [&](Character::CharacterObject& c) { PlaySeAtJoint(id, Character::ModelOf(c), joint, gain, gainSet); },
        [&](Item::ItemObject& item) {
            Graphics::ModelReference model;
            model.allocator = item.model.allocator;
            model.model = item.model.model;
            model.operations = item.model.ops;
            PlaySeAtJoint(id, model, joint, gain, gainSet);
        });
}

uint32_t StopSe(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    Sound::GameSoundManager::GetSeManager().StopSeByKeyPair(kScriptSoundKey, operands.Int(1),
                                                            FadeMs(operands.Int(2)));
    return kResultAdvance;
}

// --- sound layouts and marks ---

template <bool kOn>
uint32_t SwitchSoundLayout(ScriptThread* thread)
{
    Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance();
    layouts->SetCondition(thread->GetOperand(1), kOn);
    layouts->ApplyConditions();
    return kResultAdvance;
}

uint32_t SetSoundLayoutVolume(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const float volume = operands.Fixed(1);
    const uint32_t fadeMs = ClampedFadeMs(operands.Fixed(2) * kTicksToSeconds * 1000.0f);
    Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance();
    layouts->SetSourceFactor(volume, fadeMs, 0);
    layouts->SetStreamFactor(volume, fadeMs, 0);
    // The music follows the layouts' volume through its gain factor.
    Sound::BgmControl& music = Sound::GameSoundManager::GetBgmControl();
    music.SetGainFactor(music.GainFactor(), volume);
    return kResultAdvance;
}

uint32_t SetSoundManagerMode(ScriptThread* thread)
{
    // The script mode is the listener mode: 2 follows the camera, 0 is the default.
    Sound::GameSoundManager* sound = Sound::GameSoundManager::GetInstance();
    if (thread->GetOperand(1) != 0)
        sound->SetListenerCamera();
    else
        sound->SetListenerDefault();
    return kResultAdvance;
}

uint32_t SetSeScriptMark(ScriptThread* thread)
{
    // The story events' duck: while it is set the sound layouts play at the
    // ducked gain.
    Sound::GameSoundManager::GetSeManager().SetDuckFlag0(thread->GetOperand(1) != 0 ? 1 : 0);
    return kResultAdvance;
}

// --- voices ---

void PlayVoice2D(int32_t id, float gain)
{
    Sound::VoicePlayParam param;
    param.Init();
    param.volume = gain;
    Sound::GameSoundManager::GetVoiceControl().Play(id, param, kScriptSoundKey, id);
}

uint32_t PlayVoice(ScriptThread* thread)
{
    PlayVoice2D(thread->GetOperand(1), 1.0f);
    return kResultAdvance;
}

// The voice goes to the channel that already holds its id, else a free one,
// and the channel remembers the id; no channel, or no such line, starts
// nothing.
uint32_t StartVoiceChannel(ScriptThread* thread)
{
    const int32_t id = thread->GetOperand(1);
    Sound::GameSoundManager::GetVoiceControl().Prepare(id, kScriptSoundKey, id);
    return kResultAdvance;
}

uint32_t PlayVoiceGain(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    PlayVoice2D(operands.Int(1), operands.Gain(2));
    return kResultAdvance;
}

// 349, 350, 352-355: a keyed 3D voice at a position record.
template <SoundPlace kPlace, bool kEqual, int32_t kGainOperand>
uint32_t PlayVoicePositioned(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    if (!LoadScriptTransform(operands.Int(2)))
        return kResultRetryLoad;
    const int32_t id = operands.Int(1);
    Sound::VoicePlayParam3D param;
    param.Init();
    const Math::Vector4 position = PlacedPosition(kPlace);
    param.position[0] = position.x;
    param.position[1] = position.y;
    param.position[2] = position.z;
    param.position[3] = position.w;
    if (kGainOperand != 0)
        param.volume = operands.Gain(kGainOperand);
    if (kEqual)
        param.farDistance = param.nearDistance;
    Sound::GameSoundManager::GetVoiceControl().Play3D(id, param, kScriptSoundKey, id);
    return kResultAdvance;
}

uint32_t StopVoice(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    Sound::GameSoundManager::GetVoiceControl().StopByKeyPair(kScriptSoundKey, operands.Int(1),
                                                             FadeMs(operands.Int(2)));
    return kResultAdvance;
}

// --- subtitles ---

void ShowSubtitle(int32_t subtitle)
{
    if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow())
        window->ShowSubtitle(subtitle);
}

uint32_t SubtitleVoice(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    ShowSubtitle(operands.Int(1));
    PlayVoice2D(operands.Int(2), 1.0f);
    return kResultAdvance;
}

uint32_t StopSubtitleVoice(ScriptThread* thread)
{
    if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow())
        window->ResetSubtitle();
    return StopVoice(thread);
}

// The first character of `type` in the manager's iteration order, or null.
Character::CharacterObject* FirstCharacterOfType(int32_t type)
{
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* character = walk.Next()) {
        if (character->GetKey().type == type) {
            walk.End();
            return character;
        }
    }
    return nullptr;
}

// How 206-208 play the voice on their character.
enum class CharacterVoice { OnCharacter, OnCharacterNear, ForCharacter };

template <CharacterVoice kHow>
uint32_t CharacterSubtitleVoice(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    Character::CharacterObject* character = FirstCharacterOfType(operands.Int(3));
    if (character == nullptr)
        return kResultAdvance;
    ShowSubtitle(operands.Int(1));
    const int32_t id = operands.Int(2);
    Sound::VoiceControl& voice = Sound::GameSoundManager::GetVoiceControl();
    if (kHow == CharacterVoice::OnCharacter)
        voice.PlayOnCharacter(id, character, 1.0f, kScriptSoundKey, id);
    else if (kHow == CharacterVoice::OnCharacterNear)
        voice.PlayOnCharacterNear(id, character, 1.0f, kScriptSoundKey, id);
    else
        voice.PlayForCharacter(id, character, 1.0f, kScriptSoundKey, id);
    return kResultAdvance;
}

}  // namespace

void InstallSoundHandlers(HandlerEntry* table)
{
    using enum SoundPlace;
    static constexpr OpcodeRow kRows[] = {
        {kOpPlayBgm, PlayBgm},
        {kOpStopBgm, StopBgm},
        {kOpScriptPlaySe, ScriptPlaySe},
        {kOpScriptPlaySeAt, ScriptPlaySeAt},
        {kOpSubtitleVoice, SubtitleVoice},
        {kOpStopSubtitleVoice, StopSubtitleVoice},
        {kOpCharacterSubtitleVoice, CharacterSubtitleVoice<CharacterVoice::OnCharacter>},
        {kOpCharacterSubtitleVoiceB, CharacterSubtitleVoice<CharacterVoice::OnCharacterNear>},
        {kOpCharacterSubtitleVoiceC, CharacterSubtitleVoice<CharacterVoice::ForCharacter>},
        {kOpPlaySeKeyed, PlaySeKeyed},
        {kOpPlaySeAtKeyed, PlaySePositioned<AtRecord, false, false, 0>},
        {kOpPlaySeNearPlayer, PlaySePositioned<NearPlayer, false, false, 0>},
        {kOpPlaySeNearPlayerB, PlaySePositioned<NearPlayer, true, true, 0>},
        {kOpPlaySeGain, PlaySeGain},
        {kOpPlaySeAtGain, PlaySePositioned<AtRecord, false, false, 3>},
        {kOpPlaySeAtGainB, PlaySePositioned<AtRecord, true, true, 3>},
        {kOpPlaySeNearPlayerGain, PlaySePositioned<NearPlayer, false, false, 3>},
        {kOpPlaySeOnSelected, PlaySeOnSelected},
        {kOpStopSe, StopSe},
        {kOpEnableSoundLayout, SwitchSoundLayout<true>},
        {kOpDisableSoundLayout, SwitchSoundLayout<false>},
        {kOpPlayVoice, PlayVoice},
        {kOpPlayVoiceAt, PlayVoicePositioned<AtRecord, false, 0>},
        {kOpPlayVoiceNearPlayer, PlayVoicePositioned<NearPlayer, false, 0>},
        {kOpPlayVoiceGain, PlayVoiceGain},
        {kOpPlayVoiceAtGain, PlayVoicePositioned<AtRecord, false, 3>},
        {kOpPlayVoiceAtGainB, PlayVoicePositioned<AtRecord, true, 3>},
        {kOpPlayVoiceNearPlayerGain, PlayVoicePositioned<NearPlayer, false, 3>},
        {kOpPlayVoiceNearPlayerGainB, PlayVoicePositioned<NearPlayer, true, 3>},
        {kOpStopVoice, StopVoice},
        {kOpStartVoiceChannel, StartVoiceChannel},
        {kOpSetSoundLayoutVolume, SetSoundLayoutVolume},
        {kOpSetSoundManagerMode, SetSoundManagerMode},
        {kOpSetSeScriptMark, SetSeScriptMark},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
