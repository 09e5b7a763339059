// The save workers: one thread per file request, started by the save-data
// manager, reporting through one process-wide set of values (only one worker
// exists at a time). The manager sets the file name and the argument record,
// then StartWorker raises the busy flag before the thread runs, so a poll
// can never see the result of an earlier request. The worker writes the
// result code and the measured size (a load's bytes read) before it lowers
// busy (release); the update thread reads them once it has seen busy fall
// (acquire).
//
// RunWorker runs a worker's whole body on the calling thread: the
// single-threaded twin that tests drive.
#pragma once
#include <cstdint>

namespace qmgl {
class CThreadObject;
}

namespace System::SaveLoadDX11 {

enum class WorkerKind : uint8_t { Save, Load, Delete, GetSize };

// Result codes.
constexpr uint8_t kResultRunning = 0;
constexpr uint8_t kResultSaved = 1;
constexpr uint8_t kResultSaveFailed = 2;
constexpr uint8_t kResultLoaded = 3;
constexpr uint8_t kResultLoadFailed = 4;
constexpr uint8_t kResultDeleted = 7;
constexpr uint8_t kResultDeleteFailed = 8;
constexpr uint8_t kResultMeasured = 9;
constexpr uint8_t kResultMeasureFailed = 10;

// Every worker's thread: its stack (the host raises it to its minimum) and
// priority index (normal).
constexpr uint32_t kWorkerStackSize = 65536;
constexpr int32_t kWorkerPriorityIndex = 4;

// The buffer and size of a write or a read.
struct WorkerArguments {
    uint8_t* buffer = nullptr;
    uint64_t size = 0;
};

// The thread name of each kind (every write is a "UserSave").
const char* WorkerName(WorkerKind kind);

// Set by the manager before a worker starts; the name must outlive it.
void SetWorkerFileName(const char* itemName);
void SetWorkerArguments(const WorkerArguments& arguments);

// Raises busy, creates the engine thread and lets it run. Null (busy
// lowered again, result the kind's failure) when no thread can be made.
qmgl::CThreadObject* StartWorker(WorkerKind kind);
// Raises busy and runs the worker's body here.
void RunWorker(WorkerKind kind);

bool IsWorkerBusy();
uint8_t GetWorkerResult();
// The size the last measure found, or the bytes the last load read (0
// after a failure and after the other kinds).
int32_t GetMeasuredSize();

}  // namespace System::SaveLoadDX11
