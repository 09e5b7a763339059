#include "game/battle/fragment_requests.h"

namespace Game::Battle {
namespace {

std::vector<FragmentSpawn> g_fragmentSpawns;
int32_t g_fragmentCount = 0;

void LogFragmentSpawn(int32_t spawner, const Character::CharacterObject* character, int32_t modelJoint,
                      const Math::Vector4& offset, int32_t amount)
{
    g_fragmentSpawns.push_back(FragmentSpawn{spawner, character, modelJoint, offset, amount});
}

}  // namespace

void FragmentManager::SpawnKind0(const Character::CharacterObject* character, int32_t modelJoint,
                                 const Math::Vector4& offset, int32_t amount)
{
    LogFragmentSpawn(0, character, modelJoint, offset, amount);
}

void FragmentManager::SpawnKind1(const Character::CharacterObject* character, int32_t modelJoint,
                                 const Math::Vector4& offset, int32_t amount)
{
    LogFragmentSpawn(1, character, modelJoint, offset, amount);
}

void FragmentManager::SpawnKind2(const Character::CharacterObject* character, int32_t modelJoint,
                                 const Math::Vector4& offset, int32_t amount)
{
    LogFragmentSpawn(2, character, modelJoint, offset, amount);
}

int32_t FragmentManager::CountFragmentsOf(const Character::CharacterObject* /*character*/, int32_t /*kind*/)
{
    return g_fragmentCount;
}

std::vector<FragmentSpawn> FragmentManager::TakeSpawnLog()
{
    std::vector<FragmentSpawn> log;
    log.swap(g_fragmentSpawns);
    return log;
}

void FragmentManager::SetFragmentCount(int32_t count)
{
    g_fragmentCount = count;
}

}  // namespace Game::Battle
