#include "layout/services/hud_player.h"

namespace Layout {
namespace {

HudPlayerSource g_hudPlayerSource = nullptr;

}  // namespace

void SetHudPlayerSource(HudPlayerSource source)
{
    g_hudPlayerSource = source;
}

HudPlayerSource GetHudPlayerSource()
{
    return g_hudPlayerSource;
}

const HudPlayer* GetHudPlayer()
{
    return g_hudPlayerSource != nullptr ? g_hudPlayerSource() : nullptr;
}

Character::CharacterObject* GetHudPlayerCharacter()
{
    const HudPlayer* player = GetHudPlayer();
    return player != nullptr ? player->GetCharacter() : nullptr;
}

}  // namespace Layout
