#include "game/finder/finder_io.h"

#include "qmx/io/virtual_pad.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Game::Player {
namespace {

FinderIo g_defaultFinderIo;
FinderIo* g_finderIo = &g_defaultFinderIo;

bool ActionInMask(int32_t action, bool held)
{
    return System::Input::IsActionInMask(System::Input::GetPad(0), action,
                                         held ? System::Input::kQueryHeld : System::Input::kQueryTriggered);
}

Sound::GameSeManager& Se()
{
    return Sound::GameSoundManager::GetSeManager();
}

}  // namespace

bool FinderIo::IsActionPressed(int32_t action)
{
    return ActionInMask(action, false);
}

bool FinderIo::IsActionHeld(int32_t action)
{
    return ActionInMask(action, true);
}

void FinderIo::ReadFrameSway(float* x, float* y)
{
    *x = 0.0f;
    *y = 0.0f;
    if (const System::Input::PadEntry* pad = System::Input::GetPad(0); pad != nullptr && pad->pad != nullptr) {
        const qmx::io::S_PAD_STATE& state = pad->pad->GetCurrentState();
        *x = state.leftStickX;
        *y = state.leftStickY;
    }
}

void FinderIo::PlaySound(int32_t id)
{
    Se().PlayFixedSe(id);
}

void FinderIo::PlayFullLockSe()
{
    Se().PlayFullLockSe();
}

void FinderIo::PlayFinderSe(bool gripBroken, bool chainActive)
{
    Se().PlayFinderSe(gripBroken, chainActive);
}

void FinderIo::PlayShutterSe(bool damaged, bool strong, bool flag)
{
    Se().PlayShutterSe(damaged, strong, flag);
}

// The grade's sound is the sound manager's danger event: the grade left
// ends its sound (the full lock's loop, the special and hint tone), the new
// one starts its own.
void FinderIo::PlayGradeSe(int32_t grade, int32_t previousGrade, bool /*hintHit*/)
{
    Se().SetDangerEvent(grade, previousGrade);
}

void FinderIo::UpdateGauges(float charge, float lockRatio)
{
    Se().UpdateGauges(charge, lockRatio);
}

void FinderIo::SetLockOnFlag(bool on)
{
    Se().SetModeFlag(on ? 1 : 0);
}

void FinderIo::StopFinderSounds()
{
    Se().StopSeByKey(kFinderSoundKey, kFinderSoundFadeMs);
}

void FinderIo::PlaySe(int32_t id, const Sound::SePlayParam& param, int32_t key1, int32_t key2)
{
    Se().PlaySe(id, param, key1, key2);
}

void FinderIo::UpdateChargeSound(float current, float previous)
{
    Se().UpdateChargeSound(current, previous);
}

void FinderIo::PlayChargeFullSe()
{
    Se().PlayChargeFullSe();
}

void FinderIo::PlayRefusalSe()
{
    Se().PlayRefusalSe();
}

FinderIo& GetFinderIo()
{
    return *g_finderIo;
}

void SetFinderIo(FinderIo* io)
{
    g_finderIo = io != nullptr ? io : &g_defaultFinderIo;
}

}  // namespace Game::Player
