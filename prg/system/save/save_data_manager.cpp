#include "system/save/save_data_manager.h"

#include <cstring>
#include <new>

#include "qmgl/core/thread_object.h"
#include "system/save/save_load_worker.h"

namespace System {
namespace {

using SaveLoadDX11::WorkerKind;

alignas(SaveDataManager) unsigned char g_storage[sizeof(SaveDataManager)];
std::atomic<SaveDataManager*> g_published{nullptr};

// The sub-step at which a worker reported a failure.
constexpr int32_t kStepFailed = -1;

// Item request sub-steps.
constexpr int32_t kDeleteBegin = 30;
constexpr int32_t kDeleteStart = 32;
constexpr int32_t kDeleteWait = 33;
constexpr int32_t kDeleteDone = 34;
constexpr int32_t kDeleteExtra = 36;
constexpr int32_t kLoadWait = 37;
constexpr int32_t kLoadDone = 39;
constexpr int32_t kLoadDone2 = 41;
constexpr int32_t kLoadDone3 = 43;
constexpr int32_t kSaveBegin = 51;
constexpr int32_t kSaveBegin2 = 53;
constexpr int32_t kSaveStart = 55;
constexpr int32_t kSaveWait = 57;
constexpr int32_t kSaveDone = 59;
constexpr int32_t kSaveExtra = 61;
constexpr int32_t kSizeStart = 62;
constexpr int32_t kSizeWait = 63;
constexpr int32_t kSizeDone = 64;
constexpr int32_t kInitialLoadWait = 1;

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
    EndWorker();
    SaveDataManager* self = this;
    g_published.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

bool SaveDataManager::IsBusy() const
{
    const int32_t state = GetRequestState();
    return state != kStateIdle && state != kStateFinished;
}

bool SaveDataManager::CanRequest() const
{
    return !IsBusy() && m_worker == nullptr;
}

bool SaveDataManager::KeepName(const char* name)
{
    if (name == nullptr)
        return false;
    const size_t length = std::strlen(name);
    if (length == 0 || length >= kItemNameCapacity)
        return false;
    std::memcpy(m_itemName, name, length + 1);
    return true;
}

void SaveDataManager::Begin(int32_t state, int32_t subStep)
{
    m_subStep = subStep;
    m_state.store(state, std::memory_order_release);
}

void SaveDataManager::End(int32_t state)
{
    m_subStep = 0;
    m_state.store(state, std::memory_order_release);
    int32_t none = kStateIdle;
    m_firstOutcome.compare_exchange_strong(none, state, std::memory_order_acq_rel);
}

bool SaveDataManager::StartInitialLoad()
{
    if (!CanRequest())
        return false;
    Begin(kStateInitialLoad, kInitialLoadWait);
    return true;
}

bool SaveDataManager::RequestItemDelete(const char* name, bool extraStep)
{
    if (!CanRequest() || !KeepName(name))
        return false;
    m_extraStep = extraStep;
    m_callerBuffer = nullptr;
    Begin(kStateDeleteItem, kDeleteBegin);
    return true;
}

bool SaveDataManager::RequestItemLoad(const char* name, void* buffer, int32_t size)
{
    if (!CanRequest() || size < 0 || !KeepName(name))
        return false;
    m_callerBuffer = buffer;
    m_itemSize = size;
    m_itemLoaded = false;
    Begin(kStateLoadItem, kLoadWait);
    StartItemWorker(static_cast<uint8_t>(WorkerKind::Load), buffer, static_cast<uint64_t>(size));
    return true;
}

bool SaveDataManager::RequestItemSave(const char* name, const void* buffer, int32_t size, bool extraStep)
{
    if (!CanRequest() || size < 0 || !KeepName(name))
        return false;
    m_callerBuffer = const_cast<void*>(buffer);
    m_itemSize = size;
    m_extraStep = extraStep;
    Begin(kStateSaveItem, kSaveBegin);
    return true;
}

bool SaveDataManager::RequestItemSize(const char* name)
{
    if (!CanRequest() || !KeepName(name))
        return false;
    m_callerBuffer = nullptr;
    Begin(kStateQueryItemSize, kSizeStart);
    return true;
}

bool SaveDataManager::StartItemWorker(uint8_t kind, void* buffer, uint64_t size)
{
    const auto workerKind = static_cast<WorkerKind>(kind);
    SaveLoadDX11::SetWorkerFileName(m_itemName);
    SaveLoadDX11::SetWorkerArguments({static_cast<uint8_t*>(buffer), size});
    if (m_inlineWorkers) {
        SaveLoadDX11::RunWorker(workerKind);
        return true;
    }
    // A thread that cannot be made reports the kind's failure, which the
    // next wait reads.
    m_worker = SaveLoadDX11::StartWorker(workerKind);
    return m_worker != nullptr;
}

void SaveDataManager::EndWorker()
{
    if (m_worker == nullptr)
        return;
    qmgl::CThreadObject::Join(m_worker);
    qmgl::CSafeResource::Release(m_worker);
    m_worker = nullptr;
}

void SaveDataManager::UpdateRequest()
{
    switch (m_state.load(std::memory_order_relaxed)) {
    case kStateInitialLoad: StepInitialLoad(); break;
    case kStateDeleteItem: StepDeleteItem(); break;
    case kStateLoadItem: StepLoadItem(); break;
    case kStateSaveItem: StepSaveItem(); break;
    case kStateQueryItemSize: StepQueryItemSize(); break;
    case kStateFailed: Begin(kStateIdle, 0); break;
    default: break;
    }
}

void SaveDataManager::StepInitialLoad()
{
    // No owner can take the game data yet: the load finds nothing.
    End(kStateFailed);
}

void SaveDataManager::StepDeleteItem()
{
    switch (m_subStep) {
    case kDeleteBegin: m_subStep = kDeleteStart; break;
    case kDeleteStart:
        StartItemWorker(static_cast<uint8_t>(WorkerKind::Delete), nullptr, 0);
        m_subStep = kDeleteWait;
        break;
    case kDeleteWait:
        if (SaveLoadDX11::IsWorkerBusy())
            return;
        m_subStep = SaveLoadDX11::GetWorkerResult() == SaveLoadDX11::kResultDeleted ? kDeleteDone : kStepFailed;
        EndWorker();
        break;
    case kDeleteDone:
        if (m_extraStep)
            m_subStep = kDeleteExtra;
        else
            End(kStateFinished);
        break;
    case kDeleteExtra: End(kStateFinished); break;
    default: End(kStateFailed); break;
    }
}

void SaveDataManager::StepLoadItem()
{
    switch (m_subStep) {
    case kLoadWait:
        if (SaveLoadDX11::IsWorkerBusy())
            return;
        m_itemLoaded = SaveLoadDX11::GetWorkerResult() == SaveLoadDX11::kResultLoaded;
        m_subStep = m_itemLoaded ? kLoadDone : kStepFailed;
        EndWorker();
        break;
    case kLoadDone: m_subStep = kLoadDone2; break;
    case kLoadDone2: m_subStep = kLoadDone3; break;
    case kLoadDone3: End(kStateFinished); break;
    default: End(kStateFailed); break;
    }
}

void SaveDataManager::StepSaveItem()
{
    switch (m_subStep) {
    case kSaveBegin: m_subStep = kSaveBegin2; break;
    case kSaveBegin2: m_subStep = kSaveStart; break;
    case kSaveStart:
        StartItemWorker(static_cast<uint8_t>(WorkerKind::Save), m_callerBuffer, static_cast<uint64_t>(m_itemSize));
        m_subStep = kSaveWait;
        break;
    case kSaveWait:
        if (SaveLoadDX11::IsWorkerBusy())
            return;
        m_subStep = SaveLoadDX11::GetWorkerResult() == SaveLoadDX11::kResultSaved ? kSaveDone : kStepFailed;
        EndWorker();
        break;
    case kSaveDone:
        if (m_extraStep)
            m_subStep = kSaveExtra;
        else
            End(kStateFinished);
        break;
    case kSaveExtra: End(kStateFinished); break;
    default: End(kStateFailed); break;
    }
}

void SaveDataManager::StepQueryItemSize()
{
    switch (m_subStep) {
    case kSizeStart:
        StartItemWorker(static_cast<uint8_t>(WorkerKind::GetSize), nullptr, 0);
        m_subStep = kSizeWait;
        break;
    case kSizeWait:
        if (SaveLoadDX11::IsWorkerBusy())
            return;
        // A size query never fails: a missing item measures 0.
        m_itemSize = SaveLoadDX11::GetWorkerResult() == SaveLoadDX11::kResultMeasured
                         ? SaveLoadDX11::GetMeasuredSize()
                         : 0;
        EndWorker();
        m_subStep = kSizeDone;
        break;
    default: End(kStateFinished); break;
    }
}

}  // namespace System
