// Ghost catalogue rows for the inventory tests, installed for the scope's
// lifetime: category 1 entries 0-10 and 216-219 (entry 0 with a movie,
// group 10; 216 on have information texts of their own),
// category 2 entries 20-29 and 229, 230 and 252 (the entries without a
// score), category 3 none. Every entry state starts fresh and is reset at
// the end. Registering all of a category would unlock an achievement, so
// tests leave one unregistered.
//
// Header-only.
#pragma once
#include <cstdint>
#include <vector>

#include "game/story/story_data/parameter_groups.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "support/save/save_image_builder.h"

namespace testsupport {

class GhostCatalogueScope {
public:
    static constexpr int32_t kMovieEntry = 0;
    static constexpr int32_t kMovieGroup = 10;

    GhostCatalogueScope() : m_rows(Layout::GhostDataManager::kRowCount, Layout::GhostRow{-1, 0, 0})
    {
        for (int32_t i = 0; i <= 10; ++i)
            m_rows[static_cast<size_t>(i)].category = 1;
        for (int32_t i = 216; i < 220; ++i)
            m_rows[static_cast<size_t>(i)].category = 1;
        m_rows[kMovieEntry].parameterIndex = 0;
        for (int32_t i = 20; i < 30; ++i)
            m_rows[static_cast<size_t>(i)].category = 2;
        for (int32_t i : {229, 230, 252})
            m_rows[static_cast<size_t>(i)].category = 2;
        Layout::GhostDataManager::SetGhostTable(m_rows.data());
        Game::Story::SetParameterGroups(kGroups, 1);
        ResetEntries();
    }
    ~GhostCatalogueScope()
    {
        ResetEntries();
        Layout::GhostDataManager::SetGhostTable(nullptr);
        Game::Story::SetParameterGroups(nullptr, 0);
    }
    GhostCatalogueScope(const GhostCatalogueScope&) = delete;
    GhostCatalogueScope& operator=(const GhostCatalogueScope&) = delete;

    static void ResetEntries()
    {
        SaveImageBuilder image;
        Layout::GhostDataManager::InitSaveBlock(image.GameData() + Layout::GhostDataManager::kSaveOffset);
        Layout::GhostDataManager::ReadSave(image.GameData());
    }

private:
    static constexpr int32_t kGroups[1] = {kMovieGroup};
    std::vector<Layout::GhostRow> m_rows;
};

}  // namespace testsupport
