// The store platform started as the program starts it, in a temporary
// documents folder, for tests that watch achievements unlock through the
// store's call log; everything is put back when the scope ends.
//
// Header-only.
#pragma once
#include <string>
#include <vector>

#include "app/platform/achievement_table.h"
#include "app/platform/platform.h"
#include "host/os/file/user_folder.h"
#include "host/store/store.h"
#include "host/store/store_script.h"
#include "support/temp_directory.h"

namespace testsupport {

class AchievementPlatformScope {
public:
    AchievementPlatformScope() = default;
    ~AchievementPlatformScope()
    {
        System::ResetPlatform();
        host::store::ResetScript();
        host::os::SetDocumentsFolderOverride(nullptr);
    }
    AchievementPlatformScope(const AchievementPlatformScope&) = delete;
    AchievementPlatformScope& operator=(const AchievementPlatformScope&) = delete;

    // Platform, client, then the table; the start-up's calls are taken from
    // the log. False when the platform does not start.
    bool Start()
    {
        host::os::SetDocumentsFolderOverride(m_documents.Path().c_str());
        host::store::ResetScript();
        System::ResetPlatform();
        host::store::SetScript(host::store::Script{});
        if (!System::InitializePlatform())
            return false;
        System::StartPlatformCallbacks();
        System::InitializeAchievements();
        host::store::TakeCallLog();
        return true;
    }

    // The store calls since the last take.
    static std::vector<std::string> TakeCalls() { return host::store::TakeCallLog(); }
    // Whether the calls unlock the achievement of table index `index`.
    static bool Unlocks(const std::vector<std::string>& calls, int32_t index)
    {
        const std::string line = std::string("SetAchievement ") + System::GetAchievementEntry(index)->apiName;
        for (const std::string& call : calls)
            if (call == line)
                return true;
        return false;
    }
    // How often the calls since the last take set the achievement of table
    // index `index`.
    static int32_t UnlockCount(int32_t index)
    {
        const std::string line = std::string("SetAchievement ") + System::GetAchievementEntry(index)->apiName;
        int32_t n = 0;
        for (const std::string& call : TakeCalls())
            n += call == line ? 1 : 0;
        return n;
    }
    static int32_t CountUnlocks(const std::vector<std::string>& calls)
    {
        int32_t count = 0;
        for (const std::string& call : calls)
            count += call.rfind("SetAchievement", 0) == 0 ? 1 : 0;
        return count;
    }

private:
    TempDirectory m_documents;
};

}  // namespace testsupport
