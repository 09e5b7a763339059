#include "system/save/save_data_manager.h"

#include <new>

namespace System {
namespace {

alignas(SaveDataManager) unsigned char g_storage[sizeof(SaveDataManager)];
std::atomic<SaveDataManager*> g_published{nullptr};

}  // namespace

SaveDataManager* SaveDataManager::GetInstance()
{
    return g_published.load(std::memory_order_acquire);
}

SaveDataManager* SaveDataManager::Create()
{
    if (SaveDataManager* old = GetInstance())
        old->Release();
    auto* manager = ::new (static_cast<void*>(g_storage)) SaveDataManager();
    g_published.store(manager, std::memory_order_release);
    return manager;
}

void SaveDataManager::Release()
{
    SaveDataManager* self = this;
    g_published.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void SaveDataManager::UpdateRequest()
{
    // No save-data worker: a load finds nothing and fails.
    if (m_state.load(std::memory_order_relaxed) == kStateLoading)
        m_state.store(kStateFailed, std::memory_order_release);
}

bool SaveDataManager::StartUserLoad()
{
    const int32_t state = m_state.load(std::memory_order_relaxed);
    if (state != kStateIdle && state != kStateFinished)
        return false;
    m_state.store(kStateLoading, std::memory_order_release);
    return true;
}

bool SaveDataManager::IsBusy() const
{
    const int32_t state = GetRequestState();
    return state != kStateIdle && state != kStateFinished;
}

}  // namespace System
