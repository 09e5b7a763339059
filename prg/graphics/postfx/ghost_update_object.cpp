#include "graphics/postfx/ghost_update_object.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "graphics/game_graphics_services.h"
#include "graphics/model/game_model_object.h"
#include "graphics/model/model_operators.h"
#include "graphics/postfx/hdr_object.h"
#include "graphics/postfx/post_effect_animations.h"
#include "graphics/postfx/post_effect_builtin_objects.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "graphics/postfx/post_effect_param_sets.h"

namespace Graphics::PostEffect {
namespace {

constexpr uint64_t kFreeKey = ~uint64_t{0};
constexpr uint32_t kSlotCount = 32;
constexpr uint16_t kCharacterTag = 1;
constexpr uint16_t kEventObjectTag = 5;
constexpr uint32_t kTableIdBit = 0x80000000u;

// The tag of an object key: its 16 bits after the 32-bit kind.
uint16_t KeyTag(uint64_t key)
{
    return uint16_t(key >> 32);
}

float GhostLerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

// A block of 128 bytes of set and the key behind it.
struct GhostBlock {
    GhostParams set;
    uint64_t key;
};

GhostParams EmptySet()
{
    GhostParams set = kDefaultGhostParams;
    set.word[kGhostMarkerWord] = kGhostEmptyMarker;
    return set;
}

struct GhostSlot {
    GhostParams blocks[2];
    StepUVAnimation scrollA[2];
    StepUVAnimation scrollB[2];
    StepAnimation step[2];
    GhostParams current;
    float animated[4] = {};
    // The owner's key. The update thread claims and frees slots while the
    // effect manager's update job asks for a key's slot number, so the key
    // alone is shared; it publishes nothing else, hence relaxed.
    std::atomic<uint64_t> key{kFreeKey};
    int32_t writeIndex = 0;
    float blendDuration = 0.0f;
    float blendElapsed = 0.0f;
    bool blending = false;

    uint64_t Key() const { return key.load(std::memory_order_relaxed); }
    bool Shows() const { return Key() != kFreeKey && current.word[kGhostMarkerWord] != kGhostEmptyMarker; }

    // Leaves the animations as they are.
    void Free()
    {
        blocks[0] = blocks[1] = current = EmptySet();
        std::fill(animated, animated + 4, 0.0f);
        blendDuration = blendElapsed = 0.0f;
        blending = false;
        writeIndex = 0;
        key.store(kFreeKey, std::memory_order_relaxed);
    }

    void SetTarget(const GhostParams& block)
    {
        const int32_t a = writeIndex;
        blocks[a] = block;
        const float* g = block.g;
        for (StepUVAnimation* scroll : {&scrollA[a], &scrollB[a]}) {
            scroll->SetIntervalRange(g[0], g[1]);
            scroll->speedMin = g[2];
            scroll->speedMax = g[3];
        }
        step[a].SetIntervalRange(g[4], g[5]);
        step[a].targetMin = g[6];
        step[a].targetMax = g[7];
        blocks[a].word[kGhostMarkerWord] = 0;
        current.word[kGhostMarkerWord] = 0;
    }

    void Restart(const GhostBlock& block, float time)
    {
        // A running blend goes on from what is shown.
        if (blending) {
            SetTarget(current);
            blocks[writeIndex].g[10] = animated[1];
        }
        blendDuration = time;
        blendElapsed = 0.0f;
        if (time > 0.0f) {
            writeIndex ^= 1;
            blending = true;
        }
        SetTarget(block.set);
        key.store(block.key, std::memory_order_relaxed);
    }

    static void Scroll(StepUVAnimation& scroll, float step)
    {
        scroll.value += step * scroll.speed;
        if (scroll.value >= 1.0f)
            scroll.value = 0.0f;
        scroll.Advance(step);
    }
    static void Stepped(StepAnimation& s, float step)
    {
        const float t = s.interval > 0.0f ? s.elapsed / s.interval : 1.0f;
        s.value = s.previous + (s.target - s.previous) * t;
        s.Advance(step);
    }

    void Update(float dt)
    {
        const int32_t a = writeIndex;
        const int32_t f = a ^ 1;
        Scroll(scrollA[a], dt);
        Scroll(scrollB[a], dt);
        Stepped(step[a], dt);
        if (!blending) {
            current = blocks[a];
            animated[0] = step[a].value;
            animated[1] = blocks[a].g[10];
            animated[2] = animated[3] = scrollA[a].value;
            return;
        }
        Scroll(scrollA[f], dt);
        Scroll(scrollB[f], dt);
        Stepped(step[f], dt);
        const float t = blendDuration > 0.0f ? std::clamp(blendElapsed / blendDuration, 0.0f, 1.0f) : 1.0f;
        animated[0] = GhostLerp(step[f].value, step[a].value, t);
        animated[1] = GhostLerp(blocks[f].g[10], blocks[a].g[10], t);
        animated[2] = GhostLerp(scrollA[f].value, scrollA[a].value, t);
        animated[3] = GhostLerp(scrollB[f].value, scrollA[a].value, t);
        for (int i = 11; i <= 27; ++i)
            current.g[i] = GhostLerp(blocks[f].g[i], blocks[a].g[i], t);
        current.g[8] = blocks[a].g[8];
        current.g[9] = blocks[a].g[9];
        blendElapsed += dt;
        if (blendElapsed > blendDuration) {
            blendElapsed = blendDuration;
            blending = false;
        }
    }
};

class GhostUpdateObject final : public UpdateObject {
public:
    GhostUpdateObject() { Reset(); }

    void Apply(const RequestRecord& record) override
    {
        m_id = record.id;
        m_byTable = record.byTable;
        GhostBlock block{};
        if (record.byTable) {
            // Ids at or above 2^31 name a set of character type 0.
            const uint32_t id = uint32_t(record.id);
            uint32_t type = 0;
            uint32_t entry = id - kTableIdBit;
            if (id < kTableIdBit) {
                std::memcpy(&type, record.position, sizeof type);
                entry = id;
            }
            const uint8_t* set = PostEffectParamContainer::GetInstance()->GetGhostParams(type, entry);
            if (set != nullptr)
                std::memcpy(&block.set, set, sizeof block.set);
            else
                block.set = kDefaultGhostParams;
            std::memcpy(&block.key, record.position, sizeof block.key);
        } else {
            std::memcpy(&block.set, record.params, sizeof block.set);
            std::memcpy(&block.key, record.params + 128, sizeof block.key);
        }
        FindOrClaim(block, record.value);
    }

    void Update(float step) override
    {
        for (uint32_t i = 0; i < kSlotCount; ++i) {
            GhostSlot& slot = m_slots[i];
            if (!slot.Shows())
                continue;
            slot.Update(step);
            if (!ApplyToOwner(i))
                slot.Free();
        }
    }

    void WriteParameters(RenderFrame*, HDRObject* hdr) override
    {
        for (uint32_t i = 0; i < kSlotCount; ++i) {
            const GhostSlot& slot = m_slots[i];
            if (slot.current.word[kGhostMarkerWord] == kGhostEmptyMarker) {
                hdr->SetGhostAnimatedUv(i, {0.0f, 0.0f, 0.0f, 0.0f});
                hdr->SetGhostTextureScale(i, {1.0f, 1.01f, 1.02f, 1.0f});
                hdr->SetGhostScale(i, 1.0f);
                hdr->SetGhostNear(i, {1.0f, 1.0f, 1.0f, 1.0f});
                hdr->SetGhostMiddle(i, {1.0f, 1.0f, 1.0f, 1.0f});
                hdr->SetGhostFar(i, {1.0f, 1.0f, 1.0f, 1.0f});
                continue;
            }
            const float* g = slot.current.g;
            const float* a = slot.animated;
            hdr->SetGhostAnimatedUv(i, {a[0], a[1], a[2], a[3]});
            const Math::Vector4 scale = VectorA(slot);
            hdr->SetGhostTextureScale(i, scale);
            hdr->SetGhostScale(i, g[11]);
            hdr->SetGhostNear(i, {g[16], g[17], g[18], g[19]});
            hdr->SetGhostMiddle(i, {g[20], g[21], g[22], g[23]});
            hdr->SetGhostFar(i, {g[24], g[25], g[26], g[27]});
        }
        m_overrideActive = false;
    }

    void SetOverride(const uint8_t* block) override
    {
        std::memcpy(m_override, block, sizeof m_override);
        m_overrideActive = true;
    }

    void Reset() override
    {
        for (GhostSlot& slot : m_slots)
            slot.Free();
        // Slot 0 shows its default block rather than the empty-slot values.
        m_slots[0].current.word[kGhostMarkerWord] = 0;
        m_overrideActive = false;
    }

    int32_t SlotNumber(const uint64_t* key) const
    {
        if (key == nullptr)
            return 0;
        for (uint32_t i = 0; i < kSlotCount; ++i)
            if (const uint64_t owner = m_slots[i].Key(); owner != kFreeKey && owner == *key)
                return int32_t(i) + 1;
        return 0;
    }

    void ApplySlotToModel(uint32_t i, qmgl::CModelObject* model) const
    {
        GhostOperator* ghost = model != nullptr ? GetGhostOperator(model) : nullptr;
        if (ghost == nullptr)
            return;
        const GhostSlot& slot = m_slots[i];
        const Math::Vector4 a = VectorA(slot);
        const float* g = slot.current.g;
        ghost->values[0] = float(i);
        ghost->parameters[0] = a.x;
        ghost->parameters[1] = a.y;
        ghost->parameters[2] = a.z;
        ghost->parameters[3] = a.w;
        ghost->colour[0] = g[19];
        ghost->colour[1] = g[23];
        ghost->colour[2] = g[27];
        ghost->colour[3] = 0.0f;
    }

private:
    Math::Vector4 VectorA(const GhostSlot& slot) const
    {
        float v[4];
        std::memcpy(v, m_overrideActive ? m_override + 48 : reinterpret_cast<const uint8_t*>(slot.current.g + 12),
                    sizeof v);
        return {v[0], v[1], v[2], v[3]};
    }

    void FindOrClaim(const GhostBlock& block, float time)
    {
        for (GhostSlot& slot : m_slots) {
            if (slot.Key() == block.key && block.key != kFreeKey) {
                slot.Restart(block, time);
                return;
            }
        }
        for (GhostSlot& slot : m_slots) {
            if (slot.Key() == kFreeKey) {
                slot.Restart(block, time);
                return;
            }
        }
        // No free slot: the request is dropped.
    }

    // The slot's values into the models of the object its key names; false
    // when that object is gone.
    bool ApplyToOwner(uint32_t i) const
    {
        const uint64_t key = m_slots[i].Key();
        const GameGraphicsServices& services = GetGameGraphicsServices();
        const KeyedModels models = KeyTag(key) == kCharacterTag     ? services.characterModels
                                   : KeyTag(key) == kEventObjectTag ? services.eventObjectModels
                                                                    : nullptr;
        struct Apply {
            const GhostUpdateObject* object;
            uint32_t slot;
        } apply{this, i};
        const ModelVisitor visit = [](qmgl::CModelObject* model, void* context) {
            const auto* a = static_cast<const Apply*>(context);
            a->object->ApplySlotToModel(a->slot, model);
        };
        return models != nullptr && models(key, visit, &apply);
    }

    GhostSlot m_slots[kSlotCount];
    uint8_t m_override[128] = {};
    bool m_overrideActive = false;
};

GhostUpdateObject g_ghostObject;

}  // namespace

UpdateObject* GhostObject()
{
    return &g_ghostObject;
}

int32_t GhostSlotNumber(const uint64_t* key)
{
    return g_ghostObject.SlotNumber(key);
}

void ApplyGhostSlotToModel(int32_t slotNumber, qmgl::CModelObject* model)
{
    if (slotNumber > 0 && slotNumber <= int32_t(kSlotCount) && model != nullptr)
        g_ghostObject.ApplySlotToModel(uint32_t(slotNumber - 1), model);
}

}  // namespace Graphics::PostEffect
