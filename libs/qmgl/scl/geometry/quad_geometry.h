// Geometry builders: the object a drawing pane owns next to its draw item
// and that the renderer calls at draw time to write the pane's vertices.
// The draw-list builder copies a builder into the frame arena (a snapshot)
// when the pane asks for a render-side copy; a snapshot keeps everything it
// writes and never reads its pane again.
//
// Builders here: CQuadGeometry (one white quad over the pane rectangle),
// CCylinderGeometry (the cylinder pane), CMeshGeometry (the mesh pane) and
// CMarkerGeometry (a command without geometry). The picture and window
// builder is in picture_geometry.h.
//
// Thread rules: pane-bound builders on the layout's thread; snapshots may be
// built on the render thread while the pane changes or goes away.
#pragma once
#include <cstdint>

#include "qmgl/scl/geometry/geometry_writer.h"

namespace qmgl::scl {

class CPane;

class IQuadGeometry {
public:
    // Writes the geometry; false when the buffers lack room or the data do
    // not allow drawing.
    virtual bool Build(CDrawGeometryWriter* writer) const = 0;
    virtual bool IsReady() const = 0;
    // A self-contained copy in `buffer` (16-byte aligned, GetSnapshotSize bytes).
    virtual IQuadGeometry* CreateSnapshot(void* buffer) const = 0;
    virtual uint32_t GetSnapshotSize() const = 0;
    virtual ~IQuadGeometry() = default;
};

// The shape record of a cylinder pane (GetKindRecord(kCylinderShapeSlot)).
struct S_CYLINDER_SHAPE {
    static constexpr uint16_t kDefaultSegments = 16;
    static constexpr uint16_t kDefaultRings = 16;
    uint16_t segments = kDefaultSegments;
    uint16_t rings = kDefaultRings;
};
// The pane record slots of the drawing kinds.
constexpr int32_t kCylinderShapeSlot = 24;
constexpr int32_t kEffectValuesSlot = 28;
constexpr int32_t kVertexAnimatorSlot = 44;

// A quad over the pane's rectangle with set-0 coordinates of its own:
// white, or with `paneColours` the pane's four vertex colours (the text
// pane's quad job). No quad for a pane whose corner count is not 4.
class CQuadGeometry final : public IQuadGeometry {
public:
    struct S_RECORD {
        int16_t width;
        int16_t height;
        uint8_t cornerCount;
        uint8_t alignment;
        uint64_t layoutWord;
        uint32_t colours[kQuadCorners];
    };

    explicit CQuadGeometry(const CPane* pane, bool paneColours = false);
    bool Build(CDrawGeometryWriter* writer) const override;
    bool IsReady() const override { return true; }
    IQuadGeometry* CreateSnapshot(void* buffer) const override;
    uint32_t GetSnapshotSize() const override;

    S_TEXCOORD* GetTexCoords() { return m_texCoords; }
    void SetFlip(bool flip) { m_flip = flip ? 1 : 0; }

private:
    // The inputs of Build, from the record or the pane; false without either.
    bool Gather(S_RECORD* out) const;

    S_TEXCOORD m_texCoords[kQuadCorners];
    const CPane* m_pane;
    const S_RECORD* m_record = nullptr;
    uint8_t m_snapshot = 0;
    uint8_t m_flip = 0;
    uint8_t m_paneColours = 0;
};

// The text pane's quad: the pane's vertex colours over its render texture.
using CTextQuadJob = CQuadGeometry;

// The cylinder pane's tube (AddCylinder over the pane size and shape).
class CCylinderGeometry final : public IQuadGeometry {
public:
    struct S_RECORD {
        int16_t width;
        int16_t height;
        uint16_t segments;
        uint16_t rings;
        S_TEXCOORD corners[kQuadCorners];
    };

    explicit CCylinderGeometry(CPane* pane);
    bool Build(CDrawGeometryWriter* writer) const override;
    bool IsReady() const override { return true; }
    IQuadGeometry* CreateSnapshot(void* buffer) const override;
    uint32_t GetSnapshotSize() const override;
    void SetFlip(bool flip) { m_flip = flip ? 1 : 0; }

private:
    // The inputs of Build, from the record or the pane.
    void Gather(S_RECORD* out) const;

    CPane* m_pane;
    const S_RECORD* m_record = nullptr;
    uint8_t m_flip = 0;
    int32_t m_snapshot = 0;
};

// The mesh pane's vertices and indices (AddMesh). A snapshot carries its own
// copies of both arrays behind its fixed part.
class CMeshGeometry final : public IQuadGeometry {
public:
    CMeshGeometry(const CPane* pane, const S_LAYOUT_VERTEX* vertices, uint32_t vertexCount, const int32_t* indices,
                  uint32_t indexCount);
    bool Build(CDrawGeometryWriter* writer) const override;
    bool IsReady() const override { return true; }
    IQuadGeometry* CreateSnapshot(void* buffer) const override;
    uint32_t GetSnapshotSize() const override;

    void SetVertices(const S_LAYOUT_VERTEX* vertices) { m_vertices = vertices; }
    const S_LAYOUT_VERTEX* GetVertices() const { return m_vertices; }
    uint32_t GetVertexCount() const { return m_vertexCount; }
    const int32_t* GetIndices() const { return m_indices; }
    uint32_t GetIndexCount() const { return m_indexCount; }
    // Null on a snapshot, which never reads its pane.
    const CPane* GetPane() const { return m_pane; }
    bool IsSnapshot() const { return m_snapshot != 0; }

private:
    const CPane* m_pane;
    int32_t m_snapshot = 0;
    const S_LAYOUT_VERTEX* m_vertices;
    uint32_t m_vertexCount;
    const int32_t* m_indices;
    uint32_t m_indexCount;
};

// Four vertices and a word carried for the render-view kind; Build writes
// a command without geometry.
class CMarkerGeometry final : public IQuadGeometry {
public:
    CMarkerGeometry();
    bool Build(CDrawGeometryWriter* writer) const override;
    bool IsReady() const override { return true; }
    IQuadGeometry* CreateSnapshot(void* buffer) const override;
    uint32_t GetSnapshotSize() const override;
    S_LAYOUT_VERTEX* GetVertices() { return m_vertices; }
    uint64_t GetWord() const { return m_word; }
    void SetWord(uint64_t word) { m_word = word; }

private:
    S_LAYOUT_VERTEX m_vertices[kQuadCorners];
    uint64_t m_word = 0;
};

// Exchanges the top pair of corners with the bottom pair.
void FlipCorners(S_TEXCOORD corners[kQuadCorners]);

}  // namespace qmgl::scl
