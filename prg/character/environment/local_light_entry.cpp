#include "character/environment/local_light_entry.h"

namespace Game::Light {
namespace {

LocalLightEntry MakeCharacterLocalLightDefault()
{
    LocalLightEntry e;
    e.parallel[0].rotation = Math::Vector4{315.0f, 100.0f, 0.0f, 0.0f};
    e.parallel[0].color = Math::Vector4{1.7f, 2.5f, 3.0f, 1.0f};
    e.hemisphereRotation = Math::Vector4{336.0f, 56.0f, 0.0f, 0.0f};
    e.skyColor = Math::Vector4{12.0f, 14.0f, 15.0f, 1.0f};
    e.groundColor = Math::Vector4{6.0f, 8.0f, 9.0f, 1.0f};
    return e;
}

LocalLightEntry MakeItemLocalLightDefault()
{
    LocalLightEntry e;
    e.hemisphereRotation = Math::Vector4{30.0f, 50.0f, 0.0f, 0.0f};
    e.skyColor = Math::Vector4{10.0f, 10.0f, 10.0f, 1.0f};
    e.groundColor = Math::Vector4{3.5f, 4.5f, 5.0f, 1.0f};
    return e;
}

const LocalLightEntry kCharacterLocalLightDefault = MakeCharacterLocalLightDefault();
const LocalLightEntry kItemLocalLightDefault = MakeItemLocalLightDefault();

struct LocalLightFinders {
    LocalLightFinder characters = nullptr;
    LocalLightFinder items = nullptr;
};

LocalLightFinders& Finders()
{
    static LocalLightFinders finders;
    return finders;
}

}  // namespace

const LocalLightEntry& GetCharacterLocalLightDefault() { return kCharacterLocalLightDefault; }

const LocalLightEntry& GetItemLocalLightDefault() { return kItemLocalLightDefault; }

void SetLocalLightFinders(LocalLightFinder characters, LocalLightFinder items)
{
    Finders() = LocalLightFinders{characters, items};
}

const LocalLightEntry* FindCharacterLocalLight(uint32_t type, const char* preset)
{
    const LocalLightFinder find = Finders().characters;
    const LocalLightEntry* entry = find != nullptr ? find(type, preset) : nullptr;
    return entry != nullptr ? entry : &kCharacterLocalLightDefault;
}

const LocalLightEntry* FindItemLocalLight(uint32_t type, const char* preset)
{
    const LocalLightFinder find = Finders().items;
    const LocalLightEntry* entry = find != nullptr ? find(type, preset) : nullptr;
    return entry != nullptr ? entry : &kItemLocalLightDefault;
}

}  // namespace Game::Light
