// The ghost catalogue's entry states (registered, viewed, best scores,
// places) fresh for the scope's lifetime and put back after it, through the
// catalogue's own save block; the ghost table stays as it is.
//
// Header-only.
#pragma once
#include <cstdint>
#include <vector>

#include "layout/screen_data/ghost_data_manager.h"

namespace testsupport {

class FreshGhostCatalogue {
public:
    FreshGhostCatalogue() : m_saved(Layout::GhostDataManager::kSaveOffset + Layout::GhostDataManager::kSaveSize)
    {
        Layout::GhostDataManager::WriteSave(m_saved.data());
        std::vector<uint8_t> fresh(m_saved.size());
        Layout::GhostDataManager::InitSaveBlock(fresh.data() + Layout::GhostDataManager::kSaveOffset);
        Layout::GhostDataManager::ReadSave(fresh.data());
    }
    ~FreshGhostCatalogue() { Layout::GhostDataManager::ReadSave(m_saved.data()); }
    FreshGhostCatalogue(const FreshGhostCatalogue&) = delete;
    FreshGhostCatalogue& operator=(const FreshGhostCatalogue&) = delete;

private:
    std::vector<uint8_t> m_saved;
};

}  // namespace testsupport
