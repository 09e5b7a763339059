// The draw kinds a particle emitter uses, gathered into a mask so that the
// frame pipeline can tell which drawing passes an effect needs. An
// emitter's draw kind comes from its template image: the shape word (the
// layout kind at byte 4) and the vertex word (the draw mode at byte 42).
// Mesh shapes (6 and 10) take the kind of the GPU-style mode byte
// (128-233; bytes 234-255 give kind 0), the others the kind of the draw
// mode's low byte (0-155). The kinds are the mode-to-technique map's
// entries, read through its checked accessors: a word outside the map sets
// no bit and is counted as a refusal.
//
// The mask has 18 words: kinds below 256 set bit (kind mod 32) of word
// kind / 32, kinds of 256 and above the same bit of kind - 256 in the nine
// words from word 9.
//
// Thread rules: reads the records only; callers hold what guards them.
#pragma once
#include <cstdint>

namespace qmgl {

struct ParticleEmitter;

constexpr uint32_t kDrawKindCollectWords = 18;
constexpr uint32_t kTemplateShapeWordAt = 4;
constexpr uint32_t kTemplateVertexWordAt = 42;

// The draw kind of the two template words, or -1 (refused and counted).
int32_t GetParticleDrawKind(uint16_t shapeWord, uint16_t vertexWord);
// Sets the kind's bit in an 18-word mask (nothing for a negative kind).
void AddParticleDrawKind(uint32_t mask[kDrawKindCollectWords], int32_t kind);
// The emitter's own kind, then, for a type-3 record, its children's
// (recursively, as deep as the bind-time check allows nesting).
void CollectEmitterDrawKinds(const ParticleEmitter* emitter, uint32_t mask[kDrawKindCollectWords]);
// The children of a composite record only.
void CollectChildDrawKinds(const ParticleEmitter* composite, uint32_t mask[kDrawKindCollectWords]);

}  // namespace qmgl
