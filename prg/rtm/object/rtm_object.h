// Rtm::RtmObject: one actor of a cutscene event: a character, a ghost, the
// flashlight or a hand-held item. The rest of the game finds it as a
// Game::GameObject by its 64-bit key (bits 0-31 the object class, 1 for the
// flashlight and items, 0 otherwise; bits 32-47 the event-object tag 5;
// bits 48-63 the object id) and follows its joints through its attachment.
//
// It owns its main model and the parts of the model set (package entry
// `index` and the entries after it named set + "_" + part), two motion
// objects, its place relative to the event origin and optionally a work
// that replaces the default draw and update. A part is drawn when
// (script override ? script value : shown) is 1.
//
// Made by Create from an allocator that also gives the models and is the
// one Destroy frees through.
//
// Thread rules: update thread only. Drawing queues copies made in the frame
// record's allocator, so the render thread never touches the live models.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "character/motion/motion_objects.h"
#include "game/game_object.h"
#include "graphics/model/game_model_object.h"
#include "qmgl/model/model_attachment.h"
#include "rtm/object/rtm_object_work.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace System {
class ModelPackageResource;
}

namespace Game::Light {
struct LocalLightEntry;
}

namespace Rtm {

// The tag of an event object in bits 32-47 of its key.
constexpr uint64_t kRtmEventObjectTag = 5;
// Object classes of the key.
constexpr uint32_t kRtmObjectClassActor = 0;
constexpr uint32_t kRtmObjectClassProp = 1;
constexpr uint32_t kRtmObjectClassCostumeItem = 2;
// The part-motion target that poses the main model.
constexpr uint64_t kRtmMainModelTarget = 0xFFFFFFFFu;
// Below this transparency the object counts as transparent.
constexpr float kRtmTransparentBelow = 1.1920929e-05f;
// The light-set capacity descriptor of an event object's draw.
constexpr uint32_t kRtmObjectLightSetDescriptor = 0x9122;

// The key of an event object of class `objectClass` with the event's id.
inline uint64_t MakeRtmObjectKey(uint32_t objectClass, int16_t id)
{
    return uint64_t{objectClass} | (kRtmEventObjectTag << 32) | (uint64_t{static_cast<uint16_t>(id)} << 48);
}

class RtmObject : public Game::GameObject {
public:
    // The object's joints for attached things; holds only the object.
    class RtmObjectAttachment final : public qmgl::IModelAttachment {
    public:
        explicit RtmObjectAttachment(const RtmObject* object) : m_object(object) {}
        void GetMatrix(int32_t joint, Math::Matrix44* out) const override;
        void GetInverseMatrix(int32_t joint, Math::Matrix44* out) const override;
        // out = offset x GetMatrix (row vectors).
        void MultiplyMatrix(int32_t joint, Math::Matrix44* out, const Math::Matrix44& offset) const override;
        void GetTransform(int32_t joint, Math::Matrix44* out) const override;
        const Math::Matrix44* GetMatrixPointer(int32_t) const override { return nullptr; }

    private:
        const RtmObject* m_object;
    };

    // Null when the allocation fails.
    static RtmObject* Create(qmgl::IMemoryAllocator* allocator, uint32_t objectClass, int16_t id);
    // The destructor, then the free through the object's allocator; nothing for null.
    static void Destroy(RtmObject* object);
    virtual ~RtmObject();
    RtmObject(const RtmObject&) = delete;
    RtmObject& operator=(const RtmObject&) = delete;

    uint64_t GetKey() const { return key; }
    // The id in the key's top 16 bits.
    uint16_t GetShortId() const { return static_cast<uint16_t>(key >> 48); }
    qmgl::IMemoryAllocator* GetAllocator() const { return m_allocator; }

    // --- model ---
    bool HasModel() const { return m_model.object != nullptr; }
    // The entry of `name` in the package's names, else entry 0.
    void SetModelByName(System::ModelPackageResource* package, const char* name);
    // Builds the main model from entry `index` and the set's parts from the
    // entries after it; entries that do not exist are left empty.
    void SetModelByIndex(System::ModelPackageResource* package, uint64_t index);
    // Part index of set name + "_" + name; -1 when absent or without a package.
    int32_t FindPartIndex(const char* name) const;
    // The part's handle, the first part's at or beyond the count; an empty
    // handle without parts.
    const Graphics::ModelObjectHandle& GetPartHandle(uint64_t index) const;
    const Graphics::ModelObjectHandle& GetModel() const { return m_model; }
    uint64_t GetPartCount() const { return m_parts.size(); }
    System::ModelPackageResource* GetPackage() const { return m_package; }
    uint64_t GetModelSetIndex() const { return m_modelSetIndex; }
    // The set's name in the package; empty without one.
    std::string GetSetName() const;
    // Whether part i is drawn by the keys and the script.
    bool IsPartDrawn(uint64_t i) const;

    std::vector<uint8_t>& PartShown() { return m_shown; }
    std::vector<uint8_t>& PartScriptValue() { return m_scriptValue; }
    std::vector<uint8_t>& PartScriptOverride() { return m_scriptOverride; }

    // --- motion ---
    void SetMotion(const Animation::Motion* motion);
    void SetPartMotion(const Animation::Motion* motion, const char* partName);
    uint64_t GetPartMotionTarget() const { return m_partMotionTarget; }
    void AdvanceMotions(float t);
    const Animation::MotionObject& GetBodyMotion() const { return m_bodyMotion; }
    const Animation::MotionObject& GetPartMotion() const { return m_partMotion; }

    // --- frame ---
    void Update(float dt);
    // `frameRecord`: the update-side Graphics::RenderFrame.
    void QueueDraw(void* frameRecord);
    void DefaultUpdate(float dt);
    void QueueDefaultDraw(void* frameRecord);
    // Has a main model, is visible, neither transparent nor hidden.
    bool MeetsDrawConditions() const;
    // The works' draw: the draw conditions, then copies of the main model
    // and its drawn parts (`shownOnly`: by the shown bytes alone) with one
    // light set filled from `light` turned by `reference`, into the ghost
    // queue or the deferred, forward and shadow queues.
    void QueueLitDraw(void* frameRecord, const Game::Light::LocalLightEntry& light, const Math::Matrix44& reference,
                      bool ghost, bool shownOnly);

    // --- presentation ---
    float GetTransparency() const;
    void SetTransparency(float value);
    float GetDarkness() const;
    void SetDarkness(float value);

    // --- place ---
    void SetOrigin(const Math::Matrix44* origin) { m_origin = origin; }
    const Math::Matrix44* GetOrigin() const { return m_origin; }
    void SetPosition(const Math::Vector4& position) { m_position = position; }
    void SetRotation(const Math::Quaternion& rotation) { m_rotation = rotation; }
    const Math::Vector4& GetPositionValue() const { return m_position; }
    const Math::Matrix44& GetObjectMatrix() const { return m_objectMatrix; }
    // The main model's world matrix of the last default update.
    const Math::Matrix44& GetWorldMatrix() const { return m_worldMatrix; }
    void SetObjectMatrix(const Math::Matrix44& m) { m_objectMatrix = m; }
    // The main model's joint matrix, the object matrix without a model.
    Math::Matrix44 GetJointMatrixOrObject(int32_t joint) const;
    void SetTimeScale(float scale) { m_timeScale = scale; }
    float GetTimeScale() const { return m_timeScale; }

    // --- work ---
    // Takes ownership (the previous work is destroyed); `allocator` frees it.
    void SetWork(RtmObjectWork* work, qmgl::IMemoryAllocator* allocator, const RtmWorkKind* kind);
    RtmObjectWork* GetWork() const { return m_work; }
    const RtmWorkKind* GetWorkKind() const { return m_workKind; }
    // The work as kind T when its tag is `kind`, else null.
    template <class T>
    T* GetWorkAs(const RtmWorkKind& kind) const
    {
        return m_workKind == &kind ? static_cast<T*>(m_work) : nullptr;
    }

    RtmObjectAttachment* GetAttachment() { return &m_attachment; }

    int32_t visible = 0;
    int32_t transparent = 0;
    int32_t hidden = 0;

private:
    RtmObject(qmgl::IMemoryAllocator* allocator, uint64_t objectKey);
    void DestroyParts();
    void DestroyWork();
    Graphics::ModelObjectHandle BuildModel(const Graphics::ModelObjectHandle* parent, uint64_t entry);
    // Queues the draw copy of `model` (parent: the main model's copy) into
    // the ghost queue or the deferred, forward and shadow queues; the copy,
    // or null.
    qmgl::CModelObject* QueueCopy(void* frameRecord, const Graphics::ModelObjectHandle& model,
                                  qmgl::CModelObject* parent, qmgl::CLightSet* lights, bool ghost);
    void QueueCopies(void* frameRecord, qmgl::CLightSet* lights, bool ghost, bool shownOnly);

    Math::Vector4 m_position{};
    Math::Quaternion m_rotation{};
    const Math::Matrix44* m_origin = nullptr;
    Math::Matrix44 m_objectMatrix;
    Math::Matrix44 m_worldMatrix{};
    uint64_t m_modelSetIndex = 0;
    qmgl::IMemoryAllocator* m_allocator;
    RtmObjectWork* m_work = nullptr;
    qmgl::IMemoryAllocator* m_workAllocator = nullptr;
    const RtmWorkKind* m_workKind = &kRtmNoWorkKind;
    Graphics::ModelObjectHandle m_model;
    std::vector<Graphics::ModelObjectHandle> m_parts;
    std::vector<uint8_t> m_shown;
    std::vector<uint8_t> m_scriptValue;
    std::vector<uint8_t> m_scriptOverride;
    Animation::MotionObject m_bodyMotion;
    Animation::MotionObject m_partMotion;
    uint64_t m_partMotionTarget = kRtmMainModelTarget;
    // The models the body and part motions were applied to in this update:
    // a shape motion's job reads its reference on a scheduler worker until
    // the step's wait, so the reference lives here, not on the stack.
    Graphics::ModelReference m_bodyMotionModel;
    Graphics::ModelReference m_partMotionModel;
    System::ModelPackageResource* m_package = nullptr;
    float m_timeScale = 1.0f;
    RtmObjectAttachment m_attachment;
};

// The event object a game object is part of; null for another tag.
RtmObject* AsRtmObject(Game::GameObject* object);
// Every cloth collision shape attached through `attachment` leaves the
// cloth sets of the object's models (nothing without a main model).
void RemoveRtmClothShapesOf(RtmObject* object, qmgl::IModelAttachment* attachment);

}  // namespace Rtm
