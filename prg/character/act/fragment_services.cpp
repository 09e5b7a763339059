#include "character/act/fragment_services.h"

namespace Character {
namespace {

FragmentServices g_fragmentServices;

}  // namespace

void SetFragmentServices(const FragmentServices& services) { g_fragmentServices = services; }

void ReleaseCharacterFragments(FragmentRelease kind, CharacterObject* character, int32_t modelJoint,
                               const Math::Vector4& position, int32_t count)
{
    if (g_fragmentServices.release != nullptr)
        g_fragmentServices.release(kind, character, modelJoint, position, count);
}

uint32_t CountCharacterFragments(const CharacterObject* owner, int32_t type)
{
    return g_fragmentServices.countOfType != nullptr ? g_fragmentServices.countOfType(owner, type) : 0;
}

}  // namespace Character
