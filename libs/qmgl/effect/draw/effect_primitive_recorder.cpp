#include "qmgl/effect/draw/effect_primitive_recorder.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/effect/draw/effect_quad_commands.h"
#include "qmgl/effect/draw/effect_refusals.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"
#include "qmgl/effect/particle/particle_bytes.h"

namespace qmgl {

namespace {

// Command flags.
constexpr uint16_t kFlagAlphaTest = 0x08;
constexpr uint16_t kFlagTwoCell = 0x200;
// Primitive type codes of reservations.
constexpr uint32_t kTypeQuads = 4;
constexpr uint32_t kTypeInstance = 9;
// The alpha factor of a wrapper's matrix: its float at byte 28 x 2^112.
constexpr float kAlphaFactorScale = 5.192296858534828e33f;

constexpr uint32_t kMaxDrawCallbacks = 16;
std::atomic<EffectDrawCallback> g_drawCallbacks[kMaxDrawCallbacks];

bool IsRegistered(uintptr_t address)
{
    if (address == 0)
        return false;
    for (const auto& slot : g_drawCallbacks) {
        const EffectDrawCallback callback = slot.load(std::memory_order_acquire);
        if (callback != nullptr && reinterpret_cast<uintptr_t>(callback) == address)
            return true;
    }
    return false;
}

bool InRange(int32_t technique, int32_t first, int32_t last)
{
    return technique >= first && technique <= last;
}

bool FamilyA(int32_t t)
{
    return InRange(t, 52, 63) || InRange(t, 66, 71) || InRange(t, 83, 102) || InRange(t, 129, 132) ||
           InRange(t, 143, 146) || InRange(t, 149, 152) || InRange(t, 161, 188) || InRange(t, 194, 196) ||
           InRange(t, 201, 206);
}

bool FamilyB(int32_t t)
{
    return t == 64 || t == 65 || t == 147 || t == 148;
}

bool FirstSlotFlag(int32_t t)
{
    return InRange(t, 66, 71) || InRange(t, 97, 102) || InRange(t, 149, 152) || InRange(t, 171, 174) || t == 195 ||
           t == 203 || t == 204;
}

// Sets bit `bit` of `word` to `on`.
uint32_t Bit(uint32_t word, uint32_t bit, bool on)
{
    return on ? word | 1u << bit : word & ~(1u << bit);
}

// The common state bits of both Begin forms: 1 = 0x80, 2 = 0x100, 4 = 0x400,
// 5 = 0x800, 6 = 0x1000.
uint32_t CommonStateBits(uint32_t state, uint16_t flags)
{
    state = Bit(state, 1, (flags & 0x80) != 0);
    state = Bit(state, 2, (flags & 0x100) != 0);
    state = Bit(state, 4, (flags & 0x400) != 0);
    state = Bit(state, 5, (flags & 0x800) != 0);
    return Bit(state, 6, (flags & 0x1000) != 0);
}

float AlphaFactor(const Math::Matrix44& m)
{
    return m.r[1].w * kAlphaFactorScale;
}

uint8_t ScaledAlpha(uint8_t alpha, float factor)
{
    const float v = static_cast<float>(alpha) * factor;
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}

bool RecordedNothing(CEffectPrimitiveRecorder*, uint8_t*, const Math::Matrix44*)
{
    return true;  // kinds 7-9 and their wrapped forms count as recorded
}

bool Callback(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44* matrix)
{
    const auto address = LoadField<uintptr_t>(command, kDrawCommandCallbackAt);
    // Commands are copied from effect data: call only what code registered.
    if (!IsRegistered(address)) {
        CountEffectRefusal(EffectRefusal::UnregisteredCallback);
        return true;
    }
    const auto callback = reinterpret_cast<EffectDrawCallback>(address);
    callback(command, recorder, matrix, recorder->GetNodeValue());
    return true;
}

bool Wrapper(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44*)
{
    auto* inner = LoadField<uint8_t*>(command, kDrawCommandInnerAt);
    const auto* matrix = LoadField<const Math::Matrix44*>(command, kDrawCommandMatrixAt);
    if (inner == nullptr || matrix == nullptr)
        return false;
    const uint16_t kind = LoadField<uint16_t>(inner, kDrawCommandKindAt);
    if (kind >= kEffectCommandKindCount) {
        CountEffectRefusal(EffectRefusal::UnknownCommandKind);
        return false;
    }
    return EffectCommandTable[kEffectCommandKindCount + kind](recorder, inner, matrix);
}

// Kinds 0, 1 under M: the centre row times M, the alpha times M's factor.
template <int Kind>
bool SpriteUnderMatrix(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44* matrix)
{
    Math::Vector4 centre;
    std::memcpy(&centre, command + kDrawCommandCentreAt, sizeof(centre));
    const uint8_t alpha = command[kDrawCommandAlphaAt];
    const Math::Matrix44& m = *matrix;
    const Math::Vector4 moved = {
        centre.x * m.r[0].x + centre.y * m.r[1].x + centre.z * m.r[2].x + centre.w * m.r[3].x,
        centre.x * m.r[0].y + centre.y * m.r[1].y + centre.z * m.r[2].y + centre.w * m.r[3].y,
        centre.x * m.r[0].z + centre.y * m.r[1].z + centre.z * m.r[2].z + centre.w * m.r[3].z,
        centre.x * m.r[0].w + centre.y * m.r[1].w + centre.z * m.r[2].w + centre.w * m.r[3].w};
    std::memcpy(command + kDrawCommandCentreAt, &moved, sizeof(moved));
    command[kDrawCommandAlphaAt] = ScaledAlpha(alpha, AlphaFactor(m));
    const bool recorded = EffectCommandTable[Kind](recorder, command, nullptr);
    std::memcpy(command + kDrawCommandCentreAt, &centre, sizeof(centre));
    command[kDrawCommandAlphaAt] = alpha;
    return recorded;
}

// Kinds 2, 6, 10 under M: the frame times M, the alpha times M's factor.
template <int Kind>
bool FrameUnderMatrix(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44* matrix)
{
    Math::Matrix44 frame;
    std::memcpy(&frame, command + kDrawCommandFrameAt, sizeof(frame));
    const uint8_t alpha = command[kDrawCommandAlphaAt];
    const Math::Matrix44 moved = Math::MatrixMultiply(frame, *matrix);
    std::memcpy(command + kDrawCommandFrameAt, &moved, sizeof(moved));
    command[kDrawCommandAlphaAt] = ScaledAlpha(alpha, AlphaFactor(*matrix));
    const bool recorded = EffectCommandTable[Kind](recorder, command, nullptr);
    std::memcpy(command + kDrawCommandFrameAt, &frame, sizeof(frame));
    command[kDrawCommandAlphaAt] = alpha;
    return recorded;
}

// Kinds 3, 4 with the matrix: their handlers take it along.
template <int Kind>
bool ListUnderMatrix(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44* matrix)
{
    return EffectCommandTable[Kind](recorder, command, matrix);
}

}  // namespace

EffectCommandHandler EffectCommandTable[kEffectCommandTableSize] = {
    RecordCameraSprite,  RecordRotatedSprite, RecordOrientedQuad,  RecordTriangleList, RecordLineList,
    Callback,            RecordMeshInstance,  RecordedNothing,     RecordedNothing,    RecordedNothing,
    RecordMaterialInstance, Wrapper,             SpriteUnderMatrix<0>, SpriteUnderMatrix<1>, FrameUnderMatrix<2>,
    ListUnderMatrix<3>,  ListUnderMatrix<4>,  Callback,            FrameUnderMatrix<6>, RecordedNothing,
    RecordedNothing,     RecordedNothing,     FrameUnderMatrix<10>, RecordedNothing,
};

bool RegisterEffectDrawCallback(EffectDrawCallback callback)
{
    if (callback == nullptr)
        return false;
    for (auto& slot : g_drawCallbacks) {
        EffectDrawCallback expected = nullptr;
        if (slot.load(std::memory_order_acquire) == callback)
            return true;
        if (slot.compare_exchange_strong(expected, callback, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

void UnregisterEffectDrawCallback(EffectDrawCallback callback)
{
    for (auto& slot : g_drawCallbacks) {
        EffectDrawCallback expected = callback;
        slot.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    }
}

void CEffectPrimitiveRecorder::Construct(CEffectVertexContext* vertex)
{
    m_vertex = vertex;
    *m_vertex = CEffectVertexContext{};
    m_vertex->InitTables();
    m_slot = nullptr;
    m_typeCode = m_firstVertex = m_vertexCount = m_state = 0;
    m_blendCode = m_textureIndex = 0;
    m_technique = 0;
    m_alphaReference = 0;
    m_argument = m_nodeValue = 0;
    m_textureList = nullptr;
    m_capacity = m_used = m_overflow = 0;
    m_current = m_next = nullptr;
    m_keyFlag = 1;
    m_crossFade = 1;
    m_thirdFlag = 0;
}

void CEffectPrimitiveRecorder::Record(const S_EFFECT_DRAW_NODE* list, S_EFFECT_RECORDER_SLOT* slot,
                                      uint32_t batchLimit, uint32_t capacity)
{
    slot->frontCount = slot->backCount = 0;
    slot->familyACount = slot->familyBCount = slot->thirdLayerCount = 0;
    slot->requestedUnits = 0;
    if (slot->vertexMemory == nullptr)
        return;
    // Every field of the slot's head up to the static table pointers.
    const auto* writerTable = m_vertex->writerTable;
    const auto* techniqueTable = m_vertex->techniqueTable;
    *m_vertex = slot->vertexContext;
    m_vertex->writerTable = writerTable;
    m_vertex->techniqueTable = techniqueTable;
    m_slot = slot;
    m_capacity = capacity;
    m_used = m_overflow = 0;
    m_keyFlag = 1;
    m_state = 0;
    m_argument = 0;
    m_blendCode = m_textureIndex = 0;
    m_current = m_next = slot->vertexMemory;
    for (const S_EFFECT_DRAW_NODE* node = list; node != nullptr && slot->BatchCount() < batchLimit;
         node = node->next) {
        if (m_keyFlag != 0)
            m_argument = node->value;
        m_nodeValue = node->value;
        if (node->command != nullptr)
            RecordCommand(node->command, nullptr);
    }
    slot->requestedUnits = m_used + m_overflow;
}

bool CEffectPrimitiveRecorder::RecordCommand(uint8_t* command, const Math::Matrix44* matrix)
{
    const uint16_t kind = LoadField<uint16_t>(command, kDrawCommandKindAt);
    if (kind >= kEffectCommandKindCount) {
        CountEffectRefusal(EffectRefusal::UnknownCommandKind);
        return false;
    }
    return EffectCommandTable[kind](this, command, matrix);
}

uint8_t* CEffectPrimitiveRecorder::ReserveQuad(const uint8_t* command)
{
    const uint32_t n = (LoadField<uint16_t>(command, kDrawCommandFlagsAt) & kFlagTwoCell) != 0 ? 8 : 4;
    return ReserveVertices(n, kTypeQuads);
}

uint8_t* CEffectPrimitiveRecorder::ReserveInstance(const uint8_t* command)
{
    // Instance records keep no vertex count: mesh batches do not store one.
    const uint32_t vertexCount = m_vertexCount;
    const uint32_t n = (LoadField<uint16_t>(command, kDrawCommandFlagsAt) & kFlagTwoCell) != 0 ? 4 : 2;
    uint8_t* at = ReserveVertices(n, kTypeInstance);
    m_vertexCount = vertexCount;
    return at;
}

void CEffectPrimitiveRecorder::BeginCommand(const uint8_t* command)
{
    const uint16_t mode = LoadField<uint16_t>(command, kDrawCommandModeAt);
    // The low byte picks the row and technique (the high bits carry depth
    // write and cull mode); the checked accessors refuse and count a mode
    // outside the tables, and such a command records nothing.
    m_vertex->writerRow = GetEffectVertexWriterRow(mode & 0xFF);
    m_technique = GetEffectTechnique(mode & 0xFF);
    BeginCommandState(command);
}

void CEffectPrimitiveRecorder::BeginMeshCommand(const uint8_t* command)
{
    const uint16_t mode = LoadField<uint16_t>(command, kDrawCommandModeAt);
    m_vertex->writerRow = nullptr;
    m_technique = GetEffectTechniqueOfModeByte(mode & 0xFF);
    BeginCommandState(command);
}

void CEffectPrimitiveRecorder::BeginCommandState(const uint8_t* command)
{
    const uint16_t flags = LoadField<uint16_t>(command, kDrawCommandFlagsAt);
    m_textureList = nullptr;
    m_textureIndex = LoadField<uint16_t>(command, kDrawCommandTextureAt);
    m_blendCode = LoadField<uint16_t>(command, kDrawCommandBlendAt);
    m_alphaReference = (flags & kFlagAlphaTest) != 0 ? static_cast<uint8_t>(~command[kDrawCommandAlphaAt]) : 0;
    uint32_t state = CommonStateBits(m_state, flags);
    const bool twoCell = (flags & kFlagTwoCell) != 0;
    state = Bit(state, 3, twoCell);
    state = Bit(state, 16, twoCell);
    state = Bit(state, 11, true);
    for (uint32_t bit : {7u, 8u, 10u, 12u, 13u, 14u, 15u, 17u})
        state = Bit(state, bit, false);
    m_state = state;
}

void CEffectPrimitiveRecorder::BeginCommandEx(uint16_t flags, uint16_t flags2, bool opaque, uint32_t extra)
{
    uint32_t state = CommonStateBits(m_state, flags);
    state = Bit(state, 8, (flags2 & 0x01) != 0);
    state = Bit(state, 7, (flags2 & 0x40) != 0);
    state = Bit(state, 10, (flags2 & 0x08) != 0);
    state = Bit(state, 12, (flags2 & 0x10) != 0);
    state = Bit(state, 13, (flags2 & 0x20) != 0);
    state = (state & ~(3u << 14)) | (extra & 3u) << 14;
    const uint32_t cells = (flags & kFlagTwoCell) != 0 ? 1u : (flags2 & 0x80) != 0 ? 2u : 0u;
    state = (state & ~(3u << 16)) | cells << 16;
    state = Bit(state, 11, opaque);
    state = Bit(state, 3, cells != 0 || extra != 0 || (flags2 & (0x01 | 0x08 | 0x10)) != 0);
    m_state = state;
}

uint8_t* CEffectPrimitiveRecorder::ReserveVertices(uint32_t units, uint32_t typeCode)
{
    if (m_capacity < uint64_t{m_used} + units) {
        m_overflow += units;
        return nullptr;
    }
    if (m_slot == nullptr || m_slot->BatchCount() >= m_slot->batchCapacity)
        return nullptr;
    m_next = m_current + size_t{units} * kEffectVertexUnitBytes;
    m_push = m_current;
    m_typeCode = typeCode;
    m_firstVertex = m_used;
    m_used += units;
    m_vertexCount = units;
    return m_current;
}

// The next entry of the batch array, from the front or (blend code 6) from
// the back with the back layer's counters.
static S_EFFECT_DRAW_BATCH* NextRecorderBatch(S_EFFECT_RECORDER_SLOT* slot, uint16_t blendCode, int32_t technique,
                                      uint32_t state)
{
    S_EFFECT_DRAW_BATCH* batch = nullptr;
    if (blendCode != kEffectSortedBlendCode) {
        batch = &slot->batches[slot->frontCount++];
    } else {
        batch = &slot->batches[slot->batchCapacity - 1 - slot->backCount++];
        if (FamilyA(technique))
            ++slot->familyACount;
        else if (FamilyB(technique))
            ++slot->familyBCount;
        if ((state & 1u << 6) != 0)
            ++slot->thirdLayerCount;
    }
    if (FirstSlotFlag(technique))
        slot->flagA = 1;
    if (InRange(technique, 175, 178))
        slot->flagB = 1;
    *batch = S_EFFECT_DRAW_BATCH{};
    return batch;
}

bool CEffectPrimitiveRecorder::CommitSpriteBatch()
{
    S_EFFECT_RECORDER_SLOT* slot = m_slot;
    if (slot == nullptr || slot->batches == nullptr || slot->BatchCount() >= slot->batchCapacity ||
        m_technique < 0)
        return false;
    m_current = m_next;
    S_EFFECT_DRAW_BATCH* batch = NextRecorderBatch(slot, m_blendCode, m_technique, m_state);
    batch->word0 = (m_blendCode & 7u) << 3;
    batch->firstUnit = m_firstVertex;
    batch->textureList = m_textureList;
    batch->argument = m_argument;
    batch->typeCode = m_typeCode;
    batch->vertexCount = m_vertexCount;
    batch->textureIndex = m_textureIndex;
    batch->technique = static_cast<uint16_t>(m_technique);
    batch->flags = m_state;
    batch->alphaReference = m_alphaReference;
    return true;
}

bool CEffectPrimitiveRecorder::CommitMeshBatch(const uint8_t* command)
{
    S_EFFECT_RECORDER_SLOT* slot = m_slot;
    // A mesh batch reads instance records, which no vertex writer makes.
    if (slot == nullptr || slot->batches == nullptr || slot->BatchCount() >= slot->batchCapacity ||
        m_technique < 0)
        return false;
    m_current = m_next;
    S_EFFECT_DRAW_BATCH* batch = NextRecorderBatch(slot, m_blendCode, m_technique, m_state);
    const uint16_t mode = LoadField<uint16_t>(command, kDrawCommandModeAt);
    batch->word0 = (m_blendCode & 7u) | ((mode >> 15) & 1u) << 3 | ((mode >> 8) & 3u) << 4 |
                   uint32_t{command[kDrawCommandMaterialAt]} << 6;
    batch->firstUnit = m_firstVertex;
    batch->mesh = LoadField<const void*>(command, kDrawCommandMeshAt);
    batch->textureList = m_textureList;
    batch->argument = m_argument;
    batch->typeCode = m_typeCode;
    batch->textureIndex = m_textureIndex;
    batch->technique = static_cast<uint16_t>(m_technique);
    batch->flags = m_state;
    batch->alphaReference = m_alphaReference;
    return true;
}

void CEffectPrimitiveRecorder::SetCurrentTransform(const Math::Matrix44* matrix)
{
    m_transform = matrix != nullptr ? *matrix
                                    : Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

bool CEffectPrimitiveRecorder::PushVertex(const uint8_t* vertex)
{
    if (m_push == nullptr || m_push >= m_next)
        return false;
    const Math::Matrix44& m = m_transform;
    const float x = LoadField<float>(vertex, 0), y = LoadField<float>(vertex, 4), z = LoadField<float>(vertex, 8);
    const float out[3] = {x * m.r[0].x + y * m.r[1].x + z * m.r[2].x + m.r[3].x,
                          x * m.r[0].y + y * m.r[1].y + z * m.r[2].y + m.r[3].y,
                          x * m.r[0].z + y * m.r[1].z + z * m.r[2].z + m.r[3].z};
    std::memcpy(m_push, vertex, kEffectVertexUnitBytes);
    std::memcpy(m_push, out, sizeof(out));
    m_push += kEffectVertexUnitBytes;
    return true;
}

}  // namespace qmgl
