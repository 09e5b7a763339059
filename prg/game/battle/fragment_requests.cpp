#include "game/battle/fragment_requests.h"

#include <algorithm>

namespace Game::Battle {
namespace {

std::vector<FragmentSpawn> g_fragmentSpawns;
int32_t g_fragmentCount = 0;
std::vector<int32_t> g_presentFragments;

void LogFragmentSpawn(int32_t spawner, const Character::CharacterObject* character, int32_t modelJoint,
                      const Math::Vector4& offset, int32_t amount)
{
    g_fragmentSpawns.push_back(FragmentSpawn{spawner, character, modelJoint, offset, amount});
}

}  // namespace

bool FragmentManager::HasFragment(int32_t id)
{
    return std::find(g_presentFragments.begin(), g_presentFragments.end(), id) != g_presentFragments.end();
}

void FragmentManager::SetFragmentPresent(int32_t id, bool present)
{
    g_presentFragments.erase(std::remove(g_presentFragments.begin(), g_presentFragments.end(), id),
                             g_presentFragments.end());
    if (present)
        g_presentFragments.push_back(id);
}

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
