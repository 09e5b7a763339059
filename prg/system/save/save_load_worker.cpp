#include "system/save/save_load_worker.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/thread_object.h"
#include "system/save/save_load_requests.h"

namespace System::SaveLoadDX11 {
namespace {

// Written by the manager before a worker starts, read by that worker; the
// thread start orders the hand-off.
const char* g_fileName = nullptr;
WorkerArguments g_arguments;
bool g_hasArguments = false;

// Worker -> update thread: result and size are stored before busy falls.
std::atomic<uint8_t> g_workerBusy{0};
std::atomic<uint8_t> g_workerResult{kResultRunning};
std::atomic<int32_t> g_measuredSize{0};

struct WorkerCodes {
    uint8_t success;
    uint8_t failure;
};

WorkerCodes WorkerCodesOf(WorkerKind kind)
{
    switch (kind) {
    case WorkerKind::Save: return {kResultSaved, kResultSaveFailed};
    case WorkerKind::Load: return {kResultLoaded, kResultLoadFailed};
    case WorkerKind::Delete: return {kResultDeleted, kResultDeleteFailed};
    case WorkerKind::GetSize: return {kResultMeasured, kResultMeasureFailed};
    }
    return {kResultSaveFailed, kResultSaveFailed};
}

void ReportWorkerEnd(uint8_t result, int32_t size)
{
    g_measuredSize.store(size, std::memory_order_relaxed);
    g_workerResult.store(result, std::memory_order_relaxed);
    g_workerBusy.store(0, std::memory_order_release);
}

void RunRequestToEnd(SaveLoadBase* request)
{
    while (!request->IsFinished())
        request->Step();
}

void RunWorkerBody(WorkerKind kind)
{
    const WorkerCodes codes = WorkerCodesOf(kind);
    g_workerResult.store(kResultRunning, std::memory_order_relaxed);
    switch (kind) {
    case WorkerKind::Save: {
        SaveLoadSaveData request(g_arguments.buffer, g_arguments.size, g_fileName);
        RunRequestToEnd(&request);
        ReportWorkerEnd(request.IsOk() ? codes.success : codes.failure, 0);
        return;
    }
    case WorkerKind::Load: {
        if (!g_hasArguments) {
            ReportWorkerEnd(codes.failure, 0);
            return;
        }
        SaveLoadLoadData request(g_arguments.buffer, g_arguments.size, g_fileName);
        RunRequestToEnd(&request);
        // The bytes read go with the result: a file shorter than the reader
        // expects is one it must not take whole.
        if (request.IsOk())
            ReportWorkerEnd(codes.success, static_cast<int32_t>(std::min<uint64_t>(request.GetBytesRead(), INT32_MAX)));
        else
            ReportWorkerEnd(codes.failure, 0);
        return;
    }
    case WorkerKind::Delete: {
        SaveLoadDeleteData request(g_fileName);
        RunRequestToEnd(&request);
        ReportWorkerEnd(request.IsOk() ? codes.success : codes.failure, 0);
        return;
    }
    case WorkerKind::GetSize: {
        SaveLoadGetDataSize request(g_fileName);
        RunRequestToEnd(&request);
        if (request.IsOk())
            ReportWorkerEnd(codes.success, static_cast<int32_t>(request.GetSizeFound()));
        else
            ReportWorkerEnd(codes.failure, 0);
        return;
    }
    }
}

template <WorkerKind Kind>
uint32_t WorkerProcedure(qmgl::CThreadObject*, void*)
{
    RunWorkerBody(Kind);
    return 0;
}

qmgl::ThreadProcedure ProcedureOf(WorkerKind kind)
{
    switch (kind) {
    case WorkerKind::Save: return &WorkerProcedure<WorkerKind::Save>;
    case WorkerKind::Load: return &WorkerProcedure<WorkerKind::Load>;
    case WorkerKind::Delete: return &WorkerProcedure<WorkerKind::Delete>;
    case WorkerKind::GetSize: return &WorkerProcedure<WorkerKind::GetSize>;
    }
    return nullptr;
}

}  // namespace

const char* WorkerName(WorkerKind kind)
{
    switch (kind) {
    case WorkerKind::Save: return "SaveLoadDX11_UserSave";
    case WorkerKind::Load: return "SaveLoadDX11_UserLoad";
    case WorkerKind::Delete: return "SaveLoadDX11_Delete";
    case WorkerKind::GetSize: return "SaveLoadDX11_GetSize";
    }
    return "";
}

void SetWorkerFileName(const char* itemName)
{
    g_fileName = itemName;
}

void SetWorkerArguments(const WorkerArguments& arguments)
{
    g_arguments = arguments;
    g_hasArguments = true;
}

qmgl::CThreadObject* StartWorker(WorkerKind kind)
{
    // The result is cleared with busy, before the thread runs: a poll made
    // before the worker's first step sees "running", not the last worker's end.
    g_workerResult.store(kResultRunning, std::memory_order_relaxed);
    g_workerBusy.store(1, std::memory_order_release);
    qmgl::CEngineContext* context = qmgl::GetEngineContext();
    qmgl::CThreadObject* thread =
        context != nullptr ? context->CreateThread(ProcedureOf(kind), nullptr, kWorkerStackSize,
                                                   kWorkerPriorityIndex, 0, WorkerName(kind))
                           : nullptr;
    if (thread == nullptr) {
        ReportWorkerEnd(WorkerCodesOf(kind).failure, 0);
        return nullptr;
    }
    thread->Start();
    return thread;
}

void RunWorker(WorkerKind kind)
{
    g_workerBusy.store(1, std::memory_order_release);
    RunWorkerBody(kind);
}

bool IsWorkerBusy()
{
    return g_workerBusy.load(std::memory_order_acquire) != 0;
}

uint8_t GetWorkerResult()
{
    return g_workerResult.load(std::memory_order_acquire);
}

int32_t GetMeasuredSize()
{
    return g_measuredSize.load(std::memory_order_acquire);
}

}  // namespace System::SaveLoadDX11
