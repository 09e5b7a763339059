// The layout package reader: turns a ".qscl" package (qscl_format.h) that
// lies in memory into a finished CLayout. A builder makes one reader per
// layout on its stack: Open (header, first type-0 section, version), Build
// (every section in its required order, then the layout), Close, destroy.
//
// Build sizes the layout's arena from the header counts before reading
// (panes, curves, groups and animation records are carved from it), stages
// every section's records, and then attaches them to the layout in a second
// arena, a pool holder sized exactly from what was staged: the layout's
// containers, the panes' children and tracks, the groups' members, the
// animation records' arrays and the curves' keys. Building allocates a fixed
// number of blocks whatever the number of panes.
//
// Every size, offset, count and index of the package is checked before use;
// any failure gives a false Open or a null Build, with everything made so
// far released.
//
// Thread rules: a reader belongs to one thread and one build.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/package/qscl_format.h"
#include "qmgl/scl/package/qscl_section_reader.h"
#include "qmgl/scl/package/qscl_pane_bodies.h"

namespace qmgl {
class CByteArrayInputStream;
class CGraphicsDevice;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CAllocatorHolder;
class CLayout;
class CLayoutSystem;
class CPane;
class CPaneFactory;

// What Build is asked for: lower bounds of the layout's capacities (raised
// to what the package holds), extra bytes for the second arena, whether the
// layout's objects own growable storage, and the panes' own-storage flag.
struct S_QSCL_BUILD_PARAMS {
    uint32_t resourceCapacity = 0;
    uint32_t paneCapacity = 0;
    uint32_t groupCapacity = 0;
    uint32_t animationCapacity = 0;
    uint64_t extraBytes = 0;
    bool dynamicLayout = false;
    bool paneOwnStorage = false;
    int32_t factoryMode = 0;
    // Set on the layout before any pane joins it, so that panes sized by
    // the screen (screen filters) see them: the screen size and the size
    // the layout was designed for. 0 leaves the layout's own (0) values.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t referenceWidth = 0;
    int32_t referenceHeight = 0;
    // The layout system the layout is built for: its panes that lay out
    // text (text boxes, text and canvas panes) take its font system and its
    // text jobs from it. Null builds them without (they then lay out no
    // text).
    CLayoutSystem* layoutSystem = nullptr;
};

class CQSCLFileReader {
public:
    // `allocator` gives the layout, the section buffers and the pool; the
    // fallback serves section buffers it cannot. `device` is handed to the
    // layout. `defaultHolder` (counted) serves what has no holder of its own.
    CQSCLFileReader(IMemoryAllocator* allocator, IMemoryAllocator* fallback, CGraphicsDevice* device,
                    CAllocatorHolder* defaultHolder);
    ~CQSCLFileReader();
    CQSCLFileReader(const CQSCLFileReader&) = delete;
    CQSCLFileReader& operator=(const CQSCLFileReader&) = delete;

    // Reads the header from the stream's position, skips sections up to the
    // first of type 0 and loads it, and accepts versions '0024' to '0060'.
    bool Open(CByteArrayInputStream* stream, uint32_t value);
    // The layout with one reference, or null (nothing is left behind).
    CLayout* Build(const S_QSCL_BUILD_PARAMS& params);
    // Frees the loaded section; safe to repeat and after a failed Open.
    void Close();

    uint32_t GetVersion() const { return m_version; }
    const qscl::S_QSCL_HEADER& GetHeader() const { return m_header; }
    // Bytes Build asks the layout's arena for.
    uint64_t ComputeArenaSize() const;

    // Staged records (public for the section readers in their own files).
    struct S_STAGED_RESOURCE {
        uint32_t nameOffset;
        uint8_t flag;
    };
    struct S_STAGED_PANE {
        CPane* pane;  // one reference
        uint16_t links[3];
        uint32_t childCount;
        uint32_t trackCount;
        uint32_t firstLayer;  // in m_layers
        uint32_t layerCount;
        int32_t textSettings;  // in m_textSettings, -1 none
        qscl::S_PANE_BODY_RESULT storage;  // what its body adds to the pool
    };
    struct S_STAGED_GROUP {
        uint32_t nameOffset;
        uint32_t firstMember;  // in m_indices
        uint32_t memberCount;
    };
    struct S_STAGED_ANIMATION {
        CAnimationData* data;  // one reference
        uint32_t nameOffset;
        uint32_t firstGroup;  // in m_indices
        uint32_t groupCount;
        uint32_t eventCount;
    };
    struct S_STAGED_EVENT {
        uint32_t animation;
        S_ANIMATION_EVENT event;
    };
    struct S_STAGED_CURVE {
        CAnimationCurve* curve;  // one reference
        uint32_t firstKey;       // in m_keys
        uint32_t keyCount;
    };
    struct S_STAGED_BINDING {
        uint32_t curve;
        uint32_t pane;
        int32_t kind;
        int32_t target;
    };

private:
    // Section readers (qscl_file_reader.cpp, qscl_pane_reader.cpp,
    // qscl_animation_reader.cpp); each reads the loaded section.
    bool ReadResourceNames();
    bool ReadPanes(CPaneFactory* factory);
    bool ReadPane(CPaneFactory* factory, uint32_t index, uint64_t* dataOffset);
    bool ReadOldCurves();
    bool ReadGroups();
    bool ReadAnimations();
    bool ReadSettings();
    bool ReadEvents();
    bool ReadKeyCurves();
    bool ReadCurveBindings();
    bool ReadVertexHandles();
    bool ReadVertexCurves();
    // Creates a curve from a 32-byte key-curve record and stages its keys.
    bool StageCurve(const uint8_t* record);
    bool NextSectionOfType(uint32_t type);
    bool ReadSections(CPaneFactory* factory);
    bool Attach(const S_QSCL_BUILD_PARAMS& params);
    // The panes' staged layers and text-box settings, once the panes have
    // their storage and the layout its resource names.
    bool LinkPaneBodies();
    uint64_t ComputePoolSize(const S_QSCL_BUILD_PARAMS& params) const;
    // Copies `length` bytes and a terminator into the string store.
    uint32_t StoreString(const uint8_t* bytes, uint32_t length);
    const char* GetString(uint32_t offset) const { return m_strings.data() + offset; }
    void ReleaseStaged();

    IMemoryAllocator* m_allocator;
    CGraphicsDevice* m_device;
    CAllocatorHolder* m_defaultHolder;  // counted
    prvt::CQSCLFileReaderTemplate m_file;
    qscl::S_QSCL_HEADER m_header{};
    uint32_t m_version = 0;
    uint32_t m_value = 0;
    CLayout* m_layout = nullptr;  // the layout being built (one reference)

    bool m_paneOwnStorage = false;
    std::vector<char> m_scratch;  // a pane's name and user string while it is created
    std::vector<uint32_t> m_meshWords;  // a mesh pane's arrays while it is created
    std::vector<char> m_strings;
    std::vector<uint16_t> m_indices;
    std::vector<S_STAGED_RESOURCE> m_resources;
    std::vector<S_STAGED_PANE> m_panes;
    std::vector<S_STAGED_GROUP> m_groups;
    std::vector<S_STAGED_ANIMATION> m_animations;
    std::vector<S_STAGED_EVENT> m_events;
    std::vector<S_STAGED_CURVE> m_curves;
    std::vector<S_ANIMATION_KEY> m_keys;
    std::vector<S_STAGED_BINDING> m_bindings;
    std::vector<qscl::S_PACKAGE_LAYER> m_layers;
    std::vector<qscl::S_PACKAGE_TEXT_SETTINGS> m_textSettings;
    std::vector<uint16_t> m_patterns;  // the layers' extra resource lists
};

// The section type of a package's embedded texture list.
constexpr uint32_t kQsclTextureListSection = 256;

// Finds the data area of the package's first section of `type` in the
// package image: *offset and *length say where it lies in the image. False
// for a header or a section record that does not read, no such section, or
// a data area outside its section or the image.
bool FindQsclSectionData(const uint8_t* image, uint64_t size, uint32_t type, uint64_t* offset, uint64_t* length);

}  // namespace qmgl::scl
