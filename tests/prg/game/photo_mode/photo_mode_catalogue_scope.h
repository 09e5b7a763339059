// Ghost catalogue rows for the photo-mode choice-list tests, installed for
// the scope's lifetime: every row outside the categories except one row of
// category 2 and one of category 3, so that a test completes a category by
// registering one entry. Every entry state starts fresh and is reset at
// the end.
//
// Header-only.
#pragma once
#include <cstdint>
#include <vector>

#include "layout/screen_data/ghost_data_manager.h"
#include "support/layout/ghost_catalogue_scope.h"

namespace phototest {

class PhotoModeCatalogueScope {
public:
    // The one entry of each category (the photo-mode types' entries lie at
    // 216 and above).
    static constexpr int32_t kCategory2Entry = 10;
    static constexpr int32_t kCategory3Entry = 11;

    PhotoModeCatalogueScope() : m_rows(Layout::GhostDataManager::kRowCount, Layout::GhostRow{-1, 0, 0})
    {
        m_rows[kCategory2Entry].category = 2;
        m_rows[kCategory3Entry].category = 3;
        Layout::GhostDataManager::SetGhostTable(m_rows.data());
        testsupport::GhostCatalogueScope::ResetEntries();
    }
    ~PhotoModeCatalogueScope()
    {
        testsupport::GhostCatalogueScope::ResetEntries();
        Layout::GhostDataManager::SetGhostTable(nullptr);
    }
    PhotoModeCatalogueScope(const PhotoModeCatalogueScope&) = delete;
    PhotoModeCatalogueScope& operator=(const PhotoModeCatalogueScope&) = delete;

    // A ghost entry registered, kept across ResetCategories.
    void Register(int32_t entry)
    {
        m_registered.push_back(entry);
        Layout::GhostDataManager::RegisterEntry(entry);
    }
    void CompleteCategory(int32_t category)
    {
        Layout::GhostDataManager::RegisterEntry(category == 2 ? kCategory2Entry : kCategory3Entry);
    }
    // Both categories incomplete again; the registered entries stay.
    void ResetCategories()
    {
        testsupport::GhostCatalogueScope::ResetEntries();
        for (int32_t entry : m_registered)
            Layout::GhostDataManager::RegisterEntry(entry);
    }

private:
    std::vector<Layout::GhostRow> m_rows;
    std::vector<int32_t> m_registered;
};

}  // namespace phototest
