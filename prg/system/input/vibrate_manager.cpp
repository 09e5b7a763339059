#include "system/input/vibrate_manager.h"

#include <algorithm>

#include "system/singleton_ptr.h"
#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"

namespace System::Vibrate {
namespace {

// Step durations count in 1/30 s.
constexpr float kStepsPerSecond = 30.0f;
constexpr uint32_t kMaxLevel = 65535;
constexpr uint32_t kTopLevelWord = 32;
// Longest elapsed time one update accounts for. Longer than any pattern that
// ends; a looping one walks at most this long a stretch of its steps, so a
// stalled frame cannot keep Update walking steps for ever.
constexpr float kMaxElapsedSeconds = 60.0f;

// The virtual pad of player 0, whose hooks reach the hardware pad.
qmx::io::CVirtualPad* PlayerPad()
{
    Input::PadEntry* entry = Input::GetPad(0);
    return entry != nullptr ? entry->pad : nullptr;
}

void StopMotors()
{
    if (qmx::io::CVirtualPad* pad = PlayerPad())
        pad->StopVibration();
}

void SetMotorPattern(uint32_t pattern)
{
    if (qmx::io::CVirtualPad* pad = PlayerPad())
        pad->SetVibrationPattern(pattern);
}

float DurationOf(const VibrateStep& step)
{
    return static_cast<float>(step.duration) / kStepsPerSecond;
}

}  // namespace

VibrateManager* VibrateManager::GetInstance()
{
    return System::SingletonPtr<VibrateManager>::GetInstance();
}

void VibrateManager::Reset()
{
    for (Channel& channel : m_channels)
        MakeIdle(&channel);
    m_lastLevel = 0;
    m_enabled = true;
    m_paused = false;
    m_handleCounter = 1;
}

void VibrateManager::MakeIdle(Channel* channel)
{
    *channel = Channel{};
}

int32_t VibrateManager::StartPatternById(int32_t id, int32_t priority, int32_t channel)
{
    uint32_t stepCount = 0;
    const VibrateStep* pattern = GetBuiltInPattern(id, &stepCount);
    if (pattern == nullptr)
        return 0;
    return Start(id, pattern, stepCount, priority, channel);
}

int32_t VibrateManager::StartPattern(const VibrateStep* pattern, uint32_t stepCount,
                                     int32_t priority, int32_t channel)
{
    return Start(kCallerPatternId, pattern, stepCount, priority, channel);
}

int32_t VibrateManager::Start(int32_t id, const VibrateStep* pattern, uint32_t stepCount,
                              int32_t priority, int32_t channel)
{
    if (!m_enabled || channel < 0 || channel >= kChannelCount)
        return 0;
    // A pattern must have a first step that plays; one that opens with a
    // closing step has nothing to play.
    if (pattern == nullptr || stepCount == 0 || pattern[0].duration == kStepEnd ||
        pattern[0].duration == kStepLoop)
        return 0;
    Channel& target = m_channels[channel];
    if (priority < target.priority)
        return 0;
    // Counted in unsigned arithmetic so that the counter wraps instead of overflowing.
    uint32_t counter = static_cast<uint32_t>(m_handleCounter);
    do {
        ++counter;
    } while (counter == 0 || static_cast<int32_t>(counter) == m_channels[0].handle ||
             static_cast<int32_t>(counter) == m_channels[1].handle);
    m_handleCounter = static_cast<int32_t>(counter);

    target.patternId = id;
    target.handle = m_handleCounter;
    target.start = pattern;
    target.stepCount = stepCount;
    target.current = 0;
    target.timeLeft = DurationOf(pattern[0]);
    target.priority = priority;
    StopMotors();
    return target.handle;
}

void VibrateManager::Stop(int32_t handle)
{
    if (!m_enabled)
        return;
    for (Channel& channel : m_channels) {
        if (channel.handle == handle)
            MakeIdle(&channel);
    }
}

void VibrateManager::StopAll()
{
    if (!m_enabled)
        return;
    for (Channel& channel : m_channels)
        MakeIdle(&channel);
}

void VibrateManager::Pause()
{
    if (!m_enabled)
        return;
    m_paused = true;
    StopMotors();
}

void VibrateManager::Resume()
{
    if (m_enabled)
        m_paused = false;
}

void VibrateManager::Enable()
{
    m_enabled = true;
}

void VibrateManager::Disable()
{
    if (!m_enabled)
        return;
    for (Channel& channel : m_channels)
        MakeIdle(&channel);
    m_enabled = false;
}

void VibrateManager::Advance(Channel* channel, float seconds)
{
    if (channel->start == nullptr)
        return;
    // An elapsed time that is not a positive number moves nothing.
    if (seconds > 0.0f)
        channel->timeLeft -= std::min(seconds, kMaxElapsedSeconds);
    // Zero-length steps entered in a row; more than the pattern holds means a
    // loop that never takes time, which ends the pattern instead of spinning.
    uint32_t emptySteps = 0;
    while (!(channel->timeLeft > 0.0f)) {
        uint32_t next = channel->current + 1;
        // A pattern without a closing step ends at its last step.
        if (next >= channel->stepCount || channel->start[next].duration == kStepEnd) {
            MakeIdle(channel);
            return;
        }
        if (channel->start[next].duration == kStepLoop) {
            next = 0;
            const uint16_t first = channel->start[0].duration;
            if (first == kStepEnd || first == kStepLoop) {
                MakeIdle(channel);
                return;
            }
        }
        const VibrateStep& step = channel->start[next];
        emptySteps = step.duration == 0 ? emptySteps + 1 : 0;
        if (emptySteps > channel->stepCount) {
            MakeIdle(channel);
            return;
        }
        channel->current = next;
        // The overshoot of the step before is taken from the new one.
        channel->timeLeft = DurationOf(step) + channel->timeLeft;
    }
}

uint16_t VibrateManager::IntensityOf(const Channel& channel)
{
    return channel.start != nullptr ? channel.start[channel.current].intensity : 0;
}

void VibrateManager::Update(float seconds)
{
    if (!m_enabled || m_paused)
        return;
    bool active = false;
    for (Channel& channel : m_channels) {
        Advance(&channel, seconds);
        active = active || channel.start != nullptr;
    }
    uint16_t level = 0;
    if (active) {
        uint32_t sum = uint32_t{IntensityOf(m_channels[0])} + IntensityOf(m_channels[1]);
        if (sum > kMaxLevel)
            sum = kMaxLevel;
        level = static_cast<uint16_t>(sum);
        uint32_t index = static_cast<uint32_t>(static_cast<double>(sum) * 32 / 65535.0);
        if (index > kTopLevelWord)
            index = kTopLevelWord;
        if (level != m_lastLevel)
            StopMotors();
        SetMotorPattern(GetLevelWord(index));
    } else {
        StopMotors();
    }
    m_lastLevel = level;
}

bool VibrateManager::IsChannelActive(int32_t channel) const
{
    return channel >= 0 && channel < kChannelCount && m_channels[channel].start != nullptr;
}

int32_t VibrateManager::GetChannelHandle(int32_t channel) const
{
    return channel >= 0 && channel < kChannelCount ? m_channels[channel].handle : 0;
}

int32_t VibrateManager::GetChannelPatternId(int32_t channel) const
{
    return channel >= 0 && channel < kChannelCount ? m_channels[channel].patternId : kCallerPatternId;
}

}  // namespace System::Vibrate
