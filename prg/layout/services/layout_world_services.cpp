#include "layout/services/layout_world_services.h"

namespace Layout {
namespace {

LayoutWorldServices g_worldServices;

}  // namespace

void SetLayoutWorldServices(const LayoutWorldServices& services)
{
    g_worldServices = services;
}

const LayoutWorldServices& GetLayoutWorldServices()
{
    return g_worldServices;
}

bool FindWorldZone(int32_t* zone)
{
    return zone != nullptr && g_worldServices.currentZone != nullptr && g_worldServices.currentZone(zone);
}

int32_t GetCharacterRoom(const Character::CharacterObject* character)
{
    return character != nullptr && g_worldServices.roomOf != nullptr ? g_worldServices.roomOf(character) : -1;
}

bool IsDyingShown()
{
    return g_worldServices.dyingShown != nullptr && g_worldServices.dyingShown();
}

bool FindBuddyPortrait(int32_t* portrait)
{
    return portrait != nullptr && g_worldServices.buddyPortrait != nullptr && g_worldServices.buddyPortrait(portrait);
}

bool IsTouchButtonHeld()
{
    return g_worldServices.touchButtonHeld != nullptr && g_worldServices.touchButtonHeld();
}

uint8_t GetControlTypeOption()
{
    return g_worldServices.controlTypeOption != nullptr ? g_worldServices.controlTypeOption() : 0;
}

int32_t GetCaptionKind()
{
    return g_worldServices.captionKind != nullptr ? g_worldServices.captionKind() : -1;
}

void ShowCaption(int32_t kind, int32_t text, int32_t value)
{
    if (g_worldServices.showCaption != nullptr)
        g_worldServices.showCaption(kind, text, value);
}

void HideCaption()
{
    if (g_worldServices.hideCaption != nullptr)
        g_worldServices.hideCaption();
}

void ResetIngameLayout()
{
    if (g_worldServices.resetIngameLayout != nullptr)
        g_worldServices.resetIngameLayout();
}

void ReleaseFilamentLayout(const FilamentLayout* layout)
{
    if (g_worldServices.releaseFilamentLayout != nullptr)
        g_worldServices.releaseFilamentLayout(layout);
}

}  // namespace Layout
