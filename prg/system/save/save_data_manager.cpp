#include "system/save/save_data_manager.h"

#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "host/os/file/directory.h"
#include "host/os/file/file_error.h"
#include "qmgl/core/thread_object.h"
#include "system/milestone_report.h"
#include "system/save/save_file_path.h"
#include "system/save/save_load_worker.h"
#include "system/save/save_owners.h"
#include "system/save/save_services.h"

namespace System {
namespace {

using SaveLoadDX11::WorkerKind;

alignas(SaveDataManager) unsigned char g_storage[sizeof(SaveDataManager)];
// The "GAMEDATA" file's bytes: the image, then a tail written back as read.
uint8_t g_transfer[kTransferBufferSize] = {};
constexpr const char* kGameDataItem = "GAMEDATA";

// Game-save and initial-load sub-steps.
constexpr int32_t kGameSaveCopy = 8;
constexpr int32_t kGameSaveStep10 = 10;
constexpr int32_t kGameSaveStart = 12;
constexpr int32_t kGameSaveWait = 14;
constexpr int32_t kGameSaveStep16 = 16;
constexpr int32_t kGameSaveEnd = 18;
constexpr int32_t kGameLoadStep3 = 3;
constexpr int32_t kGameLoadStep5 = 5;
constexpr int32_t kGameLoadApply = 7;

int64_t SystemClock()
{
    return static_cast<int64_t>(std::time(nullptr));
}

void ShowSavingIndicator()
{
    if (const auto show = GetSaveServices().showSavingIndicator)
        show();
}

void HideSavingIndicator()
{
    if (const auto hide = GetSaveServices().hideSavingIndicator)
        hide();
}

// The head's option area to and from the option record.
void CopyOptionPartIntoHead(uint8_t* area)
{
    if (const auto copy = GetSaveServices().copyOptionsToHead)
        copy(area);
}

void ApplyOptionPartFromHead(const uint8_t* area)
{
    if (const auto apply = GetSaveServices().applyOptionsFromHead)
        apply(area);
}
std::atomic<SaveDataManager*> g_published{nullptr};

// The sub-step at which a worker reported a failure.
constexpr int32_t kManagerStepFailed = -1;

// Item request sub-steps.
constexpr int32_t kManagerDeleteBegin = 30;
constexpr int32_t kManagerDeleteStart = 32;
constexpr int32_t kManagerDeleteWait = 33;
constexpr int32_t kManagerDeleteDone = 34;
constexpr int32_t kManagerDeleteExtra = 36;
constexpr int32_t kManagerLoadWait = 37;
constexpr int32_t kManagerLoadDone = 39;
constexpr int32_t kManagerLoadDone2 = 41;
constexpr int32_t kManagerLoadDone3 = 43;
constexpr int32_t kManagerSaveBegin = 51;
constexpr int32_t kManagerSaveBegin2 = 53;
constexpr int32_t kManagerSaveStart = 55;
constexpr int32_t kManagerSaveWait = 57;
constexpr int32_t kManagerSaveDone = 59;
constexpr int32_t kManagerSaveExtra = 61;
constexpr int32_t kManagerSizeStart = 62;
constexpr int32_t kManagerSizeWait = 63;
constexpr int32_t kManagerSizeDone = 64;
constexpr int32_t kManagerInitialLoadWait = 1;

}  // namespace

SaveDataManager::SaveDataManager()
{
    WriteDefaultHead(m_image);
    ConstructGameData(m_image + kSaveHeadSize);
    ConstructGameData(m_live);
}

void SaveDataManager::ClearTransferBuffer()
{
    std::memset(g_transfer, 0, sizeof(g_transfer));
}

uint8_t* SaveDataManager::GetTransferBuffer()
{
    return g_transfer;
}

void SaveDataManager::PrepareSave(int32_t kind)
{
    WriteI32(m_image, static_cast<int32_t>(kSaveImageVersion));
    if (kind == 0) {
        CopyOptionPartIntoHead(m_image + kOptionPartOffset);
    } else if (kind == 1) {
        CollectGameData(m_live);
        m_live[kSavedFlagOffset] = 1;
        const int64_t now = GetClockTime();
        const auto word = static_cast<uint64_t>(now);
        for (int b = 0; b < 8; ++b)
            m_image[kSaveTimeOffset + b] = static_cast<uint8_t>(word >> (8 * b));
        m_lastSaveTime = now;
    }
}

bool SaveDataManager::StartGameSave()
{
    std::memcpy(m_image + kSaveHeadSize, m_live, kGameDataSize);
    ShowSavingIndicator();
    m_callerBuffer = g_transfer;
    Begin(kStateSaveGame, kGameSaveCopy);
    return true;
}

bool SaveDataManager::PrepareAndRequestSave(int32_t kind)
{
    if (!CanRequest())
        return false;
    PrepareSave(kind);
    return StartGameSave();
}

bool SaveDataManager::RequestSave()
{
    if (!CanRequest())
        return false;
    return StartGameSave();
}

namespace {

void MergeUnlockBits(uint8_t* words)
{
    if (const auto merge = GetSaveServices().mergeUnlockBits)
        merge(words);
}

void EvaluateUnlockSecrets()
{
    if (const auto evaluate = GetSaveServices().evaluateSecrets)
        evaluate();
}

}  // namespace

void SaveDataManager::RequestSaveWithUnlocks()
{
    MergeUnlockBits(m_live + kUnlockBitsOffset);
    RequestSave();
}

void SaveDataManager::StoreCostumeAndPoints()
{
    if (const auto store = GetSaveServices().storeCostumeAndPoints)
        store(m_live);
}

void SaveDataManager::StartNewGame()
{
    EvaluateUnlockSecrets();
    MergeUnlockBits(m_live + kUnlockBitsOffset);
    uint8_t costume[kCostumeSize];
    uint8_t unlocks[kUnlockBitsSize];
    std::memcpy(costume, m_live + kCostumeOffset, kCostumeSize);
    std::memcpy(unlocks, m_live + kUnlockBitsOffset, kUnlockBitsSize);
    ResetGameData(m_live);
    std::memcpy(m_live + kCostumeOffset, costume, kCostumeSize);
    std::memcpy(m_live + kUnlockBitsOffset, unlocks, kUnlockBitsSize);
    std::memcpy(m_image + kSaveHeadSize, m_live, kGameDataSize);
    DistributeGameData(m_image + kSaveHeadSize);
}

void SaveDataManager::ApplyGameData()
{
    DistributeGameData(m_live);
}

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
    Begin(kStateInitialLoad, kManagerInitialLoadWait);
    std::strcpy(m_itemName, kGameDataItem);
    m_callerBuffer = g_transfer;
    // With no file to read the worker could only report it missing; the
    // request fails at its first step without one.
    std::string path;
    bool isDirectory = true;
    if (!SaveLoadDX11::MakeSaveFilePath(kGameDataItem, &path) ||
        host::os::GetPathKind(path.c_str(), &isDirectory) != host::os::kErrorNone || isDirectory) {
        m_subStep = kManagerStepFailed;
        return true;
    }
    StartItemWorker(static_cast<uint8_t>(WorkerKind::Load), g_transfer, kTransferBufferSize);
    return true;
}

bool SaveDataManager::RequestItemDelete(const char* name, bool extraStep)
{
    if (!CanRequest() || !KeepName(name))
        return false;
    m_extraStep = extraStep;
    m_callerBuffer = nullptr;
    Begin(kStateDeleteItem, kManagerDeleteBegin);
    return true;
}

bool SaveDataManager::RequestItemLoad(const char* name, void* buffer, int32_t size)
{
    if (!CanRequest() || size < 0 || !KeepName(name))
        return false;
    m_callerBuffer = buffer;
    m_itemSize = size;
    m_itemLoaded = false;
    Begin(kStateLoadItem, kManagerLoadWait);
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
    Begin(kStateSaveItem, kManagerSaveBegin);
    return true;
}

bool SaveDataManager::RequestItemSize(const char* name)
{
    if (!CanRequest() || !KeepName(name))
        return false;
    m_callerBuffer = nullptr;
    Begin(kStateQueryItemSize, kManagerSizeStart);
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
    case kStateSaveGame: StepSaveGame(); break;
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
    switch (m_subStep) {
    case kManagerInitialLoadWait:
        if (SaveLoadDX11::IsWorkerBusy())
            return;
        m_subStep = SaveLoadDX11::GetWorkerResult() == SaveLoadDX11::kResultLoaded ? kGameLoadStep3 : kManagerStepFailed;
        m_loadedSize = m_subStep == kGameLoadStep3 ? static_cast<size_t>(SaveLoadDX11::GetMeasuredSize()) : 0;
        EndWorker();
        break;
    case kGameLoadStep3: m_subStep = kGameLoadStep5; break;
    case kGameLoadStep5: m_subStep = kGameLoadApply; break;
    case kGameLoadApply: FinishInitialLoad(); break;
    default: End(kStateFailed); break;
    }
}

int64_t SaveDataManager::GetClockTime() const
{
    return m_clock != nullptr ? m_clock() : SystemClock();
}

void SaveDataManager::FinishInitialLoad()
{
    // The file is the user's to damage or replace. One shorter than the
    // image, or one of this version with a region its owner cannot take,
    // ends as an unreadable one does: nothing is copied or handed out, so
    // the construction defaults stay.
    const bool current = static_cast<uint32_t>(ReadI32(g_transfer)) == kSaveImageVersion;
    if (m_loadedSize < kSaveImageSize || (current && !CheckGameData(g_transfer + kSaveHeadSize))) {
        End(kStateFailed);
        return;
    }
    std::memcpy(m_image, g_transfer, kSaveImageSize);
    uint8_t* gameData = m_image + kSaveHeadSize;
    if (current) {
        int64_t time = 0;
        for (int b = 0; b < 8; ++b)
            time |= static_cast<int64_t>(m_image[kSaveTimeOffset + b]) << (8 * b);
        m_lastSaveTime = time;
        DistributeGameData(gameData);
        ApplyOptionPartFromHead(m_image + kOptionPartOffset);
        std::memcpy(m_live, gameData, kGameDataSize);
        ReportMilestone("save: the game is loaded from %s (%zu bytes)", kGameDataItem, m_loadedSize);
    } else {
        WriteDefaultHead(m_image);
        ResetGameData(gameData);
        std::memcpy(m_live, gameData, kGameDataSize);
        DistributeGameData(gameData);
        ApplyOptionPartFromHead(m_image + kOptionPartOffset);
    }
    End(kStateFinished);
}

void SaveDataManager::StepSaveGame()
{
    switch (m_subStep) {
    case kGameSaveCopy:
        std::memcpy(g_transfer, m_image, kSaveImageSize);
        m_subStep = kGameSaveStep10;
        break;
    case kGameSaveStep10: m_subStep = kGameSaveStart; break;
    case kGameSaveStart:
        std::strcpy(m_itemName, kGameDataItem);
        StartItemWorker(static_cast<uint8_t>(WorkerKind::Save), g_transfer, kTransferBufferSize);
        m_subStep = kGameSaveWait;
        break;
    case kGameSaveWait:
        if (SaveLoadDX11::IsWorkerBusy())
            return;
        m_subStep = SaveLoadDX11::GetWorkerResult() == SaveLoadDX11::kResultSaved ? kGameSaveStep16 : kManagerStepFailed;
        EndWorker();
        break;
    case kGameSaveStep16: m_subStep = kGameSaveEnd; break;
    case kGameSaveEnd:
        HideSavingIndicator();
        ReportMilestone("save: the game is saved to %s (%zu bytes)", kGameDataItem, kTransferBufferSize);
        End(kStateFinished);
        break;
    default:
        HideSavingIndicator();
        End(kStateFailed);
        break;
    }
}

void SaveDataManager::StepDeleteItem()
{
    switch (m_subStep) {
    case kManagerDeleteBegin: m_subStep = kManagerDeleteStart; break;
    case kManagerDeleteStart:
        StartItemWorker(static_cast<uint8_t>(WorkerKind::Delete), nullptr, 0);
        m_subStep = kManagerDeleteWait;
        break;
    case kManagerDeleteWait:
        if (SaveLoadDX11::IsWorkerBusy())
            return;
        m_subStep = SaveLoadDX11::GetWorkerResult() == SaveLoadDX11::kResultDeleted ? kManagerDeleteDone : kManagerStepFailed;
        EndWorker();
        break;
    case kManagerDeleteDone:
        if (m_extraStep)
            m_subStep = kManagerDeleteExtra;
        else
            End(kStateFinished);
        break;
    case kManagerDeleteExtra: End(kStateFinished); break;
    default: End(kStateFailed); break;
    }
}

void SaveDataManager::StepLoadItem()
{
    switch (m_subStep) {
    case kManagerLoadWait:
        if (SaveLoadDX11::IsWorkerBusy())
            return;
        m_itemLoaded = SaveLoadDX11::GetWorkerResult() == SaveLoadDX11::kResultLoaded;
        m_subStep = m_itemLoaded ? kManagerLoadDone : kManagerStepFailed;
        EndWorker();
        break;
    case kManagerLoadDone: m_subStep = kManagerLoadDone2; break;
    case kManagerLoadDone2: m_subStep = kManagerLoadDone3; break;
    case kManagerLoadDone3: End(kStateFinished); break;
    default: End(kStateFailed); break;
    }
}

void SaveDataManager::StepSaveItem()
{
    switch (m_subStep) {
    case kManagerSaveBegin: m_subStep = kManagerSaveBegin2; break;
    case kManagerSaveBegin2: m_subStep = kManagerSaveStart; break;
    case kManagerSaveStart:
        StartItemWorker(static_cast<uint8_t>(WorkerKind::Save), m_callerBuffer, static_cast<uint64_t>(m_itemSize));
        m_subStep = kManagerSaveWait;
        break;
    case kManagerSaveWait:
        if (SaveLoadDX11::IsWorkerBusy())
            return;
        m_subStep = SaveLoadDX11::GetWorkerResult() == SaveLoadDX11::kResultSaved ? kManagerSaveDone : kManagerStepFailed;
        EndWorker();
        break;
    case kManagerSaveDone:
        if (m_extraStep)
            m_subStep = kManagerSaveExtra;
        else
            End(kStateFinished);
        break;
    case kManagerSaveExtra: End(kStateFinished); break;
    default: End(kStateFailed); break;
    }
}

void SaveDataManager::StepQueryItemSize()
{
    switch (m_subStep) {
    case kManagerSizeStart:
        StartItemWorker(static_cast<uint8_t>(WorkerKind::GetSize), nullptr, 0);
        m_subStep = kManagerSizeWait;
        break;
    case kManagerSizeWait:
        if (SaveLoadDX11::IsWorkerBusy())
            return;
        // A size query never fails: a missing item measures 0.
        m_itemSize = SaveLoadDX11::GetWorkerResult() == SaveLoadDX11::kResultMeasured
                         ? SaveLoadDX11::GetMeasuredSize()
                         : 0;
        EndWorker();
        m_subStep = kManagerSizeDone;
        break;
    default: End(kStateFinished); break;
    }
}

}  // namespace System
