#include "qmgl/effect/module/particle_field.h"

#include <cmath>
#include <cstring>

#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/particle/record_span_list.h"

namespace qmgl {
namespace {

using Math::Vector4;

// Field body offsets.
constexpr uint32_t kChildCount = 16;
constexpr uint32_t kChildOffsets = 20;
constexpr uint32_t kPointWorldCentre = 16;
constexpr uint32_t kPointLocalCentre = 32;
constexpr uint32_t kPointPositionOffset = 48;
constexpr uint32_t kPointFalloff = 64;
constexpr uint32_t kAxisCentre = 16;
constexpr uint32_t kAxisDirection = 32;
constexpr uint32_t kAxisMatrix = 48;
constexpr uint32_t kAxisPositionOffset = 112;
constexpr uint32_t kAxisDirectionOffset = 116;
constexpr uint32_t kAxisFalloff = 128;
constexpr uint32_t kScalarCached = 16;
constexpr uint32_t kScalarReference = 20;
constexpr uint32_t kScalarFalloff = 32;
// Where a scalar field reads its context.
constexpr uint32_t kScalarContextValue = 16;

template <typename T>
T ReadAt(const uint8_t* record, uint32_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof(T));
    return value;
}

template <typename T>
void WriteAt(uint8_t* record, uint32_t offset, const T& value)
{
    std::memcpy(record + offset, &value, sizeof(T));
}

int32_t RecordKind(const uint8_t* record) { return ReadAt<int32_t>(record, kParticleRecordKind); }

template <typename Row>
const Row* InstalledRow(const uint8_t* record)
{
    return ReadAt<const Row*>(record, kParticleRecordRow);
}

// --- falloffs ----------------------------------------------------------------

float FalloffInner(const uint8_t* f) { return ReadAt<float>(f, kFalloffInner); }
float FalloffWidth(const uint8_t* f) { return ReadAt<float>(f, kFalloffWidth); }

float StepWeight(const uint8_t* f, float x) { return x < FalloffInner(f) ? 1.0f : 0.0f; }
float LinearWeight(const uint8_t* f, float x)
{
    if (x < FalloffInner(f))
        return 1.0f;
    const float d = x - FalloffInner(f);
    return d < FalloffWidth(f) ? 1.0f - d / FalloffWidth(f) : 0.0f;
}
float ExpWeight(const uint8_t* f, float x) { return x < FalloffInner(f) ? 1.0f : std::exp(-(x - FalloffInner(f)) / FalloffWidth(f)); }
float SmoothWeight(const uint8_t* f, float x)
{
    if (x < FalloffInner(f))
        return 1.0f;
    const float d = x - FalloffInner(f);
    const float u = 1.0f - d / FalloffWidth(f);
    return d < FalloffWidth(f) ? (3.0f - 2.0f * u) * u * u : 0.0f;
}
float InverseWeight(const uint8_t* f, float x) { return x < FalloffInner(f) ? 1.0f : FalloffWidth(f) / (x - FalloffInner(f) + FalloffWidth(f)); }
float ExpressionWeight(const uint8_t* f, float x)
{
    // The program reads x at offset 0 of its base.
    return EvaluateScalarExpression(f + kFalloffProgram, &x);
}
void NoFalloffStep(uint8_t*) {}

// --- fields ------------------------------------------------------------------

thread_local uint32_t t_fieldDepth = 0;
thread_local uint32_t t_fieldVisits = 0;

// Counts the nesting of field evaluations on this thread, so that a child
// offset leading back to an ancestor ends instead of recursing for ever,
// and the records one outermost call visits: children that lead back more
// than once (or a child listed many times, level after level) would
// otherwise be walked exponentially many times before the depth ends them.
class DepthScope {
public:
    DepthScope()
    {
        if (t_fieldDepth++ == 0)
            t_fieldVisits = 0;
        ++t_fieldVisits;
    }
    ~DepthScope() { --t_fieldDepth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
    bool TooDeep() const { return t_fieldDepth > kParticleFieldMaxDepth || t_fieldVisits > kParticleFieldMaxVisits; }
};

// Each child costs a visit: past the bound the rest would all be cut off,
// so the loops end there instead of running up a count from the data.
uint32_t ChildCount(const uint8_t* field)
{
    const uint32_t count = ReadAt<uint32_t>(field, kChildCount);
    return count < kParticleFieldMaxVisits ? count : kParticleFieldMaxVisits;
}
uint8_t* Child(const uint8_t* field, uint32_t i)
{
    const uint32_t at = kChildOffsets + 4 * i;
    return const_cast<uint8_t*>(field) + at + ReadAt<int32_t>(field, at);
}

float ChildValue(const uint8_t* field, uint32_t i, const Vector4& point)
{
    return EvaluateParticleField(Child(field, i), point);
}

float ProductValue(const uint8_t* field, const Vector4& point)
{
    float value = ChildValue(field, 0, point);
    for (uint32_t i = 1; i < ChildCount(field) && value != 0.0f; ++i)
        value *= ChildValue(field, i, point);
    return value;
}
float MaxAbsValue(const uint8_t* field, const Vector4& point)
{
    float value = ChildValue(field, 0, point);
    for (uint32_t i = 1; i < ChildCount(field); ++i) {
        const float v = ChildValue(field, i, point);
        if (std::fabs(v) > std::fabs(value))
            value = v;
    }
    return value;
}
float MinAbsValue(const uint8_t* field, const Vector4& point)
{
    float value = ChildValue(field, 0, point);
    for (uint32_t i = 1; i < ChildCount(field) && value != 0.0f; ++i) {
        const float v = ChildValue(field, i, point);
        if (std::fabs(value) > std::fabs(v))
            value = v;
    }
    return value;
}
float AverageValue(const uint8_t* field, const Vector4& point)
{
    const uint32_t n = ChildCount(field);
    float sum = ChildValue(field, 0, point);
    for (uint32_t i = 1; i < n; ++i)
        sum += ChildValue(field, i, point);
    return sum / static_cast<float>(n == 0 ? 1 : n);
}
void CombinatorUpdate(uint8_t* field, const uint8_t* context)
{
    for (uint32_t i = 0; i < ChildCount(field); ++i)
        UpdateParticleField(Child(field, i), context);
}
void CombinatorInit(uint8_t* field, const uint8_t* context)
{
    DepthScope depth;
    if (depth.TooDeep())
        return;
    for (uint32_t i = 0; i < ChildCount(field); ++i)
        InitParticleField(Child(field, i), context);
}
void CombinatorRelease(uint8_t* field)
{
    for (uint32_t i = 0; i < ChildCount(field); ++i)
        ReleaseParticleField(Child(field, i));
}

float FieldLength3(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vector4 FieldMinus(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
float FieldDot3(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float PointEvaluate(const uint8_t* field, const Vector4& point)
{
    const Vector4 d = FieldMinus(point, ReadAt<Vector4>(field, kPointWorldCentre));
    return EvaluateParticleFalloff(field + kPointFalloff, FieldLength3(d));
}
void PointUpdate(uint8_t* field, const uint8_t* context)
{
    const int32_t offset = ReadAt<int32_t>(field, kPointPositionOffset);
    if (offset <= 0 || context == nullptr)
        return;
    const Vector4 local = ReadAt<Vector4>(field, kPointLocalCentre);
    const Vector4 position = ReadAt<Vector4>(context, static_cast<uint32_t>(offset));
    WriteAt(field, kPointWorldCentre, Vector4{local.x + position.x, local.y + position.y, local.z + position.z,
                                           local.w + position.w});
}
void PointInit(uint8_t* field, const uint8_t* context)
{
    if (ReadAt<int32_t>(field, kPointPositionOffset) > 0 && context != nullptr)
        PointUpdate(field, context);
    else
        WriteAt(field, kPointWorldCentre, ReadAt<Vector4>(field, kPointLocalCentre));
    InstallParticleFalloff(field + kPointFalloff);
}
void PointRelease(uint8_t* field)
{
    WriteAt(field, kPointWorldCentre, ReadAt<Vector4>(field, kPointLocalCentre));
    ReleaseParticleFalloff(field + kPointFalloff);
}

float AxisEvaluate(const uint8_t* field, const Vector4& point)
{
    const Vector4 v = FieldMinus(point, ReadAt<Vector4>(field, kAxisCentre));
    const Vector4 d = ReadAt<Vector4>(field, kAxisDirection);
    const float a = FieldDot3(v, d);
    return EvaluateParticleFalloff(field + kAxisFalloff, FieldLength3({v.x - a * d.x, v.y - a * d.y, v.z - a * d.z, 0}));
}
float PlaneEvaluate(const uint8_t* field, const Vector4& point)
{
    const Vector4 v = FieldMinus(point, ReadAt<Vector4>(field, kAxisCentre));
    return EvaluateParticleFalloff(field + kAxisFalloff, FieldDot3(v, ReadAt<Vector4>(field, kAxisDirection)));
}
Vector4 MatrixRow(const uint8_t* field, int row) { return ReadAt<Vector4>(field, kAxisMatrix + 16 * row); }
// Moves centre and direction by the context; returns which were given.
void AxisFollow(uint8_t* field, const uint8_t* context, bool resetMissing)
{
    const int32_t positionOffset = ReadAt<int32_t>(field, kAxisPositionOffset);
    const int32_t directionOffset = ReadAt<int32_t>(field, kAxisDirectionOffset);
    const Vector4 r0 = MatrixRow(field, 0), r1 = MatrixRow(field, 1), r2 = MatrixRow(field, 2), r3 = MatrixRow(field, 3);
    if (positionOffset > 0 && context != nullptr) {
        const Vector4 p = ReadAt<Vector4>(context, static_cast<uint32_t>(positionOffset));
        WriteAt(field, kAxisCentre,
              Vector4{p.x * r0.x + p.y * r1.x + p.z * r2.x + p.w * r3.x, p.x * r0.y + p.y * r1.y + p.z * r2.y + p.w * r3.y,
                      p.x * r0.z + p.y * r1.z + p.z * r2.z + p.w * r3.z, p.x * r0.w + p.y * r1.w + p.z * r2.w + p.w * r3.w});
    } else if (resetMissing) {
        WriteAt(field, kAxisCentre, r3);
    }
    if (directionOffset > 0 && context != nullptr) {
        const Vector4 d = ReadAt<Vector4>(context, static_cast<uint32_t>(directionOffset));
        WriteAt(field, kAxisDirection,
              Vector4{d.x * r0.x + d.y * r1.x + d.z * r2.x, d.x * r0.y + d.y * r1.y + d.z * r2.y,
                      d.x * r0.z + d.y * r1.z + d.z * r2.z, d.w});
    } else if (resetMissing) {
        WriteAt(field, kAxisDirection, r1);
    }
}
void AxisUpdate(uint8_t* field, const uint8_t* context) { AxisFollow(field, context, false); }
void AxisInit(uint8_t* field, const uint8_t* context)
{
    AxisFollow(field, context, true);
    InstallParticleFalloff(field + kAxisFalloff);
}
void AxisRelease(uint8_t* field)
{
    WriteAt(field, kAxisCentre, MatrixRow(field, 3));
    WriteAt(field, kAxisDirection, MatrixRow(field, 1));
    ReleaseParticleFalloff(field + kAxisFalloff);
}

float ScalarEvaluate(const uint8_t* field, const Vector4&) { return ReadAt<float>(field, kScalarCached); }
void ScalarUpdate(uint8_t* field, const uint8_t* context)
{
    if (context == nullptr)
        return;
    const float d = std::fabs(ReadAt<float>(context, kScalarContextValue) - ReadAt<float>(field, kScalarReference));
    WriteAt(field, kScalarCached, EvaluateParticleFalloff(field + kScalarFalloff, d));
}
void ScalarInit(uint8_t* field, const uint8_t* context)
{
    InstallParticleFalloff(field + kScalarFalloff);
    ScalarUpdate(field, context);
}
void ScalarRelease(uint8_t* field) { ReleaseParticleFalloff(field + kScalarFalloff); }

// What the check of a tree knows: a record's header, a falloff's fields
// (A and B at 16 and 20), a vector read from the context, and the input a
// falloff program reads (x).
constexpr uint64_t kTreeHeaderBytes = 16;
constexpr uint64_t kTreeFalloffBytes = 24;
constexpr uint64_t kTreeContextVectorBytes = 16;
constexpr uint64_t kTreeFalloffInputBytes = 4;

// The check of a tree; `visits` counts the records met, each path once.
struct FieldTreeCheck {
    const uint8_t* begin;
    const uint8_t* end;
    uint64_t contextBytes;
    uint32_t visits = 0;

    bool Holds(const uint8_t* at, uint64_t bytes) const
    {
        return at >= begin && at <= end && bytes <= static_cast<uint64_t>(end - at);
    }
    // The row word is 0 in loaded data; a tree already installed holds the
    // row of each record's own kind. Anything else would be called.
    bool RowIs(const uint8_t* record, const void* installed) const
    {
        const void* row = ReadAt<const void*>(record, kParticleRecordRow);
        return row == nullptr || row == installed;
    }
    // A context offset of 0 or below reads nothing.
    bool ContextHolds(const uint8_t* record, uint32_t at) const
    {
        const int32_t offset = ReadAt<int32_t>(record, at);
        return offset <= 0 || uint64_t{static_cast<uint32_t>(offset)} + kTreeContextVectorBytes <= contextBytes;
    }
    bool Falloff(const uint8_t* falloff) const
    {
        if (!Holds(falloff, kTreeFalloffBytes))
            return false;
        const int32_t kind = ReadAt<int32_t>(falloff, kParticleRecordKind);
        if (kind < 0 || kind >= kParticleFalloffKindCount || !RowIs(falloff, &ParticleFalloffTable[kind]))
            return false;
        if (kind != kFalloffExpression)
            return true;
        S_EXPRESSION_LIMITS limits;
        limits.baseBytes = kTreeFalloffInputBytes;
        limits.allowIndirect = false;
        const uint64_t root = static_cast<uint64_t>(falloff - begin) + kFalloffProgram;
        return VerifyExpressionProgram(begin, static_cast<uint64_t>(end - begin), root, ExpressionSet::kScalar,
                                       limits);
    }
    bool Field(const uint8_t* field, uint32_t depth)
    {
        // Each path to a record counts: every evaluation walks them all.
        if (depth >= kParticleFieldMaxDepth || ++visits > kParticleFieldMaxVisits ||
            !Holds(field, kTreeHeaderBytes))
            return false;
        const int32_t kind = ReadAt<int32_t>(field, kParticleRecordKind);
        if (kind < 0 || kind >= kParticleFieldKindCount || !RowIs(field, &ParticleFieldTable[kind]))
            return false;
        switch (kind) {
        case kFieldPoint:
            return Holds(field, kPointFalloff) && ContextHolds(field, kPointPositionOffset) &&
                   Falloff(field + kPointFalloff);
        case kFieldAxis:
        case kFieldPlane:
            return Holds(field, kAxisFalloff) && ContextHolds(field, kAxisPositionOffset) &&
                   ContextHolds(field, kAxisDirectionOffset) && Falloff(field + kAxisFalloff);
        case kFieldScalar:
            return contextBytes >= kScalarContextValue + sizeof(float) && Holds(field, kScalarFalloff) &&
                   Falloff(field + kScalarFalloff);
        default:
            break;
        }
        // The combinators read their first child whatever the count says.
        if (!Holds(field, kChildOffsets))
            return false;
        const uint32_t count = ReadAt<uint32_t>(field, kChildCount);
        if (count == 0 || !Holds(field, kChildOffsets + 4 * uint64_t{count}))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t at = kChildOffsets + 4 * i;
            const int64_t child = (field - begin) + at + int64_t{ReadAt<int32_t>(field, at)};
            if (child < 0 || child > end - begin || !Field(begin + child, depth + 1))
                return false;
        }
        return true;
    }
};

// The spans of a checked tree, walked as its check walked it.
struct FieldTreeSpans {
    RecordSpanList* spans;
    const uint8_t* begin;
    const uint8_t* end;
    uint32_t visits = 0;

    void Falloff(const uint8_t* falloff) const
    {
        spans->Add(falloff, kTreeFalloffBytes, true);
        if (ReadAt<int32_t>(falloff, kParticleRecordKind) != kFalloffExpression)
            return;
        const uint64_t root = static_cast<uint64_t>(falloff - begin) + kFalloffProgram;
        uint64_t past = root;
        if (VerifyExpressionProgram(begin, static_cast<uint64_t>(end - begin), root, ExpressionSet::kScalar,
                                    S_EXPRESSION_LIMITS{}, &past))
            spans->Add(falloff + kFalloffProgram, past - root, false);
    }
    void Leaf(const uint8_t* field, uint32_t falloffAt) const
    {
        spans->Add(field, falloffAt, true);
        Falloff(field + falloffAt);
    }
    void Field(const uint8_t* field, uint32_t depth)
    {
        if (depth >= kParticleFieldMaxDepth || ++visits > kParticleFieldMaxVisits)
            return;
        switch (ReadAt<int32_t>(field, kParticleRecordKind)) {
        case kFieldPoint:
            return Leaf(field, kPointFalloff);
        case kFieldAxis:
        case kFieldPlane:
            return Leaf(field, kAxisFalloff);
        case kFieldScalar:
            return Leaf(field, kScalarFalloff);
        default:
            break;
        }
        const uint32_t count = ReadAt<uint32_t>(field, kChildCount);
        spans->Add(field, kTreeHeaderBytes, true);
        spans->Add(field + kChildCount, kChildOffsets - kChildCount + 4 * uint64_t{count}, false);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t at = kChildOffsets + 4 * i;
            Field(field + at + ReadAt<int32_t>(field, at), depth + 1);
        }
    }
};

}  // namespace

const S_PARTICLE_FALLOFF_OPERATIONS ParticleFalloffTable[kParticleFalloffKindCount] = {
    {StepWeight, NoFalloffStep, NoFalloffStep},          {LinearWeight, NoFalloffStep, NoFalloffStep},
    {ExpWeight, NoFalloffStep, NoFalloffStep},   {SmoothWeight, NoFalloffStep, NoFalloffStep},
    {InverseWeight, NoFalloffStep, NoFalloffStep},       {ExpressionWeight, NoFalloffStep, NoFalloffStep},
};

const S_PARTICLE_FIELD_OPERATIONS ParticleFieldTable[kParticleFieldKindCount] = {
    {ProductValue, CombinatorUpdate, CombinatorInit, CombinatorRelease},
    {MaxAbsValue, CombinatorUpdate, CombinatorInit, CombinatorRelease},
    {MinAbsValue, CombinatorUpdate, CombinatorInit, CombinatorRelease},
    {AverageValue, CombinatorUpdate, CombinatorInit, CombinatorRelease},
    {PointEvaluate, PointUpdate, PointInit, PointRelease},
    {AxisEvaluate, AxisUpdate, AxisInit, AxisRelease},
    {PlaneEvaluate, AxisUpdate, AxisInit, AxisRelease},
    {ScalarEvaluate, ScalarUpdate, ScalarInit, ScalarRelease},
};

void InstallParticleFalloff(uint8_t* falloff)
{
    const int32_t kind = RecordKind(falloff);
    if (InstalledRow<S_PARTICLE_FALLOFF_OPERATIONS>(falloff) != nullptr || kind < 0 ||
        kind >= kParticleFalloffKindCount)
        return;
    const S_PARTICLE_FALLOFF_OPERATIONS* row = &ParticleFalloffTable[kind];
    row->Init(falloff);
    WriteAt(falloff, kParticleRecordRow, row);
}

float EvaluateParticleFalloff(const uint8_t* falloff, float x)
{
    const auto* row = InstalledRow<S_PARTICLE_FALLOFF_OPERATIONS>(falloff);
    return row != nullptr ? row->Evaluate(falloff, x) : 0.0f;
}

void ReleaseParticleFalloff(uint8_t* falloff)
{
    const auto* row = InstalledRow<S_PARTICLE_FALLOFF_OPERATIONS>(falloff);
    if (row == nullptr)
        return;
    row->Release(falloff);
    WriteAt(falloff, kParticleRecordRow, static_cast<const S_PARTICLE_FALLOFF_OPERATIONS*>(nullptr));
}

void InitParticleField(uint8_t* field, const uint8_t* context)
{
    const int32_t kind = RecordKind(field);
    if (kind < 0 || kind >= kParticleFieldKindCount)
        return;
    const S_PARTICLE_FIELD_OPERATIONS* row = &ParticleFieldTable[kind];
    row->Init(field, context);
    WriteAt(field, kParticleRecordRow, row);
}

float EvaluateParticleField(const uint8_t* field, const Math::Vector4& point)
{
    DepthScope depth;
    const auto* row = InstalledRow<S_PARTICLE_FIELD_OPERATIONS>(field);
    if (depth.TooDeep() || row == nullptr)
        return 0.0f;
    return row->Evaluate(field, point);
}

void UpdateParticleField(uint8_t* field, const uint8_t* context)
{
    DepthScope depth;
    const auto* row = InstalledRow<S_PARTICLE_FIELD_OPERATIONS>(field);
    if (!depth.TooDeep() && row != nullptr)
        row->Update(field, context);
}

void ReleaseParticleField(uint8_t* field)
{
    DepthScope depth;
    const auto* row = InstalledRow<S_PARTICLE_FIELD_OPERATIONS>(field);
    if (depth.TooDeep() || row == nullptr)
        return;
    row->Release(field);
    WriteAt(field, kParticleRecordRow, static_cast<const S_PARTICLE_FIELD_OPERATIONS*>(nullptr));
}

bool ValidateParticleField(const uint8_t* field, const uint8_t* begin, const uint8_t* end, uint64_t contextBytes)
{
    if (field == nullptr || begin == nullptr || end < begin)
        return false;
    FieldTreeCheck check{begin, end, contextBytes};
    return check.Field(field, 0);
}

void AddParticleFieldSpans(RecordSpanList* spans, const uint8_t* field, const uint8_t* begin, const uint8_t* end)
{
    FieldTreeSpans walk{spans, begin, end};
    walk.Field(field, 0);
}

}  // namespace qmgl
