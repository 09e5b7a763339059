#include "system/save/save_owners.h"

namespace System {
namespace {

const SaveOwner* g_saveOwners = nullptr;
size_t g_saveOwnerCount = 0;

}  // namespace

const SaveOwner* GetSaveOwners(size_t* count)
{
    *count = g_saveOwnerCount;
    return g_saveOwners;
}

void SetSaveOwners(const SaveOwner* owners, size_t count)
{
    g_saveOwners = count != 0 ? owners : nullptr;
    g_saveOwnerCount = owners != nullptr ? count : 0;
}

void CollectGameData(uint8_t* gameData)
{
    for (size_t i = 0; i < g_saveOwnerCount; ++i)
        if (g_saveOwners[i].collect != nullptr)
            g_saveOwners[i].collect(gameData);
}

bool CheckGameData(const uint8_t* gameData)
{
    for (size_t i = 0; i < g_saveOwnerCount; ++i)
        if (g_saveOwners[i].check != nullptr && !g_saveOwners[i].check(gameData))
            return false;
    return true;
}

void DistributeGameData(const uint8_t* gameData)
{
    for (size_t i = 0; i < g_saveOwnerCount; ++i)
        if (g_saveOwners[i].distribute != nullptr)
            g_saveOwners[i].distribute(gameData);
}

void ResetOwnedRegions(uint8_t* gameData)
{
    for (size_t i = 0; i < g_saveOwnerCount; ++i)
        if (g_saveOwners[i].reset != nullptr)
            g_saveOwners[i].reset(gameData);
}

}  // namespace System
