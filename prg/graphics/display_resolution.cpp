#include "graphics/display_resolution.h"

#include <atomic>

#include "host/os/monitor.h"

namespace Graphics {
namespace {

constexpr ResolutionSize kResolutions[kResolutionCount] = {
    {960, 540}, {1080, 600}, {1280, 720}, {1366, 768},
    {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160},
};

struct State {
    std::atomic<int32_t> requestedMode{0};
    std::atomic<int32_t> appliedMode{0};
    std::atomic<int32_t> requestedIndex{kDefaultResolutionIndex};
    std::atomic<int32_t> appliedIndex{kDefaultResolutionIndex};
    std::atomic<int32_t> appliedWidth{1280};
    std::atomic<int32_t> appliedHeight{720};
    std::atomic<uint32_t> supportMask[kDisplayModeCount] = {};
    std::atomic<bool> settingsApplied{false};
};

State& GetState()
{
    static State state;
    return state;
}

}  // namespace

ResolutionSize DisplayResolution::GetTableSize(int32_t index)
{
    if (index < 0 || index >= kResolutionCount)
        return kResolutions[kDefaultResolutionIndex];
    return kResolutions[index];
}

uint32_t DisplayResolution::ComputeSupportMask(int32_t screenWidth, int32_t screenHeight)
{
    uint32_t mask = 0;
    for (int32_t i = 0; i < kResolutionCount; ++i) {
        if (screenWidth >= kResolutions[i].width && screenHeight >= kResolutions[i].height)
            mask |= 1u << i;
    }
    return mask;
}

int32_t DisplayResolution::GetHighestSupportedIndex(int32_t mode)
{
    if (mode < 0 || mode >= kDisplayModeCount)
        return -1;
    const uint32_t mask = GetState().supportMask[mode].load(std::memory_order_relaxed);
    for (int32_t i = kResolutionCount - 1; i >= 0; --i) {
        if ((mask & (1u << i)) != 0)
            return i;
    }
    return -1;
}

int32_t DisplayResolution::Initialize()
{
    const host::os::ScreenRect desktop = host::os::GetDesktopRect();
    return Initialize(desktop.Width(), desktop.Height());
}

int32_t DisplayResolution::Initialize(int32_t screenWidth, int32_t screenHeight)
{
    State& state = GetState();
    const uint32_t mask = ComputeSupportMask(screenWidth, screenHeight);
    for (auto& modeMask : state.supportMask)
        modeMask.store(mask, std::memory_order_relaxed);
    const int32_t mode = state.requestedMode.load(std::memory_order_relaxed);
    if (mode < 0 || mode >= kDisplayModeCount)
        state.requestedMode.store(0, std::memory_order_relaxed);
    const int32_t highest = GetHighestSupportedIndex(state.requestedMode.load());
    const int32_t index = highest < 0 ? kDefaultResolutionIndex
                                      : (highest < kDefaultResolutionIndex ? highest
                                                                           : kDefaultResolutionIndex);
    state.requestedIndex.store(index, std::memory_order_relaxed);
    return highest;
}

void DisplayResolution::SetDisplayMode(int32_t mode)
{
    GetState().requestedMode.store(mode, std::memory_order_relaxed);
}

void DisplayResolution::SetResolutionIndex(int32_t index)
{
    // An index outside the table would be applied with a size no entry has.
    if (index < 0 || index >= kResolutionCount)
        index = kDefaultResolutionIndex;
    GetState().requestedIndex.store(index, std::memory_order_relaxed);
}

bool DisplayResolution::TakeModeChange()
{
    State& state = GetState();
    const int32_t requested = state.requestedMode.load(std::memory_order_relaxed);
    if (requested == state.appliedMode.load(std::memory_order_relaxed))
        return false;
    state.appliedMode.store(requested, std::memory_order_relaxed);
    return true;
}

bool DisplayResolution::TakeResolutionChange()
{
    State& state = GetState();
    const int32_t requested = state.requestedIndex.load(std::memory_order_relaxed);
    if (requested == state.appliedIndex.load(std::memory_order_relaxed))
        return false;
    state.appliedIndex.store(requested, std::memory_order_relaxed);
    const ResolutionSize size = GetTableSize(requested);
    state.appliedWidth.store(size.width, std::memory_order_relaxed);
    state.appliedHeight.store(size.height, std::memory_order_relaxed);
    return true;
}

int32_t DisplayResolution::GetDisplayMode()
{
    return GetState().appliedMode.load(std::memory_order_relaxed);
}

int32_t DisplayResolution::GetRequestedDisplayMode()
{
    return GetState().requestedMode.load(std::memory_order_relaxed);
}

int32_t DisplayResolution::GetRequestedResolutionIndex()
{
    return GetState().requestedIndex.load(std::memory_order_relaxed);
}

ResolutionSize DisplayResolution::GetResolution()
{
    State& state = GetState();
    return {state.appliedWidth.load(std::memory_order_relaxed),
            state.appliedHeight.load(std::memory_order_relaxed)};
}

ResolutionSize DisplayResolution::GetIndexSize()
{
    return GetTableSize(GetState().appliedIndex.load(std::memory_order_relaxed));
}

int32_t DisplayResolution::DisplayModeFromOption(int32_t value)
{
    return value == 1 || value == 2 ? value : 0;
}

int32_t DisplayResolution::ResolutionIndexFromOption(int32_t value)
{
    return value >= 0 && value < kResolutionCount ? value : kDefaultResolutionIndex;
}

void DisplayResolution::MarkSettingsApplied()
{
    GetState().settingsApplied.store(true, std::memory_order_release);
}

bool DisplayResolution::AreSettingsApplied()
{
    return GetState().settingsApplied.load(std::memory_order_acquire);
}

void DisplayResolution::ResetForTests()
{
    State& state = GetState();
    state.requestedMode = 0;
    state.appliedMode = 0;
    state.requestedIndex = kDefaultResolutionIndex;
    state.appliedIndex = kDefaultResolutionIndex;
    state.appliedWidth = 1280;
    state.appliedHeight = 720;
    for (auto& mask : state.supportMask)
        mask = 0;
    state.settingsApplied = false;
}

}  // namespace Graphics
