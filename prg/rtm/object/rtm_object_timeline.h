// Rtm::RtmObjectTimeline: the track of one object of a cutscene event. It
// reads the object's entry of the event body (rtm_object_entry.h), creates
// and owns the event object with its work, loads the object's model (the
// character's load set through the in-game cutscene manager, or the model
// package file itself) and plays the object's keys frame by frame: when it
// is visible, which body and part motion it starts, which parts each key
// hides, and how a character's footwear follows.
//
// Windows: a key begins in (frame, step) when frame + 0.1 <= start <
// frame + step + 0.1 and its start is not before the latest key begun or
// running in the walk; it keeps the object visible until 0.4 frames before
// its end; it ends when its end falls in the window.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rtm/object/rtm_object.h"
#include "rtm/object/rtm_object_entry.h"
#include "rtm/rtm_timeline_base.h"

namespace Animation {
class AnimationPackData;
}

namespace Effect {
class EffectDataResource;
}

namespace System {
class ModelPackageResource;
template <class T>
class FileDataResource;
}  // namespace System

namespace Rtm {

class RtmCharacterWork;
class RtmMotionPackResource;

// The load-set index of a timeline whose model has none.
constexpr uint32_t kRtmNoLoadSet = 0xFFFF;
// The common load set that publishes the flashlight's texture.
constexpr int32_t kRtmFlashLightLoadSet = 476;

using RtmAnimationPackResource = System::FileDataResource<Animation::AnimationPackData>;

class RtmObjectTimeline final : public RtmTimelineBase {
public:
    explicit RtmObjectTimeline(qmgl::IMemoryAllocator* allocator);
    ~RtmObjectTimeline() override;

    // Reads the entry and creates the object; an invalid entry leaves the
    // timeline without object and keys.
    void Setup(const RtmBlock& entry, RtmMotionPackResource* pack);
    RtmObject* GetObject() const { return m_object; }
    const std::string& GetName() const { return m_objectName; }
    const std::string& GetModelName() const { return m_modelName; }
    // The object's key, 0 without an object.
    uint64_t GetKey() const { return m_object != nullptr ? m_object->GetKey() : 0; }
    void SetTimeScale(float scale)
    {
        if (m_object != nullptr)
            m_object->SetTimeScale(scale);
    }
    const std::vector<RtmObjectKey>& GetKeys() const { return m_keys; }
    uint32_t GetCharacterLoadSetIndex() const { return m_characterLoadSet; }
    bool HasEndedBy(float frame) const;
    RtmCharacterWork* GetCharacterWork() const;
    System::ModelPackageResource* GetModelPackage() const { return m_package; }
    const std::vector<int32_t>& GetEffectHandles() const { return m_effectHandles; }
    // Holds the resources a finished load leaves (counted references; null
    // drops one), as IsReady does from the character's load set.
    void HoldLoadedResources(System::ModelPackageResource* package, Effect::EffectDataResource* effectData,
                             RtmAnimationPackResource* animationPack);

    void Release() override;
    void Update(float frame, float step) override;
    void QueueDraw(void* frameRecord) override;
    int32_t IsReady(float frame, float step) override;
    void OnStart(float frame, float step) override;

    // Loading and character effects (rtm_object_timeline_loading.cpp).
    void SetupModel();
    void AttachCharacterEffects();
    void CreateMaskEffects();
    void DestroyEffects();
    void UpdateMaskEffects();

private:
    void CreateObject(const std::string& modelName, int16_t id);
    void BeginKey(const RtmObjectKey& key, float upto);
    void ApplyFootwear();
    bool NeedsModelBy(float upto) const;
    void RefreshCharacterLoadSet();
    void DropResources();

    std::vector<RtmObjectKey> m_keys;
    RtmObject* m_object = nullptr;
    std::string m_modelName;
    std::string m_objectName;
    System::ModelPackageResource* m_package = nullptr;
    Effect::EffectDataResource* m_effectData = nullptr;
    RtmAnimationPackResource* m_animationPack = nullptr;
    RtmMotionPackResource* m_motionPack = nullptr;
    uint32_t m_characterLoadSet = kRtmNoLoadSet;
    std::vector<int32_t> m_effectHandles;
};

// The package path of a model without a load set,
// "RES:/character/<name>/<name>.gmpk"; false for a name that is empty,
// holds "..", "/", a backslash or ":", or does not fit `size` bytes with the format.
bool BuildRtmModelPackagePath(const std::string& name, char* out, size_t size);

// Before a timeline destroys its object: every other object of the current
// event drops the cloth collision shapes attached through that object.
void DropRtmClothCollisionsOf(RtmObject* object);

}  // namespace Rtm
