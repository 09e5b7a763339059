#include "qmgl/effect/emitter/effect_emitter_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_object_factory.h"
#include "qmgl/effect/effect_tags.h"
#include "qmgl/effect/draw/effect_view_camera.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_emitter_validator.h"
#include "qmgl/effect/emitter/emitter_set_block_checks.h"
#include "qmgl/effect/emitter/particle_generator.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/particle_module_lists.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/physics/force_field.h"

namespace qmgl {
namespace emitter_set_ops {
namespace {

constexpr uint32_t kEveryComponent = 0xFF;
// The command byte of value messages.
constexpr uint32_t kForceFieldValueMessage = 6;
constexpr int32_t kColumnMessage = 1;
constexpr int32_t kColumnUpdate = 3;
constexpr int32_t kColumnSubmit = 4;
constexpr int32_t kColumnBindDrawContext = 20;
constexpr int32_t kColumnAlive = 9;
constexpr int32_t kColumnAllocateStorage = 16;
constexpr int32_t kColumnReleaseStorage = 17;
constexpr int32_t kColumnResetAfterCopy = 21;
constexpr int32_t kColumnVisibleQuery = 37;
constexpr float kAliveFadeFloor = 1.1920929e-3f;
// The object and its block share one allocation; the block starts on 16.
constexpr uint64_t kObjectBytes = (sizeof(CEffectEmitterSet) + 15) / 16 * 16;

template <typename Visit>
void ForEach(const S_EMITTER_SET_BLOCK* block, uint32_t list, Visit visit)
{
    for (uint32_t i = 0; i < block->counts[list]; ++i) {
        if (void* component = GetEmitterSetComponent(block, list, i))
            visit(component);
    }
}

bool Inside(const uint8_t* begin, const uint8_t* end, const uint8_t* at, uint64_t bytes)
{
    return at >= begin && at <= end && bytes <= static_cast<uint64_t>(end - at);
}

// Alignment and minimum bytes of a component of each list.
constexpr int64_t kComponentAlign[kEmitterSetListCount] = {16, 16, 8, 4};
constexpr uint64_t kComponentBytes[kEmitterSetListCount] = {sizeof(CParticleGenerator), sizeof(CParticleSpawner),
                                                            kParticleEmitterCommonBytes, 8};
bool EmitterAlive(ParticleEmitter* emitter)
{
    const auto alive = reinterpret_cast<particle_columns::HasLiveParticles>(
        FindParticleTypeOperation(emitter, kColumnAlive));
    return alive != nullptr ? alive(emitter) : CountParticles(emitter) != 0;
}

void ResetComponents(S_EMITTER_SET_BLOCK* block)
{
    ForEach(block, kListGenerators,
            [](void* g) { CParticleGenerator::Reset(static_cast<CParticleGenerator*>(g)); });
    ForEach(block, kListSpawners, [](void* s) { CParticleSpawner::Reset(static_cast<CParticleSpawner*>(s)); });
    ForEach(block, kListEmitters, [](void* e) { ResetParticleEmitter(static_cast<ParticleEmitter*>(e)); });
    ForEach(block, kListForceFields, [](void* n) { ResetForceField(static_cast<uint8_t*>(n)); });
    block->fading = 0;
    block->fadeElapsed = 0.0f;
    block->fadeLevel = 1.0f;
}

// While the fade level lets them: whether a generator still produces (for
// CPU emitters, or with `gpu` for GPU ones).
bool GeneratorsAlive(const S_EMITTER_SET_BLOCK* block, bool gpu)
{
    if (block->fadeLevel < kAliveFadeFloor)
        return false;
    for (uint32_t i = 0; i < block->counts[kListGenerators]; ++i) {
        auto* g = static_cast<const CParticleGenerator*>(GetEmitterSetComponent(block, kListGenerators, i));
        if (g != nullptr && (gpu ? CParticleGenerator::IsGpuActive(g) : CParticleGenerator::IsActive(g)))
            return true;
    }
    return false;
}

// Child emitters nest no deeper than this under an emitter-particles one;
// the walk below ends there whatever the data says.
constexpr uint32_t kChildEmitterDepthMax = 4;

// The emitter links of the particle modifiers of `emitter` and of its child
// emitters set back to 0 (the copy's bind writes them again).
void ClearModifierLinks(ParticleEmitter* emitter, uint32_t depth = 0)
{
    if (emitter == nullptr || depth > kChildEmitterDepthMax)
        return;
    ForEachUpdateListModule(emitter, [](void* module) { ClearParticleModifierLinks(module); });
    for (uint32_t k = 0; k < GetChildEmitterCount(emitter); ++k)
        ClearModifierLinks(GetChildEmitter(emitter, k), depth + 1);
}

void PendingRaised(void* set)
{
    if (auto* object = static_cast<CEffectObject*>(set); object != nullptr && object->GetKind() == 1)
        static_cast<CEffectEmitterSet*>(object)->RaisePendingCount();
}

}  // namespace
}  // namespace emitter_set_ops

void* GetEmitterSetComponent(const S_EMITTER_SET_BLOCK* block, uint32_t list, uint32_t index)
{
    if (list >= kEmitterSetListCount || index >= block->counts[list] || block->lists[list] == 0)
        return nullptr;
    const auto* array = reinterpret_cast<const int32_t*>(SelfRelative(&block->lists[list], block->lists[list]));
    const int32_t entry = LoadField<int32_t>(array, 4 * index);
    if (entry == 0)
        return nullptr;
    return SelfRelative(reinterpret_cast<const uint8_t*>(array) + 4 * uint64_t{index}, entry);
}

bool ValidateEmitterSetBlock(S_EMITTER_SET_BLOCK* block, uint64_t available)
{
    using namespace emitter_set_ops;  // NOLINT: this file's helpers
    if (available < kEmitterSetHeaderBytes || block->size < kEmitterSetHeaderBytes || block->size > available)
        return false;
    const auto* begin = reinterpret_cast<const uint8_t*>(block);
    const uint8_t* end = begin + block->size;
    for (uint32_t list = 0; list < kEmitterSetListCount; ++list) {
        const uint32_t count = block->counts[list];
        if (count == 0)
            continue;
        // Arrays and components lie past the header, whose words from 40 on
        // (the fade, the back pointer) are written after this check.
        const int64_t arrayAt = int64_t{8 + 16} + 4 * int64_t{list} + block->lists[list];
        if (block->lists[list] == 0 || arrayAt < kEmitterSetHeaderBytes ||
            !Inside(begin, end, begin + arrayAt, uint64_t{count} * 4))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            const int64_t slotAt = arrayAt + 4 * int64_t{i};
            const int32_t entry = LoadField<int32_t>(begin, static_cast<uint32_t>(slotAt));
            if (entry == 0)
                continue;
            const int64_t at = slotAt + entry;
            if (at < kEmitterSetHeaderBytes || at % kComponentAlign[list] != 0 ||
                !Inside(begin, end, begin + at, kComponentBytes[list]))
                return false;
        }
    }
    for (uint32_t i = 0; i < block->counts[kListForceFields]; ++i) {
        const void* node = GetEmitterSetComponent(block, kListForceFields, i);
        if (node != nullptr && !ValidateForceField(node, begin, end))
            return false;
    }
    // The emitters first: spawners and generators check theirs again.
    for (uint32_t i = 0; i < block->counts[kListEmitters]; ++i) {
        auto* emitter = static_cast<const ParticleEmitter*>(GetEmitterSetComponent(block, kListEmitters, i));
        if (emitter != nullptr && !ValidateParticleEmitter(emitter, begin, end))
            return false;
    }
    // A set's spawners run their programs on a generator record (the file's
    // bytes) or the idle context: no word there is a pointer or an offset
    // to follow, so programs that follow one are refused.
    for (uint32_t i = 0; i < block->counts[kListSpawners]; ++i) {
        auto* spawner = static_cast<const CParticleSpawner*>(GetEmitterSetComponent(block, kListSpawners, i));
        if (spawner != nullptr && !ValidateParticleSpawner(spawner, begin, end, kSpawnContextBytes, false))
            return false;
    }
    for (uint32_t i = 0; i < block->counts[kListGenerators]; ++i) {
        auto* generator = static_cast<const CParticleGenerator*>(GetEmitterSetComponent(block, kListGenerators, i));
        if (generator != nullptr && !ValidateParticleGenerator(generator, begin, end))
            return false;
    }
    // Where the records lie is checked on the file's bytes, before the binds
    // write into them: the walks of that check follow the links they hold.
    if (!EmitterSetFeedsOnlyListedRecords(block) || !EmitterSetRecordsKeepApart(block))
        return false;
    ForEach(block, kListSpawners, [](void* s) { StartParticleSpawner(static_cast<CParticleSpawner*>(s)); });
    ForEach(block, kListGenerators, [](void* g) { StartParticleGenerator(static_cast<CParticleGenerator*>(g)); });
    // Run-time words of the records (pointers, chunk links) hold whatever
    // the file had: cleared before anything reads them.
    block->owner = nullptr;
    ForEach(block, kListEmitters, [](void* e) {
        auto* emitter = static_cast<ParticleEmitter*>(e);
        // Before column 21: the mesh types' clearing takes a reference to the
        // model it finds, which must not be the file's bytes.
        ClearEmitterRunTimeWords(emitter);
        const auto clear = reinterpret_cast<particle_columns::EmitterOnly>(
            FindParticleTypeOperation(emitter, kColumnResetAfterCopy));
        if (clear != nullptr)
            clear(emitter);
    });
    return true;
}

bool BindEmitterSetEmitters(S_EMITTER_SET_BLOCK* block, IMemoryAllocator* allocator, void* pool)
{
    using namespace emitter_set_ops;  // NOLINT
    for (uint32_t i = 0; i < block->counts[kListEmitters]; ++i) {
        auto* emitter = static_cast<ParticleEmitter*>(GetEmitterSetComponent(block, kListEmitters, i));
        if (emitter == nullptr)
            continue;
        emitter->workPool = static_cast<S_PARTICLE_POOL_BLOCK*>(pool);
        const auto bind = reinterpret_cast<particle_columns::AllocateStorage>(
            FindParticleTypeOperation(emitter, kColumnAllocateStorage));
        if (bind != nullptr && !bind(emitter, allocator))
            return false;
    }
    return true;
}

void ResetEmitterSetBlock(S_EMITTER_SET_BLOCK* block)
{
    if (block->state == 0)
        block->state = 1;
    emitter_set_ops::ResetComponents(block);
}

void UpdateEmitterSetBlock(S_EMITTER_SET_BLOCK* block, float dt)
{
    using namespace emitter_set_ops;  // NOLINT
    if (block->fading != 0) {
        block->fadeElapsed += dt;
        const float duration = block->fadeDuration;
        float level = 0.0f;
        if (!(duration > 0.0f)) {
            level = 0.0f;  // a zero duration ends the fade at once
        } else if (block->fadeMode == 1) {
            level = duration > block->fadeElapsed ? (duration - block->fadeElapsed) / duration : 0.0f;
        } else {
            level = std::max(block->fadeLevel - block->fadeLevel * 3.0f * dt / duration, 0.0f);
        }
        block->fadeLevel = level;
        if (level < kEmitterSetFadeFloor && block->owner != nullptr && !block->owner->IsAlive()) {
            ForEach(block, kListEmitters, [](void* e) { ReleaseParticleBlocks(static_cast<ParticleEmitter*>(e)); });
            block->owner->SetEnabledBit(false);
            block->fading = 0;
        }
    }
    ForEach(block, kListGenerators,
            [dt](void* g) { CParticleGenerator::UpdateLocator(static_cast<CParticleGenerator*>(g), dt); });
    ForEach(block, kListForceFields, [dt](void* n) { UpdateForceField(static_cast<uint8_t*>(n), dt); });
    ForEach(block, kListEmitters, [dt](void* e) {
        auto* emitter = static_cast<ParticleEmitter*>(e);
        const auto update =
            reinterpret_cast<particle_columns::UpdateParticles>(FindParticleTypeOperation(emitter, kColumnUpdate));
        if (update != nullptr)
            update(emitter, dt, true);
    });
    ForEach(block, kListGenerators,
            [dt](void* g) { CParticleGenerator::Update(static_cast<CParticleGenerator*>(g), dt); });
}

void RouteEmitterSetMessage(S_EMITTER_SET_BLOCK* block, uint32_t code, const S_EFFECT_MESSAGE_CELL* cell)
{
    using namespace emitter_set_ops;  // NOLINT
    const uint32_t cls = (code >> 8) & 0xFF;
    uint32_t list = 0;
    switch (cls) {
    case kEffectMessageClassListA:
        list = kListGenerators;
        break;
    case kEffectMessageClassListB:
        list = kListSpawners;
        break;
    case kEffectMessageClassEmitters:
    case 0x95:
        list = kListEmitters;
        break;
    case kEffectMessageClassListD:
        list = kListForceFields;
        break;
    default:
        return;
    }
    const uint32_t component = code >> 24;
    const uint32_t first = component == kEveryComponent ? 0 : component;
    const uint32_t last = component == kEveryComponent ? block->counts[list] : component + 1;
    if (first >= block->counts[list])
        return;
    for (uint32_t i = first; i < last; ++i) {
        void* target = GetEmitterSetComponent(block, list, i);
        if (target == nullptr)
            continue;
        S_EFFECT_MESSAGE_CELL copy = *cell;
        if (list == kListGenerators) {
            const uint32_t command = code & 0xFF;
            void* payload = command == 0 || command == 4 ? static_cast<void*>(&copy) : copy.pointer;
            CParticleGenerator::HandleMessage(static_cast<CParticleGenerator*>(target), command, payload);
        } else if (list == kListSpawners) {
            CParticleSpawner::HandleMessage(static_cast<CParticleSpawner*>(target), code & 0xFF, &copy);
        } else if (list == kListForceFields) {
            // Value messages carry a pointer to their value source.
            const uint32_t command = code & 0xFF;
            const void* payload = command == kForceFieldValueMessage ? copy.pointer : static_cast<const void*>(&copy);
            HandleForceFieldMessage(static_cast<uint8_t*>(target), command, payload);
        } else {
            auto* emitter = static_cast<ParticleEmitter*>(target);
            const auto handle = reinterpret_cast<particle_columns::HandleMessage>(
                FindParticleTypeOperation(emitter, kColumnMessage));
            if (handle != nullptr)
                handle(emitter, code, reinterpret_cast<void**>(&copy));
        }
    }
}

void* GetEmitterSetContext(const S_EMITTER_SET_BLOCK* block, int32_t index)
{
    if (index < 0 || index >= kEffectContextSlots || block->owner == nullptr || block->owner->GetInstance() == nullptr)
        return nullptr;
    return block->owner->GetInstance()->GetContext(index);
}

// --- the object ---------------------------------------------------------------

CEffectEmitterSet::CEffectEmitterSet(CEffectInstance* instance) : CEffectObject(instance, 1) {}

CEffectEmitterSet::~CEffectEmitterSet()
{
    if (m_block != nullptr) {
        IMemoryAllocator* allocator = m_allocator;
        emitter_set_ops::ForEach(m_block, kListEmitters, [allocator](void* e) {
            auto* emitter = static_cast<ParticleEmitter*>(e);
            ReleaseParticleBlocks(emitter);
            const auto release = reinterpret_cast<particle_columns::ReleaseStorage>(
                FindParticleTypeOperation(emitter, emitter_set_ops::kColumnReleaseStorage));
            if (release != nullptr)
                release(emitter, allocator);
            emitter->workPool = nullptr;
        });
    }
    ReleaseGpuResources();
}

CEffectEmitterSet* CEffectEmitterSet::Allocate(IMemoryAllocator* allocator, CEffectInstance* instance,
                                               uint32_t blockSize)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->AllocateAligned(emitter_set_ops::kObjectBytes + blockSize, 16, &kEffectTag);
    if (memory == nullptr)
        return nullptr;
    auto* set = new (memory) CEffectEmitterSet(instance);
    set->m_block = reinterpret_cast<S_EMITTER_SET_BLOCK*>(static_cast<uint8_t*>(memory) + emitter_set_ops::kObjectBytes);
    return set;
}

CEffectObject* CEffectEmitterSet::CreateFromImage(const uint8_t** position, const uint8_t* end,
                                                  IMemoryAllocator* allocator, CEffectInstance* instance, void* arg)
{
    CEffectEmitterSet temporary(instance);
    const uint8_t* at = temporary.LoadFromImage(*position, end, allocator, arg);
    if (at == nullptr || end - at < static_cast<int64_t>(kEmitterSetHeaderBytes))
        return nullptr;
    const auto size = LoadField<uint32_t>(at, 0);
    if (size < kEmitterSetHeaderBytes || size > static_cast<uint64_t>(end - at))
        return nullptr;
    CEffectEmitterSet* set = Allocate(allocator, instance, size);
    if (set == nullptr)
        return nullptr;
    set->CopyBaseFrom(temporary);
    std::memcpy(set->m_block, at, size);
    if (!ValidateEmitterSetBlock(set->m_block, size)) {
        set->m_block = nullptr;  // nothing of it was made live
        set->Destroy();
        return nullptr;
    }
    set->m_block->owner = set;
    ResetEmitterSetBlock(set->m_block);
    if (!BindEmitterSetEmitters(set->m_block, allocator, arg)) {
        set->Destroy();
        return nullptr;
    }
    *position = at + size;
    return set;
}

CEffectObject* CEffectEmitterSet::CreateFromStream(CInputStream* stream, IMemoryAllocator* allocator,
                                                   CEffectInstance* instance, void* arg)
{
    CEffectEmitterSet temporary(instance);
    uint32_t size = 0;
    if (!temporary.LoadFromStream(stream, allocator, arg) || stream->Read(&size, 0, 4) != 4 ||
        size < kEmitterSetHeaderBytes)
        return nullptr;
    CEffectEmitterSet* set = Allocate(allocator, instance, size);
    if (set == nullptr)
        return nullptr;
    set->CopyBaseFrom(temporary);
    std::memcpy(set->m_block, &size, 4);
    if (stream->Read(set->m_block, 4, size - 4) != size - 4 || !ValidateEmitterSetBlock(set->m_block, size)) {
        set->m_block = nullptr;  // nothing of it was made live
        set->Destroy();
        return nullptr;
    }
    set->m_block->owner = set;
    ResetEmitterSetBlock(set->m_block);
    if (!BindEmitterSetEmitters(set->m_block, allocator, arg)) {
        set->Destroy();
        return nullptr;
    }
    return set;
}

void CEffectEmitterSet::Rewind()
{
    CEffectObject::Rewind();
    ResetEmitterSetBlock(m_block);
    m_block->owner = this;
    m_gpuCount = -3;
    m_pending = 0;
    m_visibility = 1.0f;
    m_gpuParameter = 1.0f;
}

void CEffectEmitterSet::Start()
{
    CEffectObject::Start();
    for (uint32_t i = 0; i < m_block->warmupCount; ++i)
        UpdateEmitterSetBlock(m_block, m_block->warmupStep);
}

void CEffectEmitterSet::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CEffectEmitterSet();
    if (allocator != nullptr)
        allocator->Free(this);
}

void CEffectEmitterSet::Update(float dt)
{
    UpdateEmitterSetBlock(m_block, dt);
}

namespace {

// Column 20 of every emitter of the block with `pointer`.
void SetEmitterPointers(S_EMITTER_SET_BLOCK* block, void* pointer)
{
    emitter_set_ops::ForEach(block, kListEmitters, [pointer](void* e) {
        auto* emitter = static_cast<ParticleEmitter*>(e);
        const auto set = reinterpret_cast<particle_columns::PointerSetter>(
            FindParticleTypeOperation(emitter, emitter_set_ops::kColumnBindDrawContext));
        if (set != nullptr)
            set(emitter, pointer);
    });
}

}  // namespace

void CEffectEmitterSet::BindDrawContext(CEffectDrawContext* context)
{
    SetEmitterPointers(m_block, context);
}

void CEffectEmitterSet::SetModel(CEffectModel* model)
{
    SetEmitterPointers(m_block, model);
}

void CEffectEmitterSet::QueueDraw(void* drawList, const CCamera* camera)
{
    if (drawList == nullptr || camera == nullptr || m_block == nullptr)
        return;
    // The queue hands its sink as the draw list; the types want the camera
    // as their view record.
    auto* sink = static_cast<ParticleDrawSink*>(drawList);
    EffectViewRecord view;
    FillEffectViewRecord(*camera, &view);
    emitter_set_ops::ForEach(m_block, kListEmitters, [sink, &view](void* e) {
        auto* emitter = static_cast<ParticleEmitter*>(e);
        const auto submit = reinterpret_cast<particle_columns::SubmitParticles>(
            FindParticleTypeOperation(emitter, emitter_set_ops::kColumnSubmit));
        if (submit != nullptr)
            submit(emitter, sink, &view);
    });
}

void CEffectEmitterSet::GetStatistics(int32_t* particleCount, int32_t* bytes)
{
    emitter_set_ops::ForEach(m_block, kListEmitters, [particleCount, bytes](void* e) {
        uint32_t live = 0;
        uint32_t used = 0;
        CountParticleMemory(static_cast<ParticleEmitter*>(e), &live, &used);
        *particleCount += static_cast<int32_t>(live);
        *bytes += static_cast<int32_t>(used);
    });
}

void CEffectEmitterSet::HandleMessage(uint32_t code, S_EFFECT_MESSAGE_CELL* cell)
{
    if (((code >> 8) & 0xFF) == kEffectMessageClassObject) {
        CEffectObject::HandleMessage(code, cell);
        return;
    }
    RouteEmitterSetMessage(m_block, code, cell);
}

void CEffectEmitterSet::Enable(float value)
{
    if (!(value > 0.0f))
        return;
    const float amount = std::floor(value);
    emitter_set_ops::ForEach(m_block, kListGenerators, [amount](void* g) {
        CParticleGenerator::Advance(static_cast<CParticleGenerator*>(g), amount, 0.0f);
    });
}

void CEffectEmitterSet::Stop()
{
    if (m_block->fadeMode == 0 || m_block->fading != 0)
        return;
    m_block->fading = 1;
    m_block->fadeElapsed =
        m_block->fadeMode == 1 ? m_block->fadeDuration - m_block->fadeDuration * m_block->fadeLevel : 0.0f;
}

void CEffectEmitterSet::SetAlpha(float level)
{
    m_block->fadeLevel = level;
    if (m_block->fading != 0 && m_block->fadeMode == 1)
        m_block->fadeElapsed = m_block->fadeDuration - m_block->fadeDuration * level;
}

bool CEffectEmitterSet::IsVisible()
{
    if (m_visibility >= kEmitterSetFadeFloor)
        return true;
    for (uint32_t i = 0; i < m_block->counts[kListEmitters]; ++i) {
        auto* emitter = static_cast<ParticleEmitter*>(GetEmitterSetComponent(m_block, kListEmitters, i));
        if (emitter == nullptr)
            continue;
        const auto query = reinterpret_cast<particle_columns::Query>(
            FindParticleTypeOperation(emitter, emitter_set_ops::kColumnVisibleQuery));
        if (query == nullptr || !query(emitter))
            return true;
    }
    return false;
}

void CEffectEmitterSet::SetParameter(float value)
{
    m_block->curveTime = value;
}

bool CEffectEmitterSet::GpuAlive() const
{
    return m_gpuCount > 0 || m_pending != 0 || m_gpuCount == -2 || m_gpuCount == -1;
}

bool CEffectEmitterSet::IsAlive()
{
    for (uint32_t i = 0; i < m_block->counts[kListEmitters]; ++i) {
        auto* emitter = static_cast<ParticleEmitter*>(GetEmitterSetComponent(m_block, kListEmitters, i));
        if (emitter != nullptr && emitter_set_ops::EmitterAlive(emitter))
            return true;
    }
    return emitter_set_ops::GeneratorsAlive(m_block, false) || GpuAlive();
}

bool CEffectEmitterSet::IsAliveExceptEmitters()
{
    return emitter_set_ops::GeneratorsAlive(m_block, true) || GpuAlive();
}

namespace {

// The effect model an emitter draws: a mesh emitter's own, or the first a
// composite's children hold; null for none.
void* EmitterModel(const ParticleEmitter* emitter)
{
    if (emitter == nullptr)
        return nullptr;
    if (emitter->typeIndex == kMeshEmitterType || emitter->typeIndex == kMeshElementEmitterType)
        return emitter->TypeField<void*>(kMeshEmitterModelAt);
    for (uint32_t k = 0; k < GetChildEmitterCount(emitter); ++k)
        if (void* model = EmitterModel(GetChildEmitter(emitter, k)))
            return model;
    return nullptr;
}

}  // namespace

CEffectObject* CEffectEmitterSet::Clone(CEffectInstance* instance, IMemoryAllocator* allocator, void* arg)
{
    CEffectEmitterSet* set = Allocate(allocator, instance, m_block->size);
    if (set == nullptr)
        return nullptr;
    set->CopyBaseFrom(*this);
    set->m_allocator = allocator;
    std::memcpy(set->m_block, m_block, m_block->size);
    // The copy's offsets are self-relative, so they hold in the new block;
    // its bind clears the run-time words again. The modifiers' emitter links
    // are such words, which the check refuses in data: cleared first (they
    // were copied from this set's bound records, so every clone of an effect
    // with a fade, depth or visibility modifier was refused).
    auto* copy = reinterpret_cast<uint8_t*>(set->m_block);
    const auto* original = reinterpret_cast<const uint8_t*>(m_block);
    for (uint32_t i = 0; i < GetEmitterCount(); ++i) {
        if (const auto* mine = reinterpret_cast<const uint8_t*>(GetEmitter(i)))
            emitter_set_ops::ClearModifierLinks(reinterpret_cast<ParticleEmitter*>(copy + (mine - original)));
    }
    if (!ValidateEmitterSetBlock(set->m_block, m_block->size)) {
        set->m_block = nullptr;
        set->Destroy();
        return nullptr;
    }
    set->m_block->owner = set;
    ResetEmitterSetBlock(set->m_block);
    if (!BindEmitterSetEmitters(set->m_block, allocator, arg)) {
        set->Destroy();
        return nullptr;
    }
    // The copy shares this set's effect model: the check above cleared the
    // copied words (a file's bytes hold no model), which left a clone's mesh
    // emitters without one; each takes its own reference again.
    for (uint32_t i = 0; i < GetEmitterCount(); ++i) {
        void* model = EmitterModel(static_cast<const ParticleEmitter*>(GetEmitter(i)));
        auto* copy = static_cast<ParticleEmitter*>(set->GetEmitter(i));
        const auto give = copy != nullptr ? reinterpret_cast<particle_columns::PointerSetter>(FindParticleTypeOperation(
                                                copy, emitter_set_ops::kColumnBindDrawContext))
                                          : nullptr;
        if (model != nullptr && give != nullptr)
            give(copy, model);
    }
    return set;
}

uint32_t CEffectEmitterSet::GetEmitterCount() const
{
    return m_block != nullptr ? m_block->counts[kListEmitters] : 0;
}

CParticleEmitter* CEffectEmitterSet::GetEmitter(uint32_t index) const
{
    return m_block != nullptr ? static_cast<CParticleEmitter*>(GetEmitterSetComponent(m_block, kListEmitters, index))
                              : nullptr;
}

void RegisterEffectEmitterSet()
{
    SetEffectEmitterSetCreators(&CEffectEmitterSet::CreateFromImage, &CEffectEmitterSet::CreateFromStream);
    SetGeneratorPendingHook(&emitter_set_ops::PendingRaised);
}

void RegisterEffectEmitterSetIfUnset()
{
    InstallEffectEmitterSetCreatorsIfUnset(&CEffectEmitterSet::CreateFromImage, &CEffectEmitterSet::CreateFromStream);
    InstallGeneratorPendingHookIfUnset(&emitter_set_ops::PendingRaised);
}

}  // namespace qmgl
