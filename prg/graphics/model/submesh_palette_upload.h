// The palette step of one entry's sub-meshes: the skinning set-up each
// sub-mesh gives its shader, and the joint palette it uploads when the
// palette cache (draw record, bone list, shader) changed.
//
// With a palette source (the draw record's rows, from the part's palette
// offset on) a sub-mesh uploads its bones, twice as many for a skinned
// record of motion kind 2, and the previous frame's rows when the record
// asks for them (skinned: motion kind 1; cloth: any kind but 0): the
// motion-blur shader itself takes them through its own setter (from the
// rows behind the current ones when bit 0 of the motion flags is set),
// another shader derived from it in its constant block 4 (always from the
// rows behind). Each upload moves the source past its bones. Without a
// source each bone's matrix is written into the shader's block 0.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "graphics/model/submesh_uploads.h"

namespace qmgl {
struct S_G1M_MESH;
}

namespace Graphics {

// 32 for a rigid record; a skinned one 96 with three rows per bone, else 160.
uint32_t SkinningFlags(const qmgl::S_DRAW_ITEM& record);

// The walk of one entry's palette over its sub-meshes.
class EntryPaletteWalk {
public:
    EntryPaletteWalk(const PrimitiveEntry& entry, qmgl::CShader* shader, bool cloth);
    // Runs the walk over a copy of the caches without uploading: false when
    // an upload would read past the record's palette or a bone's matrix
    // cannot be made (the entry is then not drawn).
    bool Check(const SubmissionCaches& caches, const qmgl::CG1MModel* model, const qmgl::S_G1M_MESH& mesh) const;
    // The set-up and, when the cache asks for it, the upload of one sub-mesh.
    void Upload(SubmissionCaches& caches, const qmgl::CG1MModel* model, const qmgl::S_G1M_SUBMESH& submesh,
                uint32_t clothVertices);

private:
    // Bones an upload of `bones` sends, and whether the previous rows go too.
    uint32_t UploadBones(uint32_t bones) const;
    bool SendsPrevious() const;
    // Where the previous rows start, in rows past the current position.
    uint64_t PreviousOffsetRows() const;

    const PrimitiveEntry& m_entry;
    const qmgl::S_DRAW_ITEM& m_record;
    qmgl::CShader* m_shader;
    bool m_cloth;
    bool m_exactMotionBlur;
    bool m_motionBlur;
    uint64_t m_sourceRow;  // rows into the record's palette
};

}  // namespace Graphics
