// The display-list recording context: the middle of CGraphicsContext ->
// CDisplayListContext -> CGraphicsDevice. Recorders append commands
// (display_list_opcodes.h) to one display-list buffer; finished segments go
// through a job ring to the dispatcher, which replays them on the recording
// context (ReplayDisplayList) and turns them into command lists. The fence
// list orders those command lists against work of the immediate context.
//
// Thread rules: the recording thread alone writes the buffer, the write-side
// positions, the fence list's entries and the queued count; the dispatcher
// alone takes jobs (TakeDisplayListJob), rewrites sentinel words and fills
// fence slots. Nothing locks: the queued and taken counts and every word the
// other side polls are atomics.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/device/context/graphics_context.h"

namespace qmgl {

class CShaderProgram;
class IMemoryAllocator;
class NativeSemaphore;
class CDispatcherProgress;

// One entry of the job ring.
struct S_DL_JOB {
    const uint32_t* begin;
    const uint32_t* end;
    CGraphicsContext* context;
    // Where the dispatcher stores the finished command list; null when the
    // segment does not end a command list.
    std::atomic<uint64_t>* fenceSlot;
};

// What the immediate context does, in list order, between command lists.
enum DisplayListFenceKind : int32_t {
    kFenceCommandList = 0,    // value: command-list slot (0 pending, ~0 none made)
    kFenceQuery = 1,          // end an event query
    kFenceTimestamp = 2,      // end a timestamp query
    kFenceMarkerBegin = 3,    // value: pointer to colour word + text
    kFenceMarkerEnd = 4,
    kFenceStatisticsBegin = 5,
    kFenceStatisticsEnd = 6,
};

struct S_DL_FENCE_ENTRY {
    int32_t kind;
    std::atomic<uint64_t> value;
};

class CDisplayListContext : public CGraphicsContext {
public:
    CDisplayListContext() = default;
    ~CDisplayListContext() override;

    // Allocates the buffer, the job ring and the fence list with the sizes
    // of `desc`. False (holding nothing) on bad sizes or a failed allocation.
    bool CreateDisplayListStorage(IMemoryAllocator* allocator, const S_CONTEXT_DESC& desc);
    void ReleaseDisplayListStorage();
    // The context the handlers run on (not referenced: its owner outlives it).
    void SetRecordingContext(CGraphicsContext* context) { m_recordingContext = context; }
    CGraphicsContext* GetRecordingContext() const { return m_recordingContext; }

    // Starts the frame's list at the buffer start; only while the dispatcher is idle.
    void BeginDisplayList(uint32_t index);
    // Hands the segment recorded since the last submission to the dispatcher;
    // with `withFence` the segment also ends the current command list.
    void SubmitDisplayList(bool withFence);
    // The frame's closing submission: ends the command list with the fence
    // entry kept for it, so the frame's end always executes every list.
    void SubmitClosingDisplayList();

    // Room for one command of `words` words at the write position, which
    // advances past it; the caller fills the words. When the buffer end is
    // near, the list is submitted and wrapped first. Null when there is no
    // list or the command can never fit: the caller drops the command.
    uint32_t* ReserveCommand(uint32_t words);
    // The program command of a stage (ShaderStageIndex) binding `program`
    // (null unbinds), recorded only when the recorded program of the stage
    // differs; the recorded program follows. False when nothing was recorded
    // (unchanged, a program of another stage, or no room).
    // (display_list_constants.cpp)
    bool RecordStageProgram(uint32_t stage, CShaderProgram* program);
    // On (the default), RecordStageProgram skips an unchanged program; off,
    // every call records, as a list without that cache would: for measuring
    // what the cache saves.
    void SetStageProgramCache(bool on) { m_stageProgramCache = on; }
    // The program last recorded for a stage (forgotten with the bindings).
    CShaderProgram* GetRecordedProgram(uint32_t stage) const;
    // A program being destroyed stops being the recorded one of its stage:
    // a new program allocated at its address must still be bound.
    void ForgetRecordedProgram(const CShaderProgram* program);
    // Every drawing command counts down the budget that submits a segment.
    // A submission that could not hand over tries again a budget later.
    void CountDrawCommand()
    {
        if (m_drawCountdown > 0 && --m_drawCountdown == 0 && !Submit(false, false))
            m_drawCountdown = m_countdownReload;
    }
    // Commands 53 and 54 around passes that belong together; the recording
    // side's pass-group flag follows what was recorded (the handlers set the
    // replaying context's own). False when the list had no room.
    // (display_list_constants.cpp)
    bool RecordBeginPassGroup();
    bool RecordEndPassGroup();
    // The display-list mode flag that shaders compare their texture layout
    // with; set by whoever switches the recording mode.
    bool GetDisplayListModeFlag() const { return m_displayListModeFlag; }
    void SetDisplayListModeFlag(bool on) { m_displayListModeFlag = on; }
    // A wrap command whose sentinel tells when the dispatcher passed here;
    // 0 when there is no room.
    uint32_t PlaceListMarker();
    bool IsListMarkerPassed(uint32_t token) const;
    // False while the marker's sentinel lies in the segment not yet submitted.
    bool IsListMarkerSubmitted(uint32_t token) const;
    // Appends to the fence list. False when it is full: the last entry is
    // kept for the frame's closing submission, so it always fits.
    bool AppendFence(int32_t kind, uint64_t value);

    // --- dispatcher side -------------------------------------------------------------
    // The oldest queued job, if any; the ring slot is free again afterwards.
    bool TakeDisplayListJob(S_DL_JOB* job);
    // The oldest queued jobs, up to `capacity`, in queue order, in one step:
    // their slots are free again afterwards. The number taken.
    uint32_t TakeDisplayListJobs(S_DL_JOB* jobs, uint32_t capacity);
    // Jobs queued and not taken yet, and the ring's size (dispatcher side).
    uint32_t GetJobsWaiting() const
    {
        return m_jobsQueued.load(std::memory_order_acquire) - m_jobsTaken.load(std::memory_order_relaxed);
    }
    uint32_t GetJobRingEntries() const { return m_ringEntries; }
    // Taking a job frees its ring slot before it is replayed: the replayed
    // count tells when the words and objects a job names are no longer read.
    void CountJobReplayed() { m_jobsReplayed.fetch_add(1, std::memory_order_release); }
    uint32_t GetJobsReplayed() const { return m_jobsReplayed.load(std::memory_order_acquire); }
    // Released once for every queued job (the dispatcher waits on it); null: nobody waits.
    void SetJobSignal(NativeSemaphore* signal) { m_jobSignal = signal; }
    // The consumer's running flag: a submission that waits for room in the
    // ring or for a wrap gives up at once when it reads false. Null: the
    // consumer is not known, and only the time limit bounds the wait.
    void SetDispatcherRunning(const std::atomic<bool>* running) { m_dispatcherRunning = running; }
    // What the consumer announces its steps through: waits sleep on it. Null:
    // a wait sleeps until its time limit.
    void SetDispatcherProgress(CDispatcherProgress* progress) { m_dispatcherProgress = progress; }

    // --- state, for statistics and tests ---------------------------------------------
    const uint32_t* GetDisplayListBuffer() const { return m_buffer; }
    const uint32_t* GetWritePosition() const { return m_write; }
    const uint32_t* GetSegmentStart() const { return m_segmentStart; }
    int32_t GetDrawCountdown() const { return m_drawCountdown; }
    uint32_t GetGeneration() const { return m_generation; }
    uint32_t GetJobsQueued() const { return m_jobsQueued.load(std::memory_order_relaxed); }
    uint32_t GetFenceCount() const { return m_fenceCount; }
    const S_DL_FENCE_ENTRY* GetFenceEntries() const { return m_fences; }
    uint32_t GetSubmissionCount() const { return m_submissions; }
    uint32_t GetWrapCount() const { return m_wraps; }
    uint32_t GetRingFullWaits() const { return m_ringFullWaits; }
    uint32_t GetCommandListCount() const { return m_commandLists; }
    // Submissions that gave up waiting for the dispatcher (ring full or a
    // wrap not passed), and commands dropped while a wrap was outstanding.
    uint32_t GetStalledSubmissions() const { return m_stalledSubmissions; }
    uint32_t GetDroppedCommands() const { return m_droppedCommands; }
    // Moves the submission, wrap and ring-full-wait counters to their
    // last-frame values and starts them at 0.
    void EndFrameCounters();
    uint32_t GetLastFrameSubmissions() const { return m_lastSubmissions; }
    uint32_t GetLastFrameWraps() const { return m_lastWraps; }
    uint32_t GetLastFrameRingFullWaits() const { return m_lastRingFullWaits; }
    // Segments that failed the submission check (test builds only; 0 elsewhere).
    uint32_t GetMalformedSegmentCount() const { return m_malformedSegments; }

protected:
    uint32_t TokenOf(const uint32_t* sentinel) const;
    // False when the segment could not be handed over (the dispatcher does
    // not take jobs); what was recorded then stays for a later submission.
    bool Submit(bool withFence, bool forceWrap);
    // Sleeps until `done` holds; false (reported through
    // OnSubmissionStalled) when the consumer stopped or the limit passed.
    template <class Done>
    bool WaitForDispatcher(Done done);
    // Finishes a wrap once the dispatcher passed its sentinel.
    bool CompletePendingWrap(bool wait);
    // Told when a submission gives up waiting for the dispatcher.
    virtual void OnSubmissionStalled() {}

    IMemoryAllocator* m_listAllocator = nullptr;
    uint32_t m_listIndex = 0;
    CGraphicsContext* m_recordingContext = nullptr;
    uint32_t* m_buffer = nullptr;
    uint32_t* m_bufferEnd = nullptr;
    uint32_t* m_segmentStart = nullptr;
    uint32_t* m_write = nullptr;
    uint32_t* m_listStart = nullptr;
    int32_t m_drawCountdown = -1;
    bool m_stageProgramCache = true;
    S_DL_FENCE_ENTRY* m_fences = nullptr;
    uint32_t m_fenceCapacity = 0;
    bool m_closingSubmission = false;  // SubmitClosingDisplayList is running
    uint32_t m_fenceCount = 0;
    uint32_t m_fencesExecuted = 0;
    S_DL_JOB* m_ring = nullptr;
    uint32_t m_ringEntries = 0;
    std::atomic<uint32_t> m_jobsQueued{0};  // recording thread -> dispatcher (release)
    std::atomic<uint32_t> m_jobsTaken{0};   // dispatcher -> recording thread (release)
    std::atomic<uint32_t> m_jobsReplayed{0};  // dispatcher -> recording thread (release)
    uint32_t m_wrapBytes = 0;
    int32_t m_countdownReload = 0;
    uint32_t m_generation = 0;
    uint32_t m_submissions = 0;
    uint32_t m_wraps = 0;
    uint32_t m_ringFullWaits = 0;
    uint32_t m_commandLists = 0;
    uint32_t m_malformedSegments = 0;
    uint32_t m_stalledSubmissions = 0;
    uint32_t m_droppedCommands = 0;
    uint32_t m_lastSubmissions = 0;
    uint32_t m_lastWraps = 0;
    uint32_t m_lastRingFullWaits = 0;
    // Token of a wrap the dispatcher has not passed yet (0: none): the
    // buffer start may not be written over until it has.
    uint32_t m_pendingWrap = 0;
    NativeSemaphore* m_jobSignal = nullptr;
    const std::atomic<bool>* m_dispatcherRunning = nullptr;
    CDispatcherProgress* m_dispatcherProgress = nullptr;
    uint32_t m_dispatcherWaitLimitMs = 0;  // from the description
    bool m_displayListModeFlag = false;
};

}  // namespace qmgl
