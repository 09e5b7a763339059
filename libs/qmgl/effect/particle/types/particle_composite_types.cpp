#include "qmgl/effect/particle/types/particle_composite_types.h"

#include <cstring>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_tags.h"
#include "qmgl/effect/emitter/child_emission.h"
#include "qmgl/effect/emitter/emitter_set_block_fields.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/messages/particle_colour_messages.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/models/particle_models.h"
#include "qmgl/effect/particle/types/particle_point_list.h"
#include "qmgl/effect/particle/particle_runtime_tables.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/physics/force_field.h"

namespace qmgl {

namespace {

constexpr uint32_t kCompositeCountsAt = 536;
constexpr uint32_t kCompositeTablesAt = 552;
constexpr uint32_t kCompositeGpuBlockAt = 568;
constexpr uint32_t kType8FlagByteAt = 576;
constexpr uint32_t kType8CapacityAt = 578;
constexpr uint32_t kType8PointListAt = kType8PointListParamsAt;  // in the parameter block
constexpr uint32_t kType8ColourAt = 48;
constexpr uint32_t kType8ValueAt = 52;
constexpr uint32_t kChildParentEmitterAt = 560;
constexpr uint32_t kChildParentParticleAt = 568;
constexpr uint32_t kChildEmissionResetBit = 1u << 3;  // in the record's flags word (its second)
// The transform state's release state: 1 held, 2 released (children let go).
constexpr uint16_t kStateHeld = 1;
constexpr uint16_t kStateReleased = 2;
// Point entries: the child particle's floats at 128, 132, 136 and 72.
constexpr uint32_t kPointEntryAt[4] = {128, 132, 136, 72};
constexpr uint32_t kMessageColour = 6;
constexpr uint32_t kMessageRecords = 7;
constexpr uint32_t kMessageSetDraw = 16;
constexpr uint32_t kMessageGetDraw = 17;
constexpr uint32_t kMessageColourQuery = 18;
constexpr uint32_t kSelectorEmitters = 0x93;
constexpr uint32_t kCompositeForceFieldValueMessage = 6;  // carries a pointer to its value source
// The modules that drive the rate slots write from these particle bytes on:
// type 3 one 12-byte range per module range (their count at 328), type 8
// its one slot.
constexpr uint32_t kType3ModuleRangeCountAt = 328;
constexpr uint64_t kType3RateModulesBegin = 332;
constexpr uint64_t kType8RateModulesBegin = 368;
constexpr uint64_t kType8RateModulesEnd = 380;

struct CompositeLayout {
    uint32_t matrixAt;
    uint32_t stateAt;
    uint32_t ageAt;
};

constexpr CompositeLayout LayoutOfComposite(int32_t type)
{
    return type == 8 ? CompositeLayout{64, kType8ChildTransformAt, 140}
                     : CompositeLayout{32, kType3ChildTransformAt, 320};
}

template <typename F>
F ChildColumn(ParticleEmitter* child, int32_t column)
{
    return reinterpret_cast<F>(FindParticleTypeOperation(child, column));
}

template <typename Visit>
void ForEachCompositeChild(const ParticleEmitter* emitter, Visit visit)
{
    const uint32_t count = CompositeGroupCount(emitter, kCompositeGroupC);
    for (uint32_t i = 0; i < count; ++i) {
        if (auto* child = static_cast<ParticleEmitter*>(CompositeGroupRecord(emitter, kCompositeGroupC, i)))
            visit(child);
    }
}

template <typename Visit>
void ForEachCompositeRecord(const ParticleEmitter* emitter, uint32_t group, Visit visit)
{
    const uint32_t count = CompositeGroupCount(emitter, group);
    for (uint32_t i = 0; i < count; ++i) {
        if (void* record = CompositeGroupRecord(emitter, group, i))
            visit(record);
    }
}

void KillChildOrphans(const ParticleEmitter* emitter)
{
    ForEachCompositeChild(emitter, [](ParticleEmitter* child) {
        if (auto kill = ChildColumn<particle_columns::KillOrphans>(child, 5))
            kill(child);
    });
}

void SetReleaseState(void* particle, int32_t type, uint16_t state)
{
    StoreField<uint16_t>(particle, LayoutOfComposite(type).stateAt + kChildTransformReleaseAt, state);
}

// Only ribbon children hold their parent's words; the others keep their own
// fields at 560-575.
void SetChildParentWord(ParticleEmitter* child, uint32_t at, const void* value)
{
    if (child->typeIndex == kRibbonEmitterType)
        StoreField(child, at, value);
}

void EmitFromParticle(ParticleEmitter* emitter, void* particle, float dt)
{
    const bool type8 = emitter->typeIndex == 8;
    if (type8)
        ForEachCompositeChild(emitter, [particle](ParticleEmitter* c) { SetChildParentWord(c, kChildParentParticleAt, particle); });
    ForEachCompositeRecord(emitter, kCompositeGroupA, [particle, dt](void* record) {
        auto* emission = static_cast<S_CHILD_EMISSION*>(record);
        emission->owner = static_cast<uint8_t*>(particle);
        EmitChildParticles(emission, dt);
    });
    if (type8)
        ForEachCompositeChild(emitter, [](ParticleEmitter* c) { SetChildParentWord(c, kChildParentParticleAt, nullptr); });
}

void MarkPointListDirty(const ParticleEmitter* emitter)
{
    if (ParticlePointList* list = CompositePointList(emitter))
        list->dirty = 1;
}

// True when a module that writes into [begin, end) of the particle says it
// will still change it: its rate may rise again.
bool RateModuleActive(const ParticleEmitter* emitter, uint8_t* particle, uint64_t begin, uint64_t end)
{
    const S_PARTICLE_UPDATE_FIELDS fields = GetParticleUpdateFields(emitter);
    for (uint32_t i = 0; i < fields.preCount; ++i) {
        // Module tables need not be aligned in the data.
        const void* at = reinterpret_cast<const uint8_t*>(fields.preTable) + 4 * uint64_t{i};
        const auto entry = LoadField<int32_t>(at, 0);
        if (entry == 0)
            continue;
        auto* module = reinterpret_cast<S_PARTICLE_MODIFIER*>(SelfRelative(at, entry));
        const int64_t destination = module->destination;
        if (module->kind < 0 || static_cast<uint32_t>(module->kind) >= kParticleModuleKindCount ||
            destination < static_cast<int64_t>(begin) || destination >= static_cast<int64_t>(end))
            continue;
        if (auto active = ParticleModifierTable[module->kind].IsActive; active != nullptr && active(module, particle))
            return true;
    }
    return false;
}

bool ParticleFinished(const ParticleEmitter* emitter, uint8_t* particle)
{
    if (emitter->typeIndex == 8)
        return LoadField<float>(particle, kType8RateSlotAt) <= kCompositeRateFloor &&
               !RateModuleActive(emitter, particle, kType8RateModulesBegin, kType8RateModulesEnd);
    const uint32_t slots = CompositeGroupCount(emitter, kCompositeGroupA);
    for (uint32_t i = 0; i < slots; ++i) {
        const uint64_t at = kType3RateSlotsAt + uint64_t{kRateSlotBytes} * i;
        if (at + 4 > emitter->Stride())
            break;
        if (LoadField<float>(particle, static_cast<uint32_t>(at)) > kCompositeRateFloor)
            return false;
    }
    // The shortest type-3 record ends where the count begins.
    const uint64_t ranges = emitter->Stride() >= kType3ModuleRangeCountAt + 4
                                ? LoadField<uint32_t>(particle, kType3ModuleRangeCountAt)
                                : 0;
    return !RateModuleActive(emitter, particle, kType3RateModulesBegin,
                             kType3RateModulesBegin + uint64_t{kRateSlotBytes} * ranges);
}

void RefreshPointList(ParticleEmitter* emitter)
{
    ParticlePointList* list = CompositePointList(emitter);
    if (list == nullptr)
        return;
    if (list->dirty != 0) {
        ClearParticlePointList(list);
        ForEachCompositeChild(emitter, [list](ParticleEmitter* child) {
            const uint32_t stride = child->Stride();
            for (S_PARTICLE_CHUNK* block = child->firstBlock; block != nullptr; block = block->next) {
                for (S_PARTICLE_RECORD_LINKS* p = block->liveHead; p != nullptr; p = p->next) {
                    if (stride < kPointEntryAt[2] + 4)
                        return;
                    float entry[4];
                    for (int k = 0; k < 4; ++k)
                        entry[k] = LoadField<float>(p, kPointEntryAt[k]);
                    // The capacity bounds the list.
                    if (!AppendParticlePoint(list, entry))
                        return;
                }
            }
        });
        list->dirty = 0;
        list->moreThanOne = list->count > 1 ? 1 : 0;
    }
    UploadParticlePointList(list);
}

uintptr_t Type8DrawParameters(ParticleEmitter* emitter, uint32_t message, uint32_t* record)
{
    uint8_t* params = emitter->Params();
    if (params == nullptr || record == nullptr)
        return 0;
    uint8_t* block = params + 32;
    if (message == kMessageSetDraw) {
        SetDrawState(block, record);
        std::memcpy(params + kType8ColourAt, &record[6], 4);
        std::memcpy(params + kType8ValueAt, &record[7], 4);
        emitter->flags = (emitter->flags & ~kEmitterStateBlendMask) | BlendStateFromFile(record[8]);
    } else {
        GetDrawState(record, block);
        std::memcpy(&record[6], params + kType8ColourAt, 4);
        std::memcpy(&record[7], params + kType8ValueAt, 4);
        record[8] = BlendStateToFile(emitter->flags & kEmitterStateBlendMask);
    }
    return 0;
}

uint32_t* CompositeMessageRecord(void** payload)
{
    if (payload == nullptr || *payload == nullptr)
        return nullptr;
    return static_cast<uint32_t*>(static_cast<S_PARTICLE_MESSAGE_PAYLOAD*>(*payload)->data);
}

}  // namespace

uint32_t CompositeGroupCount(const ParticleEmitter* emitter, uint32_t group)
{
    const auto count = emitter->TypeField<int32_t>(kCompositeCountsAt + 4 * group);
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

const void* CompositeGroupTable(const ParticleEmitter* emitter, uint32_t group)
{
    return ResolveRelative<const uint8_t>(emitter, kCompositeTablesAt + 4 * group);
}

void* CompositeGroupRecord(const ParticleEmitter* emitter, uint32_t group, uint32_t index)
{
    if (index >= CompositeGroupCount(emitter, group))
        return nullptr;
    const auto* table = static_cast<const uint8_t*>(CompositeGroupTable(emitter, group));
    return table != nullptr ? ResolveRelative<void>(table, 4 * index) : nullptr;
}

ParticlePointList* CompositePointList(const ParticleEmitter* emitter)
{
    if (emitter->typeIndex != 8 || (emitter->TypeField<uint8_t>(kType8FlagByteAt) & kType8KeepsPointList) == 0)
        return nullptr;
    const uint8_t* params = emitter->Params();
    return params != nullptr ? LoadField<ParticlePointList*>(params, kType8PointListAt) : nullptr;
}

void DispatchCompositeMessage(ParticleEmitter* emitter, uint32_t code, void* data)
{
    const uint32_t selector = (code >> 8) & 0xFFu;
    uint32_t group = 0;
    if (selector == 0x92)
        group = kCompositeGroupB;
    else if (selector == kSelectorEmitters || selector == 0x95)
        group = kCompositeGroupC;
    else if (selector == 0x94)
        group = kCompositeGroupD;
    else
        return;
    const uint32_t index = code >> 24;
    const uint32_t count = CompositeGroupCount(emitter, group);
    for (uint32_t i = 0; i < count; ++i) {
        if (index != 0xFF && index != i)
            continue;
        void* record = CompositeGroupRecord(emitter, group, i);
        if (record == nullptr)
            continue;
        void* copy = data;
        // As the emitter set hands them over: spawners and force-field nodes
        // get the cell with the copy (value messages the value itself).
        if (group == kCompositeGroupB) {
            CParticleSpawner::HandleMessage(static_cast<CParticleSpawner*>(record), code & 0xFFu, &copy);
        } else if (group == kCompositeGroupD) {
            const uint32_t command = code & 0xFFu;
            const void* payload = command == kCompositeForceFieldValueMessage ? copy : static_cast<const void*>(&copy);
            HandleForceFieldMessage(static_cast<uint8_t*>(record), command, payload);
        } else {
            auto* child = static_cast<ParticleEmitter*>(record);
            if (auto handle = ChildColumn<particle_columns::HandleMessage>(child, 1))
                handle(child, code, &copy);
        }
    }
}

template <int32_t T>
void CompositeUpdateParticle(ParticleEmitter* emitter, void* particle, float dt)
{
    const CompositeLayout layout = LayoutOfComposite(T);
    auto* bytes = static_cast<uint8_t*>(particle);
    if (LoadField<float>(bytes, layout.ageAt) == 0.0f)
        UpdateChildEmitterTransform(bytes + layout.stateAt, reinterpret_cast<const float*>(bytes + layout.matrixAt),
                                    0.0f);
    UpdateParticle(emitter, particle, dt);
    const uint16_t flags = static_cast<S_PARTICLE_RECORD_LINKS*>(particle)->flags;
    if (flags != 0 && (flags & kParticleRunning) != 0)
        EmitFromParticle(emitter, particle, dt);
    if (T == 8)
        MarkPointListDirty(emitter);
}

template <int32_t T>
uintptr_t CompositeHandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload)
{
    const uint32_t message = code & 0xFFu;
    switch (message) {
    case kMessageColour:
        // Emitter-particles keep their colour in float attributes only.
        if (((code >> 8) & 0xFFu) != kSelectorEmitters && payload != nullptr && *payload != nullptr)
            SetFloatColourMessage(emitter, static_cast<S_EFFECT_VALUE_SOURCE*>(*payload));
        return 0;
    case kMessageRecords: {
        if (payload == nullptr || *payload == nullptr)
            return 0;
        const auto* inner = static_cast<const S_PARTICLE_MESSAGE_PAYLOAD*>(*payload);
        DispatchCompositeMessage(emitter, inner->kind, inner->data);
        return 0;
    }
    case kMessageSetDraw:
    case kMessageGetDraw: {
        uint32_t* record = CompositeMessageRecord(payload);
        if (T == 8)
            return Type8DrawParameters(emitter, message, record);
        if (record == nullptr)
            return 0;
        if (message == kMessageSetDraw)
            emitter->flags = (emitter->flags & ~kEmitterStateBlendMask) | BlendStateFromFile(record[0]);
        else
            record[0] = BlendStateToFile(emitter->flags & kEmitterStateBlendMask);
        return 0;
    }
    case kMessageColourQuery:
        return T == 8 ? DefaultHandleMessage(emitter, code, payload) : 0;
    default:
        return HandleCommonEmitterMessage(emitter, code, payload);
    }
}

template <int32_t T>
void CompositeRestartModules(ParticleEmitter* emitter)
{
    // Type 8's UV animation keeps its state in the particles: nothing to
    // restart. The default restart resets the spawn-on-particle block.
    if (uint8_t* params = emitter->Params())
        InitChildEmitterTransform(params + LayoutOfComposite(T).stateAt);
    DefaultRestartModules(emitter);
    ForEachCompositeRecord(emitter, kCompositeGroupA, [](void* record) {
        auto* emission = static_cast<S_CHILD_EMISSION*>(record);
        emission->flags |= kChildEmissionResetBit;
        if (S_EMITTER_SHAPE* shape = emission->Shape())
            RebindEmitterShape(shape);
    });
    ForEachCompositeRecord(emitter, kCompositeGroupB,
                           [](void* record) { CParticleSpawner::Reset(static_cast<CParticleSpawner*>(record)); });
    ForEachCompositeChild(emitter, [emitter](ParticleEmitter* child) {
        if (T == 8)
            SetChildParentWord(child, kChildParentEmitterAt, emitter);
        ResetParticleEmitter(child);
    });
    ForEachCompositeRecord(emitter, kCompositeGroupD, [](void* node) { ResetForceField(static_cast<uint8_t*>(node)); });
}

template <int32_t T>
void CompositeUpdateParticles(ParticleEmitter* emitter, float dt, bool spawn)
{
    const S_PARTICLE_UPDATE_FIELDS fields = GetParticleUpdateFields(emitter);
    const CompositeLayout layout = LayoutOfComposite(T);
    if ((fields.dataFlags & kCompositeDataRetire) != 0) {
        for (S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
            emitter->currentBlock = block;
            for (S_PARTICLE_RECORD_LINKS* p = block->liveHead; p != nullptr;) {
                S_PARTICLE_RECORD_LINKS* next = p->next;
                auto* bytes = reinterpret_cast<uint8_t*>(p);
                if (LoadField<uint32_t>(bytes, layout.stateAt + kChildTransformUseCountAt) <= 1 &&
                    ParticleFinished(emitter, bytes))
                    KillParticle(emitter, p, block);
                p = next;
            }
        }
    }
    if (spawn)
        DefaultAdvanceSpawners(emitter, dt);
    bool died = false;
    for (S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
        emitter->currentBlock = block;
        S_PARTICLE_RECORD_LINKS* freeBefore = block->freeHead;
        for (S_PARTICLE_RECORD_LINKS* p = block->liveHead; p != nullptr;) {
            S_PARTICLE_RECORD_LINKS* next = p->next;
            if ((p->flags & kParticleActive) == 0)
                KillParticle(emitter, p, block);
            else
                UpdateParticle(emitter, p, dt);
            p = next;
        }
        // Records freed in this update release the children that hold them.
        for (S_PARTICLE_RECORD_LINKS* f = block->freeHead; f != nullptr && f != freeBefore; f = f->next) {
            SetReleaseState(f, T, kStateReleased);
            died = true;
        }
    }
    if (died)
        KillChildOrphans(emitter);
    if (spawn)
        ForEachCompositeRecord(emitter, kCompositeGroupD,
                               [dt](void* node) { UpdateForceField(static_cast<uint8_t*>(node), dt); });
    ForEachCompositeChild(emitter, [dt, spawn](ParticleEmitter* child) { UpdateEmitterParticles(child, dt, spawn); });
    for (S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
        emitter->currentBlock = block;
        for (S_PARTICLE_RECORD_LINKS* p = block->liveHead; p != nullptr; p = p->next) {
            if ((p->flags & kParticleRunning) != 0)
                EmitFromParticle(emitter, p, dt);
        }
    }
    if (T == 8)
        MarkPointListDirty(emitter);
}

template <int32_t T>
void CompositeSubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view)
{
    if (T == 8)
        RefreshPointList(emitter);
    ForEachCompositeChild(emitter, [sink, view](ParticleEmitter* child) {
        if (auto submit = ChildColumn<particle_columns::SubmitParticles>(child, 4))
            submit(child, sink, view);
    });
}

template <int32_t T>
void CompositeKillOrphans(ParticleEmitter* emitter)
{
    const int32_t at = emitter->attributeOffsets[kAttributeResource];
    const S_PARTICLE_UPDATE_FIELDS fields = GetParticleUpdateFields(emitter);
    if (((fields.dataFlags & kParticleDataKillOrphans) == 0 && at == -1) || at < 0 ||
        uint64_t{static_cast<uint32_t>(at)} + sizeof(void*) > emitter->Stride())
        return;
    bool died = false;
    for (S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
        emitter->currentBlock = block;
        for (S_PARTICLE_RECORD_LINKS* p = block->liveHead; p != nullptr;) {
            S_PARTICLE_RECORD_LINKS* next = p->next;
            const auto* record = LoadField<const uint8_t*>(p, static_cast<uint32_t>(at));
            if (record != nullptr && LoadField<uint16_t>(record, kChildTransformReleaseAt) > kStateHeld) {
                SetReleaseState(p, T, kStateReleased);
                KillParticle(emitter, p, block);
                died = true;
            }
            p = next;
        }
    }
    if (died)
        KillChildOrphans(emitter);
}

template <int32_t T>
void CompositeUnhookParticle(ParticleEmitter* emitter, void* particle)
{
    SetReleaseState(particle, T, kStateReleased);
    KillChildOrphans(emitter);
    SetReleaseState(particle, T, kStateHeld);
    DefaultUnhookParticle(emitter, particle);
}

template <int32_t T>
uintptr_t CompositeHookParticle(ParticleEmitter*, void* particle)
{
    static_cast<S_PARTICLE_RECORD_LINKS*>(particle)->flags |= kParticleRunning;
    SetReleaseState(particle, T, kStateHeld);
    return 1;
}

template <int32_t T>
uint8_t* CompositeGetColour(ParticleEmitter*, uint8_t* params)
{
    return T == 8 && params != nullptr ? params + kType8ColourAt : nullptr;
}

template <int32_t T>
uint32_t CompositeGetGpuMemorySize(ParticleEmitter* emitter)
{
    uint64_t bytes = DefaultGetGpuMemorySize(emitter);
    ForEachCompositeChild(emitter, [&bytes](ParticleEmitter* child) {
        if (auto size = ChildColumn<particle_columns::GetGpuMemorySize>(child, 15))
            bytes += size(child);
    });
    return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

template <int32_t T>
bool CompositeAllocateStorage(ParticleEmitter* emitter, void* context)
{
    if (!DefaultAllocateStorage(emitter, context))
        return false;
    bool ok = true;
    ForEachCompositeChild(emitter, [emitter, context, &ok](ParticleEmitter* child) {
        if (!ok)
            return;
        child->workPool = emitter->workPool;
        if (auto allocate = ChildColumn<particle_columns::AllocateStorage>(child, 16))
            ok = allocate(child, context);
    });
    if (!ok)
        return false;
    if (T == 8 && (emitter->TypeField<uint8_t>(kType8FlagByteAt) & kType8KeepsPointList) != 0) {
        uint8_t* params = emitter->Params();
        auto* allocator = static_cast<IMemoryAllocator*>(context);
        if (params == nullptr || allocator == nullptr)
            return false;
        const uint16_t capacity = emitter->TypeField<uint16_t>(kType8CapacityAt);
        void* block = allocator->AllocateAligned(ParticlePointListBytes(capacity), 16, &kEffectTag);
        if (block == nullptr)
            return false;
        StoreField(params, kType8PointListAt, InitParticlePointList(block, capacity));
    }
    return true;
}

template <int32_t T>
void CompositeReleaseStorage(ParticleEmitter* emitter, void* context)
{
    DefaultReleaseStorage(emitter, context);
    ForEachCompositeChild(emitter, [context](ParticleEmitter* child) {
        ReleaseParticleModels(child, true);
        if (auto release = ChildColumn<particle_columns::ReleaseStorage>(child, 17))
            release(child, context);
        child->workPool = nullptr;
    });
    if (T == 8) {
        uint8_t* params = emitter->Params();
        auto* allocator = static_cast<IMemoryAllocator*>(context);
        if (ParticlePointList* list = CompositePointList(emitter)) {
            if (allocator != nullptr)
                allocator->Free(list);
            StoreField<ParticlePointList*>(params, kType8PointListAt, nullptr);
        }
    }
}

template <int32_t T>
void CompositeSetModel(ParticleEmitter* emitter, void* model)
{
    if (T == 8)
        return;
    ForEachCompositeChild(emitter, [model](ParticleEmitter* child) {
        if (auto set = ChildColumn<particle_columns::PointerSetter>(child, 20))
            set(child, model);
    });
}

void CompositeSetParticleHook(ParticleEmitter* emitter, void* payload)
{
    DefaultSetParticleHook(emitter, payload);
}

bool CompositeHasLiveParticles(ParticleEmitter* emitter)
{
    const uint8_t* header = emitter->Resolve<uint8_t>(emitter->effectHeaderOffset);
    const float fade = header != nullptr ? LoadField<float>(header, kEmitterSetFadeLevelAt) : 1.0f;
    if (fade >= kCompositeRateFloor && DefaultHasLiveParticles(emitter))
        return true;
    bool live = false;
    ForEachCompositeChild(emitter, [&live](ParticleEmitter* child) {
        if (!live) {
            if (auto query = ChildColumn<particle_columns::HasLiveParticles>(child, 9))
                live = query(child);
        }
    });
    return live;
}

uint32_t CompositeVerticesPerParticle(ParticleEmitter*)
{
    return 0;
}

void* CompositeGetChildSpawner(ParticleEmitter* emitter)
{
    auto* field = reinterpret_cast<uint8_t*>(emitter) + kCompositeSpawnBlockAt;
    return SelfRelative(field, LoadField<int32_t>(field, 0));
}

void* CompositeGetGpuBlock(ParticleEmitter* emitter)
{
    const auto* field = reinterpret_cast<const int32_t*>(reinterpret_cast<const uint8_t*>(emitter) +
                                                         kCompositeGpuBlockAt);
    return emitter->Resolve<void>(*field);
}

uint32_t CompositeGetGpuBlockId(ParticleEmitter* emitter)
{
    const void* block = CompositeGetGpuBlock(emitter);
    return block != nullptr ? LoadField<uint32_t>(block, 4) : 0xFFFFFFFFu;
}

void CompositeAdvanceSpawners(ParticleEmitter* emitter, float dt)
{
    DefaultAdvanceSpawners(emitter, dt);
    ForEachCompositeRecord(emitter, kCompositeGroupD,
                           [dt](void* node) { UpdateForceField(static_cast<uint8_t*>(node), dt); });
    ForEachCompositeChild(emitter, [dt](ParticleEmitter* child) {
        if (auto advance = ChildColumn<particle_columns::AdvanceSpawners>(child, 19))
            advance(child, dt);
    });
}

namespace {

template <typename Column, typename... Args>
void ForwardToChildren(ParticleEmitter* emitter, int32_t column, Args... args)
{
    ForEachCompositeChild(emitter, [column, args...](ParticleEmitter* child) {
        if (auto op = ChildColumn<Column>(child, column))
            op(child, args...);
    });
}

}  // namespace

void CompositeResetAfterCopy(ParticleEmitter* emitter)
{
    DefaultResetAfterCopy(emitter);
    // The children's run-time words are cleared before their own reset, as
    // the emitter set clears those of its emitters.
    ForEachCompositeChild(emitter, [](ParticleEmitter* child) { ClearEmitterRunTimeWords(child); });
    ForwardToChildren<particle_columns::EmitterOnly>(emitter, 21);
}

void CompositeSetModelOwner(ParticleEmitter* emitter, void* owner)
{
    DefaultSetModelOwner(emitter, owner);
    ForwardToChildren<particle_columns::PointerSetter>(emitter, 22, owner);
}

bool CompositeIsGpuActive(ParticleEmitter* emitter)
{
    bool active = DefaultIsGpuActive(emitter);
    ForEachCompositeChild(emitter, [&active](ParticleEmitter* child) {
        if (!active) {
            if (auto query = ChildColumn<particle_columns::Query>(child, 23))
                active = query(child);
        }
    });
    return active;
}

void CompositeSetLinkA(ParticleEmitter* emitter, void* pointer)
{
    DefaultSetLinkA(emitter, pointer);
    ForwardToChildren<particle_columns::PointerSetter>(emitter, 24, pointer);
}

void CompositeSetLinkB(ParticleEmitter* emitter, void* pointer)
{
    DefaultSetLinkB(emitter, pointer);
    ForwardToChildren<particle_columns::PointerSetter>(emitter, 25, pointer);
}

void CompositeSyncStamp(ParticleEmitter* emitter, uint32_t stamp)
{
    ForwardToChildren<particle_columns::WordSetter>(emitter, 32, stamp);
}

void CompositeNotifyParamsA(ParticleEmitter* emitter, uint8_t flag)
{
    DefaultNotifyParamsA(emitter, flag);
    ForwardToChildren<particle_columns::ByteSetter>(emitter, 33, flag);
}

void CompositeNotifyParamsB(ParticleEmitter* emitter, uint32_t word)
{
    DefaultNotifyParamsB(emitter, word);
    ForwardToChildren<particle_columns::WordSetter>(emitter, 34, word);
}

void CompositeNotifyParamsC(ParticleEmitter* emitter, uint8_t flag)
{
    DefaultNotifyParamsC(emitter, flag);
    ForwardToChildren<particle_columns::ByteSetter>(emitter, 35, flag);
}

void CompositeNotifyModules(ParticleEmitter* emitter)
{
    DefaultNotifyModules(emitter);
    ForwardToChildren<particle_columns::EmitterOnly>(emitter, 36);
}

bool CompositeFadesWithInstance(ParticleEmitter* emitter)
{
    return DefaultFadesWithInstance(emitter);
}

#define QMGL_COMPOSITE_BODIES(T)                                                                                  \
    template void CompositeUpdateParticle<T>(ParticleEmitter*, void*, float);                                     \
    template uintptr_t CompositeHandleMessage<T>(ParticleEmitter*, uint32_t, void**);                             \
    template void CompositeRestartModules<T>(ParticleEmitter*);                                                   \
    template void CompositeUpdateParticles<T>(ParticleEmitter*, float, bool);                                     \
    template void CompositeSubmitParticles<T>(ParticleEmitter*, ParticleDrawSink*, const EffectViewRecord*);      \
    template void CompositeKillOrphans<T>(ParticleEmitter*);                                                      \
    template void CompositeUnhookParticle<T>(ParticleEmitter*, void*);                                            \
    template uintptr_t CompositeHookParticle<T>(ParticleEmitter*, void*);                                         \
    template uint8_t* CompositeGetColour<T>(ParticleEmitter*, uint8_t*);                                          \
    template uint32_t CompositeGetGpuMemorySize<T>(ParticleEmitter*);                                             \
    template bool CompositeAllocateStorage<T>(ParticleEmitter*, void*);                                           \
    template void CompositeReleaseStorage<T>(ParticleEmitter*, void*);                                            \
    template void CompositeSetModel<T>(ParticleEmitter*, void*);
QMGL_COMPOSITE_BODIES(3)
QMGL_COMPOSITE_BODIES(8)
#undef QMGL_COMPOSITE_BODIES

}  // namespace qmgl
