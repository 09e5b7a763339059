// The store platform started over the scripted store with a fresh script
// and a temporary documents folder, its achievements read, for tests of
// game code that unlocks achievements; the platform is put back at the end.
// Unlocks counts how often the calls since the last look set one entry.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/platform/achievement_table.h"
#include "app/platform/platform.h"
#include "host/os/file/user_folder.h"
#include "host/store/store.h"
#include "host/store/store_script.h"
#include "support/temp_directory.h"

namespace testsupport {

class AchievementStoreScope {
public:
    AchievementStoreScope()
    {
        host::os::SetDocumentsFolderOverride(m_documents.Path().c_str());
        host::store::ResetScript();
        System::ResetPlatform();
        host::store::SetScript(host::store::Script{});
        EXPECT_TRUE(System::InitializePlatform());
        System::StartPlatformCallbacks();
        System::InitializeAchievements();
        host::store::TakeCallLog();
    }
    ~AchievementStoreScope()
    {
        System::ResetPlatform();
        host::store::ResetScript();
        host::os::SetDocumentsFolderOverride(nullptr);
    }
    AchievementStoreScope(const AchievementStoreScope&) = delete;
    AchievementStoreScope& operator=(const AchievementStoreScope&) = delete;

    // Sets of the achievement of table index `index` since the last call.
    static int32_t Unlocks(int32_t index)
    {
        const std::string line = std::string("SetAchievement ") + System::GetAchievementEntry(index)->apiName;
        int32_t n = 0;
        for (const std::string& entry : host::store::TakeCallLog())
            n += entry == line ? 1 : 0;
        return n;
    }

private:
    TempDirectory m_documents;
};

}  // namespace testsupport
