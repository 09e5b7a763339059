// Graphics::PostEffectParamContainer: the named post-effect parameter sets of
// "RES:/post_effect/post_effect.psf", parsed in place. Its table block (from
// the game arena) holds pointers into the loaded image, which the parameter
// resource keeps for as long as the container is used.
//
// File: a sequence of chunks {tag, u32 body size S, 8 bytes, body}; an
// optional ".PSF" chunk first, category chunks in any order, "ENDE" last.
// A category body holds its count at chunk + 20 and, behind an "ELEM"
// sub-chunk header at chunk + 32, its sets from chunk + 48. The "GSTB"
// chunk holds "GHTY" sub-chunks (type id at + 16, optional "GHPE" at + 24
// with its count at GHTY + 40 and sets at GHTY + 48, then "NAME").
//
// Thread rules: loaded on the update thread by the parameter resource's
// parse step; read by the post-effect update objects on the same thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace Graphics {

// Table indices of the categories, in the file's tag order.
enum PostEffectParamTable : uint32_t {
    kPsfNoise = 0,
    kPsfRadialBlur,
    kPsfCameraFlash,
    kPsfDamageEffect,
    kPsfDof,
    kPsfVignetting,
    kPsfCrossFade,
    kPsfFeedbackBlur,
    kPsfHdr,
    kPsfColorCorrect,
    kPsfCctvNoise,
    kPsfGhostTable,
    kPsfTableCount,
};

// Pointers of the table block: chunk bodies, set arrays, and per character
// type the "GHTY" bodies, the "GHPE" bodies and the ghost set arrays.
constexpr uint32_t kPsfGhostTypes = 80;
constexpr uint32_t kPsfPointerCount = 2 * kPsfTableCount + 3 * kPsfGhostTypes;
constexpr uint64_t kPsfBlockSize = kPsfPointerCount * 8;  // 2,112 bytes
constexpr uint32_t kPsfGhostSetSize = 128;

class PostEffectParamContainer {
public:
    static PostEffectParamContainer* GetInstance();

    ~PostEffectParamContainer();

    // Frees the previous block, allocates and zeroes a new one from the game
    // arena and parses the image into it. False (block null) when the
    // allocation fails or when a count names sets that do not lie wholly
    // inside their chunk (a category's, or a ghost type's "GHPE"). A chunk
    // that crosses the end of the image ends the parse. The image must
    // outlive the container's use of it; ghost type ids corrected by name
    // are written back into it.
    bool Load(uint8_t* image, uint64_t length);
    void Release();

    // Set `id` of a category, or null when the id is not below its count or
    // the category has no sets.
    const uint8_t* GetSet(uint32_t table, uint32_t id) const;
    // The category's entry count; 0 when its chunk is absent.
    uint32_t GetCount(uint32_t table) const;
    // Ghost set n of character type T; null when T has no "GHPE" sets or n
    // is not below their count.
    const uint8_t* GetGhostParams(uint32_t type, uint32_t n) const;
    const uint8_t* GetGhostTypeBody(uint32_t type) const;

    // Size of one set of a category.
    static uint32_t GetSetSize(uint32_t table);

    const uint8_t* const* GetBlock() const { return m_block; }

    // The vector table the Finder's overlay reads (entries 1 and 2). The
    // file names no such table yet: it is a small table of the container
    // that its owner (or a test) fills; an index outside it reads entry 0.
    static constexpr uint32_t kVectorCount = 8;
    const Math::Vector4& GetVector(uint32_t index) const { return m_vectors[index < kVectorCount ? index : 0]; }
    void SetVector(uint32_t index, const Math::Vector4& value)
    {
        if (index < kVectorCount)
            m_vectors[index] = value;
    }

private:
    // False when a count names sets outside their chunk.
    bool Parse(uint8_t* image, uint64_t length);
    bool ParseGhostTable(uint8_t* image, uint64_t start, uint64_t end);

    const uint8_t** m_block = nullptr;
    qmgl::IMemoryAllocator* m_allocator = nullptr;
    Math::Vector4 m_vectors[kVectorCount] = {};
};

}  // namespace Graphics
