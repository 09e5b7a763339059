#include "app/run_control/pad_script_player.h"

#include <utility>

#include "host/pad/backend.h"
#include "system/milestone_report.h"

namespace Game {
namespace {

// The script plays the first player's pad.
constexpr uint32_t kScriptedGamepadUser = 0;
// Loads in flight whose loaders show no progress for this long fail the
// wait in force: the file threads may crawl on a busy machine (a chunk of a
// read takes far less), but a load that never ends must fail its route
// with its name, not hold it silently until the test's own time-out.
constexpr int64_t kStuckLoadMilliseconds = 60 * 1000;
// ... with at least this many passes (ten seconds' worth) made meanwhile:
// a process the machine stopped as a whole (swapped out, suspended) sees
// the clock jump while all its threads stood, and its loads are not stuck.
constexpr uint64_t kStuckLoadPasses = 600;

}  // namespace

PadScriptPlayer::PadScriptPlayer(PadScript script) : m_script(std::move(script)) {}

PadScriptPlayer::~PadScriptPlayer()
{
    Uninstall();
}

void PadScriptPlayer::Install()
{
    if (m_installed)
        return;
    m_backend.ConnectGamepad(kScriptedGamepadUser);
    m_previous = host::pad::SetBackend(&m_backend);
    System::SetMilestoneListener(&ListenToMilestone, this);
    m_installed = true;
}

void PadScriptPlayer::Uninstall()
{
    if (!m_installed)
        return;
    System::SetMilestoneListener(nullptr, nullptr);
    host::pad::SetBackend(m_previous);
    m_previous = nullptr;
    m_installed = false;
}

bool PadScriptPlayer::Advance(uint64_t frame, const PadScriptLoads& loads)
{
    if (m_failed)
        return false;
    m_pass.store(frame, std::memory_order_relaxed);
    const std::vector<PadScriptStep>& steps = m_script.steps;
    bool close = false;
    bool release = false;
    const PadScriptStep* due = nullptr;
    for (;;) {
        uint64_t heard = 0;
        const bool met = m_segment < m_script.waits.size() && WasHeard(m_segment, &heard);
        // Steps due after a met wait's milestone belong to no moment that
        // came: the wait ends its segment there.
        const uint64_t until = met ? heard : frame;
        while (m_next < steps.size() && steps[m_next].segment == m_segment &&
               m_origin + steps[m_next].frame <= until) {
            due = &steps[m_next++];
            close = close || due->closeWindow;
        }
        if (!met)
            break;
        while (m_next < steps.size() && steps[m_next].segment == m_segment)
            ++m_next;
        due = nullptr;
        release = true;
        m_origin = heard;
        m_loadingPasses = 0;
        ++m_segment;
    }
    if (due != nullptr)
        m_backend.SetGamepadInput(kScriptedGamepadUser, due->input);
    else if (release)
        m_backend.SetGamepadInput(kScriptedGamepadUser, host::pad::GamepadState{});
    if (loads.inFlight)
        ++m_loadingPasses;
    if (LoadsStandStill(loads) && m_segment < m_script.waits.size()) {
        FailStuckLoad(frame, loads);
        return true;
    }
    if (m_segment < m_script.waits.size() &&
        frame > m_origin + m_script.waits[m_segment].within + m_loadingPasses) {
        Fail(frame);
        return true;
    }
    return close;
}

bool PadScriptPlayer::LoadsStandStill(const PadScriptLoads& loads)
{
    if (loads.inFlight && m_loadsWatched && loads.progress == m_stillProgress) {
        ++m_stillPasses;
        return m_stillPasses >= kStuckLoadPasses && loads.milliseconds - m_stillSince >= kStuckLoadMilliseconds;
    }
    m_loadsWatched = loads.inFlight;
    m_stillProgress = loads.progress;
    m_stillSince = loads.milliseconds;
    m_stillPasses = 0;
    return false;
}

bool PadScriptPlayer::IsFinished() const
{
    return m_next >= m_script.steps.size() && m_segment >= m_script.waits.size();
}

void PadScriptPlayer::HearMilestone(const char* line)
{
    const std::lock_guard<std::mutex> locked(m_heardLock);
    if (m_heard.size() < m_script.waits.size() && m_script.waits[m_heard.size()].milestone == line)
        m_heard.push_back(m_pass.load(std::memory_order_relaxed));
}

void PadScriptPlayer::ListenToMilestone(void* context, const char* line)
{
    static_cast<PadScriptPlayer*>(context)->HearMilestone(line);
}

bool PadScriptPlayer::WasHeard(size_t wait, uint64_t* pass)
{
    const std::lock_guard<std::mutex> locked(m_heardLock);
    if (wait >= m_heard.size())
        return false;
    *pass = m_heard[wait];
    return true;
}

void PadScriptPlayer::Fail(uint64_t frame)
{
    const PadScriptWait& wait = m_script.waits[m_segment];
    m_failed = true;
    m_failure = m_script.name + ":" + std::to_string(wait.line) + ": \"" + wait.milestone +
                "\" was not reported within " + std::to_string(wait.within) + " passes of " +
                (m_segment == 0 ? std::string("the start")
                                : "\"" + m_script.waits[m_segment - 1].milestone + "\"") +
                " (pass " + std::to_string(frame) +
                (m_loadingPasses != 0
                     ? "; " + std::to_string(m_loadingPasses) + " passes with a load in flight not counted"
                     : "") +
                ")";
    m_backend.SetGamepadInput(kScriptedGamepadUser, host::pad::GamepadState{});
}

void PadScriptPlayer::FailStuckLoad(uint64_t frame, const PadScriptLoads& loads)
{
    const PadScriptWait& wait = m_script.waits[m_segment];
    m_failed = true;
    m_failure = m_script.name + ":" + std::to_string(wait.line) + ": \"" + wait.milestone +
                "\" waits for the load of \"" + loads.oldest + "\", which made no progress in " +
                std::to_string((loads.milliseconds - m_stillSince) / 1000) + " s and " +
                std::to_string(m_stillPasses) + " passes (pass " + std::to_string(frame) + ")";
    m_backend.SetGamepadInput(kScriptedGamepadUser, host::pad::GamepadState{});
}

}  // namespace Game
