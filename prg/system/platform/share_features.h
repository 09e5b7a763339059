// The four platform share features (screen shots, live broadcasting, shared
// play, video recording) behind one switch. Screens that show content which
// must not be shared turn it off while they are open (the digital art book
// does) and on again afterwards. On this platform the features themselves
// do nothing; the holder keeps the switch.
//
// The launch record initialises the holder on the main thread before the
// game threads start and releases it after they have ended; in between only
// the update thread switches it.
#pragma once
#include <cstdint>

namespace qmgl {
class IMemoryAllocator;
}

namespace System {

class ShareImpl {
public:
    virtual ~ShareImpl() = default;
    virtual void SetEnabled(bool enabled) = 0;
};

class GameLive final : public ShareImpl {
public:
    void SetEnabled(bool) override {}
};

class SharePlay final : public ShareImpl {
public:
    void SetEnabled(bool) override {}
};

class VideoRecording final : public ShareImpl {
public:
    void SetEnabled(bool) override {}
};

class ScreenShot final : public ShareImpl {
public:
    void SetEnabled(bool) override {}
};

// The process-wide holder, zero at start.
struct ShareFeatureHolder {
    ShareImpl* screenShot = nullptr;
    ShareImpl* gameLive = nullptr;
    ShareImpl* sharePlay = nullptr;
    ShareImpl* videoRecording = nullptr;
    int32_t enabled = 0;
    // Where the four objects came from (and go back to).
    qmgl::IMemoryAllocator* arena = nullptr;
};

ShareFeatureHolder& GetShareFeatureHolder();

// Makes the four features from `arena` (the load-set arena) unless they
// exist already, then sets the switch on. When one cannot be made, none is
// kept; the switch is still set.
void InitializeShareFeatures(qmgl::IMemoryAllocator* arena);
// Stores the switch and passes it to each feature in holder order.
void SetShareFeaturesEnabled(bool enabled);
bool AreShareFeaturesEnabled();
// Destroys the features and returns them to their arena.
void ReleaseShareFeatures();

}  // namespace System
