// Rtm::RtmObjectWork: what decides how one event object draws and updates
// itself: the character, flashlight and item works derive from it. The base
// keeps the object's defaults. An object holds its work twice: owning
// (pointer and the allocator that frees it) and typed (pointer and the
// address of its kind's tag), and code that needs one kind compares the tag
// before using the work as that kind.
//
// Thread rules: update thread only.
#pragma once

namespace Rtm {

class RtmObject;

// One static record per kind; only its address matters.
struct RtmWorkKind {
    const char* name;
};
extern const RtmWorkKind kRtmNoWorkKind;
extern const RtmWorkKind kRtmCharacterWorkKind;
extern const RtmWorkKind kRtmFlashLightWorkKind;
extern const RtmWorkKind kRtmItemWorkKind;

class RtmObjectWork {
public:
    RtmObjectWork() = default;
    virtual ~RtmObjectWork() = default;
    RtmObjectWork(const RtmObjectWork&) = delete;
    RtmObjectWork& operator=(const RtmObjectWork&) = delete;

    // `frameRecord`: the update-side Graphics::RenderFrame.
    virtual void QueueDraw(void* frameRecord, RtmObject* object);
    virtual void Update(float dt, RtmObject* object);
};

}  // namespace Rtm
