// Graphics::DisplayResolution: the display settings of the game window, the
// window mode (0 windowed, 1 borderless, 2 exclusive full screen) and the
// index into the eight output resolutions. A request only writes the
// requested value; the render thread takes a change once, between frames,
// and resizes.
//
// The one instance (held by System::SingletonPtr) keeps the listeners that
// rebuild size-dependent data around a change of the output size; the
// listener base is the resources' own (System::ResolutionListener), whose
// registration Create installs.
//
// Thread rules: requests come from the update thread, the changes are taken
// on the render thread; every value is an atomic word, read and written whole.
// Listeners register and unregister from any thread under the registry's spin
// lock, which the two notification walks hold for their whole walk: a
// listener's callback must not register or unregister listeners.
#pragma once
#include <cstdint>
#include <list>

#include "qmgl/core/spin_lock.h"
#include "system/resource/resolution_listener.h"

namespace Graphics {

// A graphics resource that rebuilds size-dependent data when the output size
// changes. Construction registers it with the instance (when there is one),
// destruction unregisters it (when the instance still exists).
using DisplayResolutionListener = System::ResolutionListener;

struct ResolutionSize {
    int32_t width;
    int32_t height;
};

constexpr int32_t kResolutionCount = 8;
constexpr int32_t kDefaultResolutionIndex = 2;  // 1280x720
constexpr int32_t kDisplayModeCount = 3;

class DisplayResolution {
public:
    DisplayResolution();
    ~DisplayResolution();
    DisplayResolution(const DisplayResolution&) = delete;
    DisplayResolution& operator=(const DisplayResolution&) = delete;

    // Main thread, at launch: builds the instance with an empty listener
    // list, destroying an existing one first, and makes listeners register
    // with the instance from now on.
    static void Create();
    // The instance, or null before Create and after the invalidate event.
    static DisplayResolution* GetInstance();

    // Appends a listener; removes the first entry of one (nothing when absent).
    void AddListener(DisplayResolutionListener* listener);
    void RemoveListener(DisplayResolutionListener* listener);
    // Calls every listener's OnResolutionChanging / OnResolutionChanged, in
    // registration order.
    void NotifyResolutionChanging();
    void NotifyResolutionChanged();
    int32_t GetListenerCount();

    // The table entry of an index; 1280x720 outside 0-7.
    static ResolutionSize GetTableSize(int32_t index);
    // Entries 0..7 that a screen of that size shows, as a bit mask.
    static uint32_t ComputeSupportMask(int32_t screenWidth, int32_t screenHeight);
    // Highest set bit of the mode's mask; -1 above mode 2 or for an empty mask.
    static int32_t GetHighestSupportedIndex(int32_t mode);

    // Render thread, once at application start: the support masks from the
    // primary screen, the requested mode clamped to 0-2 and the requested
    // index min(highest supported, 2) (2 when nothing is supported). Returns
    // the highest supported index of the requested mode.
    static int32_t Initialize();
    static int32_t Initialize(int32_t screenWidth, int32_t screenHeight);

    static void SetDisplayMode(int32_t mode);
    // An index outside 0-7 is requested as 2.
    static void SetResolutionIndex(int32_t index);
    // A request that differs from the applied value becomes the applied
    // value; true when it did.
    static bool TakeModeChange();
    static bool TakeResolutionChange();
    static int32_t GetDisplayMode();
    static int32_t GetRequestedDisplayMode();
    static int32_t GetRequestedResolutionIndex();
    // The applied size, and the table size of the applied index.
    static ResolutionSize GetResolution();
    static ResolutionSize GetIndexSize();

    // Stored option values: 1 and 2 kept, else 0; 0 to 7 kept, else 2.
    static int32_t DisplayModeFromOption(int32_t value);
    static int32_t ResolutionIndexFromOption(int32_t value);

    // Set once the stored options have been turned into requests.
    static void MarkSettingsApplied();
    static bool AreSettingsApplied();

    // Everything back to its start value (tests).
    static void ResetForTests();

private:
    std::list<DisplayResolutionListener*> m_listeners;  // under m_lock
    qmgl::CSpinLock m_lock;
};

}  // namespace Graphics
