// The check a modifier record passes before its emitter is bound.
#include <cstdint>

#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/module/particle_curve.h"
#include "qmgl/effect/module/particle_modifier.h"

namespace qmgl {
namespace modifier_checks {
namespace {

constexpr uint64_t kCurveKindsBytes = kModifierCurveAt + sizeof(S_PARTICLE_CURVE);  // 76

// A field of `bytes` bytes at `offset` lies inside a record of `stride`.
bool FitsStride(int32_t offset, uint32_t bytes, uint32_t stride)
{
    return offset >= 0 && uint64_t{static_cast<uint32_t>(offset)} + bytes <= stride;
}

bool CurveOk(const uint8_t* modifier, uint64_t available)
{
    if (available < kCurveKindsBytes)
        return false;
    const auto kind = LoadField<int32_t>(modifier, kModifierCurveAt + 4);
    return kind >= 0 && kind < kParticleCurveKindCount;
}

bool ProgramOk(const uint8_t* modifier, uint64_t available, ExpressionSet set, uint32_t stride, uint64_t* bytes)
{
    S_EXPRESSION_LIMITS limits;
    limits.baseBytes = stride;
    // The base is a particle record (or a record of the data): its words
    // start as bytes of the data, and a pointer or offset read from it is
    // not ours to follow.
    limits.allowIndirect = false;
    return VerifyExpressionProgram(modifier, available, kModifierProgramAt, set, limits, bytes);
}

// What a Multiply's inner may be: kinds that write nothing but their own
// destination and read nothing else of the destination record, so that
// they can run on the scratch record.
bool RunsOnScratch(int32_t kind)
{
    switch (kind) {
    case kModifierCurve:
    case kModifierExpression:
    case kModifierImpulse:
    case kModifierExpressionRate:
    case kModifierCurveLoop:
    case kModifierImpulseLoop:
    case kModifierVectorExpression:
    case kModifierVectorExpressionRate:
    case kModifierMatrixExpression:
    case kModifierMatrixExpressionRate:
    case kModifierVectorMatrixRate:
        return true;
    default:
        return false;
    }
}

bool Check(const uint8_t* modifier, uint64_t available, uint32_t stride, uint32_t depth, bool onScratch,
           uint64_t* extent);

// Bytes of the destination each kind writes (0: checked by the kind itself).
uint32_t DestinationBytes(int32_t kind, uint8_t flags)
{
    switch (kind) {
    case kModifierVectorExpression:
    case kModifierVectorExpressionRate:
    case kModifierVectorMatrixRate:
        return 16;
    case kModifierMatrixExpression:
    case kModifierMatrixExpressionRate:
    case kModifierMoveAlongX:
    case kModifierMoveAlongY:
    case kModifierMoveAlongZ:
        return 64;
    case kModifierColorChannel:
    case kModifierByteChannel:
        return 1;
    case kModifierPointedRecord:
        return 8;
    case kModifierAlphaFade:
    case kModifierAlphaDepth:
    case kModifierAlphaDepthFade:
    case kModifierAlphaVisibility:
    case kModifierAlphaDepthVisibility:
    case kModifierAlphaFadeVisibility:
    case kModifierAlphaDepthFadeVisibility:
        return (flags & kModifierWriteFloat) != 0 ? 4 : 1;
    case kModifierWrapAngle:
        return 0;  // it rewrites the inner's destination
    default:
        return 4;
    }
}

// *bytes receives the extent of the record: header, body and what follows
// it (curve, keys, program, inner record).
bool CheckBody(const uint8_t* modifier, uint64_t available, uint32_t stride, uint32_t depth, int32_t kind,
               uint64_t* bytes)
{
    auto offsetAt = [modifier](uint32_t at) { return LoadField<int32_t>(modifier, at); };
    switch (kind) {
    case kModifierCurve:
    case kModifierCurveNormalized:
    case kModifierCurveScaled:
    case kModifierCurveNormalizedScaled:
    case kModifierCurveLoop:
    case kModifierCurveLoopNormalized:
    case kModifierCurveLoopScaled:
    case kModifierCurveLoopNormalizedScaled: {
        *bytes = kCurveKindsBytes;
        if (!CurveOk(modifier, available) || !FitsStride(offsetAt(16), 4, stride))
            return false;
        const bool normalized = kind == kModifierCurveNormalized || kind == kModifierCurveNormalizedScaled ||
                                kind == kModifierCurveLoopNormalized || kind == kModifierCurveLoopNormalizedScaled;
        const bool scaled = kind == kModifierCurveScaled || kind == kModifierCurveNormalizedScaled ||
                            kind == kModifierCurveLoopScaled || kind == kModifierCurveLoopNormalizedScaled;
        return (!normalized || FitsStride(offsetAt(20), 4, stride)) && (!scaled || FitsStride(offsetAt(24), 4, stride));
    }
    case kModifierImpulse:
    case kModifierImpulseScaled:
    case kModifierImpulseLoop:
    case kModifierImpulseLoopScaled: {
        if (available < kModifierImpulseKeysAt || !FitsStride(offsetAt(16), 4, stride))
            return false;
        const uint64_t keys = LoadField<uint32_t>(modifier, 28);
        if (keys > (available - kModifierImpulseKeysAt) / 8)
            return false;
        *bytes = kModifierImpulseKeysAt + keys * 8;
        return !(kind == kModifierImpulseScaled || kind == kModifierImpulseLoopScaled) ||
               FitsStride(offsetAt(20), 4, stride);
    }
    case kModifierExpression:
    case kModifierExpressionRate:
        return ProgramOk(modifier, available, ExpressionSet::kScalar, stride, bytes);
    case kModifierVectorExpression:
    case kModifierVectorExpressionRate:
        return ProgramOk(modifier, available, ExpressionSet::kVector, stride, bytes);
    case kModifierMatrixExpression:
    case kModifierMatrixExpressionRate:
    case kModifierVectorMatrixRate:
        return ProgramOk(modifier, available, ExpressionSet::kMatrix, stride, bytes);
    case kModifierDepthCurve:
    case kModifierAlphaDepth:
    case kModifierAlphaDepthFade:
    case kModifierAlphaDepthVisibility:
    case kModifierAlphaDepthFadeVisibility:
        *bytes = kCurveKindsBytes;
        return CurveOk(modifier, available);
    case kModifierDepthCurveScaled:
        *bytes = kCurveKindsBytes;
        return CurveOk(modifier, available) && FitsStride(offsetAt(20), 4, stride);
    case kModifierAlphaVisibility:
    case kModifierAlphaFadeVisibility:
        *bytes = kModifierBodyAt + 4;  // the emitter link
        return available >= *bytes;
    case kModifierAlphaFade:
        *bytes = kModifierBodyAt + 8;  // the emitter pointer
        return available >= *bytes;
    default:
        break;
    }
    // Wrappers: a complete inner record from byte 16.
    if (depth + 1 >= kModifierMaxNesting || available < kModifierBodyAt + sizeof(S_PARTICLE_MODIFIER))
        return false;
    const uint8_t* inner = modifier + kModifierBodyAt;
    uint64_t innerBytes = 0;
    if (!Check(inner, available - kModifierBodyAt, stride, depth + 1, kind == kModifierMultiply, &innerBytes))
        return false;
    *bytes = kModifierBodyAt + innerBytes;
    if (kind == kModifierMultiply)
        return RunsOnScratch(LoadField<int32_t>(inner, 4));
    if (kind == kModifierWrapAngle || kind == kModifierColorChannel || kind == kModifierByteChannel ||
        kind == kModifierMoveAlongX || kind == kModifierMoveAlongY || kind == kModifierMoveAlongZ)
        return FitsStride(LoadField<int32_t>(inner, 8), 4, stride);  // the inner value is read back
    return true;
}

bool Check(const uint8_t* modifier, uint64_t available, uint32_t stride, uint32_t depth, bool onScratch,
           uint64_t* extent)
{
    // The header is read as a structure.
    if (reinterpret_cast<uintptr_t>(modifier) % alignof(S_PARTICLE_MODIFIER) != 0 ||
        available < sizeof(S_PARTICLE_MODIFIER))
        return false;
    const auto kind = LoadField<int32_t>(modifier, 4);
    if (kind < 0 || kind >= kParticleModifierKindCount)
        return false;
    const uint32_t bytes = DestinationBytes(kind, LoadField<uint8_t>(modifier, 12));
    const int32_t destination = LoadField<int32_t>(modifier, 8);
    // Multiply's inner writes to the scratch record, whatever the file says.
    if (!onScratch && bytes != 0 && !FitsStride(destination, bytes, stride))
        return false;
    return CheckBody(modifier, available, stride, depth, kind, extent);
}

bool ReadsPosition(int32_t kind)
{
    return kind == kModifierDepthCurve || kind == kModifierDepthCurveScaled || kind == kModifierAlphaDepth ||
           kind == kModifierAlphaDepthFade || kind == kModifierAlphaDepthVisibility ||
           kind == kModifierAlphaDepthFadeVisibility;
}

// The kinds that follow the emitter link at byte 16 (kind 27's is a pointer).
bool LinksEmitter(int32_t kind)
{
    return kind == kModifierAlphaFade || kind == kModifierDepthCurve || kind == kModifierDepthCurveScaled ||
           kind == kModifierAlphaDepth || kind == kModifierAlphaDepthFade || kind == kModifierAlphaVisibility ||
           kind == kModifierAlphaDepthVisibility || kind == kModifierAlphaFadeVisibility ||
           kind == kModifierAlphaDepthFadeVisibility;
}

// The kinds whose inner record lies from byte 16 (the validator's fall-through).
bool IsWrapper(int32_t kind)
{
    switch (kind) {
    case kModifierColorChannel:
    case kModifierByteChannel:
    case kModifierWrapAngle:
    case kModifierMoveAlongX:
    case kModifierMoveAlongY:
    case kModifierMoveAlongZ:
    case kModifierSubRecord:
    case kModifierSubRecordNotify:
    case kModifierPointedRecord:
    case kModifierMultiply:
        return true;
    default:
        return false;
    }
}

// The pool's part of every particle record: size, kind, flags and links.
constexpr int64_t kRecordHeaderBytes = 24;

// Whether a record writes any byte of [from, to) of the record it runs on:
// its own destination, and that of an inner record running on the same
// record (Multiply's inner runs on its scratch, the pointed-record kind's
// on another record). A sub-record's inner runs on the sub-record its link
// names: with the template image given, that link is followed as the image
// holds it (a new particle's copy) and the inner's writes are counted from
// there; without it the inner is taken to write elsewhere.
bool WritesAvoid(const uint8_t* record, int64_t from, int64_t to, const uint8_t* image, uint32_t imageBytes)
{
    int64_t base = 0;  // where the current record runs, from the particle's start
    for (uint32_t depth = 0; depth < kModifierMaxNesting; ++depth) {
        const auto kind = LoadField<int32_t>(record, 4);
        const int64_t at = base + LoadField<int32_t>(record, 8);
        const uint32_t bytes = DestinationBytes(kind, LoadField<uint8_t>(record, 12));
        if (kind == kModifierPointedRecord)
            return true;
        if (kind == kModifierSubRecord || kind == kModifierSubRecordNotify) {
            // A link the image does not hold is refused by FollowsOnlyRecordLinks.
            if (image == nullptr || at < 0 || uint64_t(at) + 4 > imageBytes)
                return true;
            const int32_t link = LoadField<int32_t>(image, static_cast<uint32_t>(at));
            if (link == 0)
                return true;  // the inner runs on nothing
            base = at + link;
        } else {
            if (bytes != 0 && at < to && from < at + bytes)
                return false;
            if (!IsWrapper(kind) || kind == kModifierMultiply)
                return true;
        }
        record += kModifierBodyAt;
    }
    return true;
}

// The sub-record kinds follow a self-relative link, the pointed-record kind
// a pointer, held in the record they run on. Both come from the template
// image until code writes them: a pointer there must be 0, a link must lead
// past the pool's links to a sub-record whose inner fits the record.
bool FollowsOnlyRecordLinks(const uint8_t* record, uint64_t available, const uint8_t* image, uint32_t imageBytes,
                            uint32_t stride)
{
    int64_t base = 0;  // where the current record runs, from the particle's start
    for (uint32_t depth = 0; depth < kModifierMaxNesting; ++depth) {
        const auto kind = LoadField<int32_t>(record, 4);
        const int64_t field = base + LoadField<int32_t>(record, 8);
        if (kind == kModifierPointedRecord || kind == kModifierSubRecord || kind == kModifierSubRecordNotify) {
            const uint32_t bytes = kind == kModifierPointedRecord ? 8 : 4;
            if (field < kRecordHeaderBytes || uint64_t(field) + bytes > imageBytes)
                return false;
            if (kind == kModifierPointedRecord)
                return LoadField<uint64_t>(image, static_cast<uint32_t>(field)) == 0;
            const int32_t link = LoadField<int32_t>(image, static_cast<uint32_t>(field));
            if (link == 0)
                return true;
            const int64_t target = field + link;
            // The notify row is read at +8 of the sub-record.
            if (target < kRecordHeaderBytes || target + 16 > int64_t{stride})
                return false;
            uint64_t extent = 0;
            if (!Check(record + kModifierBodyAt, available - kModifierBodyAt, static_cast<uint32_t>(stride - target), 0,
                       false, &extent))
                return false;
            base = target;
        } else if (!IsWrapper(kind) || kind == kModifierMultiply) {
            return true;
        }
        record += kModifierBodyAt;
        available -= kModifierBodyAt;
    }
    return true;
}

// The link fields FollowsOnlyRecordLinks walks, in the same order and with
// the same bases.
uint32_t LinkFields(const uint8_t* record, const uint8_t* image, uint32_t imageBytes,
                    S_PARTICLE_FIELD_SPAN (&fields)[kModifierMaxNesting])
{
    uint32_t count = 0;
    int64_t base = 0;  // where the current record runs, from the particle's start
    for (uint32_t depth = 0; depth < kModifierMaxNesting; ++depth) {
        const auto kind = LoadField<int32_t>(record, 4);
        const int64_t field = base + LoadField<int32_t>(record, 8);
        if (kind == kModifierPointedRecord || kind == kModifierSubRecord || kind == kModifierSubRecordNotify) {
            fields[count++] = S_PARTICLE_FIELD_SPAN{field, field + (kind == kModifierPointedRecord ? 8 : 4)};
            // The pointed record's inner runs on another record; a link the
            // image does not hold is refused by FollowsOnlyRecordLinks.
            if (kind == kModifierPointedRecord || image == nullptr || field < 0 || uint64_t(field) + 4 > imageBytes)
                return count;
            const int32_t link = LoadField<int32_t>(image, static_cast<uint32_t>(field));
            if (link == 0)
                return count;
            base = field + link;
        } else if (!IsWrapper(kind) || kind == kModifierMultiply) {
            return count;
        }
        record += kModifierBodyAt;
    }
    return count;
}

}  // namespace
}  // namespace modifier_checks

bool ValidateParticleModifier(const void* modifier, uint64_t available, uint32_t stride, uint64_t* bytes)
{
    uint64_t extent = 0;
    if (modifier == nullptr ||
        !modifier_checks::Check(static_cast<const uint8_t*>(modifier), available, stride, 0, false, &extent))
        return false;
    if (bytes != nullptr)
        *bytes = extent;
    return true;
}

bool ParticleModifierReadsPosition(const void* modifier)
{
    const auto* record = static_cast<const uint8_t*>(modifier);
    for (uint32_t depth = 0; record != nullptr && depth < kModifierMaxNesting; ++depth) {
        const auto kind = LoadField<int32_t>(record, 4);
        if (modifier_checks::ReadsPosition(kind))
            return true;
        if (!modifier_checks::IsWrapper(kind))
            return false;
        record += kModifierBodyAt;
    }
    return false;
}

bool ParticleModifierLinksUnset(const void* modifier)
{
    const auto* record = static_cast<const uint8_t*>(modifier);
    for (uint32_t depth = 0; record != nullptr && depth < kModifierMaxNesting; ++depth) {
        const auto kind = LoadField<int32_t>(record, 4);
        if (kind == kModifierAlphaFade)
            return LoadField<uint64_t>(record, kModifierBodyAt) == 0;
        if (modifier_checks::LinksEmitter(kind))
            return LoadField<int32_t>(record, kModifierBodyAt) == 0;
        if (!modifier_checks::IsWrapper(kind))
            return true;
        record += kModifierBodyAt;
    }
    return true;
}

void ClearParticleModifierLinks(void* modifier)
{
    auto* record = static_cast<uint8_t*>(modifier);
    for (uint32_t depth = 0; record != nullptr && depth < kModifierMaxNesting; ++depth) {
        const auto kind = LoadField<int32_t>(record, 4);
        if (kind == kModifierAlphaFade) {
            StoreField<uint64_t>(record, kModifierBodyAt, 0);
            return;
        }
        if (modifier_checks::LinksEmitter(kind)) {
            StoreField<int32_t>(record, kModifierBodyAt, 0);
            return;
        }
        if (!modifier_checks::IsWrapper(kind))
            return;
        record += kModifierBodyAt;
    }
}

bool ParticleModifierFollowsOnlyRecordLinks(const void* modifier, uint64_t available, const void* image,
                                            uint32_t imageBytes, uint32_t stride)
{
    return modifier_checks::FollowsOnlyRecordLinks(static_cast<const uint8_t*>(modifier), available,
                                                   static_cast<const uint8_t*>(image), imageBytes, stride);
}

bool ParticleModifierWritesAvoid(const void* modifier, int64_t from, int64_t to, const void* image,
                                 uint32_t imageBytes)
{
    return modifier_checks::WritesAvoid(static_cast<const uint8_t*>(modifier), from, to,
                                        static_cast<const uint8_t*>(image), imageBytes);
}

uint32_t ParticleModifierLinkFields(const void* modifier, const void* image, uint32_t imageBytes,
                                    S_PARTICLE_FIELD_SPAN (&fields)[kModifierMaxNesting])
{
    return modifier_checks::LinkFields(static_cast<const uint8_t*>(modifier), static_cast<const uint8_t*>(image),
                                       imageBytes, fields);
}

}  // namespace qmgl
