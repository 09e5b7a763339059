// A loaded shader file: the 256-byte header in the current ("0003") layout
// followed by the body of tables, in one block, and the program block kept
// in one of three forms: in memory, behind an open file handle (read into a
// scratch buffer on demand), or already created as device programs.
//
// Every loader converts the older layouts ("0001", "0002" and the "0117"
// library format) in place, so that nothing downstream sees them, and checks
// every offset, count and list of the image against the image before it is
// used: a bad file loads as null, never as an image with a dangling offset.
//
// Thread rules: a file is loaded and used by one thread at a time; its
// count is a plain count (CResource).
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CComputeProgram;
class CDomainProgram;
class CFileSystem;
class CGeometryProgram;
class CGraphicsDevice;
class CHullProgram;
class CInputStream;
class CPixelProgram;
class CShaderProgram;
class CVertexProgram;
class IMemoryAllocator;
struct S_INPUT_FORMAT_OPTION;
struct S_RENDER_STATE_OPTION;
struct S_SKINNING_OPTION;
struct S_TEXTURE_LAYOUT_OPTION;
struct S_VARIATION_OPTION;

// Where a reader takes the file's bytes from: the bytes read, fewer at the end.
class IShaderImageSource {
public:
    virtual uint64_t Read(void* buffer, uint64_t count) = 0;

protected:
    ~IShaderImageSource() = default;
};

// Magic and version values (the file holds their bytes reversed).
constexpr uint32_t kShaderFileMagic = 0x4732535F;   // "G2S_"
constexpr uint32_t kShaderLibraryMagic = 0x5153484C;  // "QSHL"
constexpr uint32_t kShaderFileVersion1 = 0x30303031;  // "0001", 220-byte header
constexpr uint32_t kShaderFileVersion2 = 0x30303032;  // "0002", 232-byte header
constexpr uint32_t kShaderFileVersion3 = 0x30303033;  // "0003", 256-byte header
constexpr uint32_t kShaderLibraryVersion = 0x30313137;  // "0117", 184-byte header
// Bytes of the header in the image.
constexpr uint32_t kShaderFileHeaderSize = 256;
// Stages in the order of every per-stage table of the file.
constexpr uint32_t kShaderFileStages = 6;
// Option dimensions; dimension 6 holds the state blocks.
constexpr uint32_t kShaderOptionDimensions = 7;

#pragma pack(push, 4)
struct S_SHADER_FILE_HEADER {
    uint32_t magic;
    uint32_t version;
    uint32_t totalSize;             // program block offset + size
    uint16_t word12;
    uint16_t kind;                  // 1 with parameter mask bit 35 is refused
    char name[32];                  // used when nameOffset is 0
    uint32_t contentVersion;
    uint32_t vertexProfile;
    uint32_t pixelProfile;
    uint32_t passCount;
    uint64_t parameterMask;         // bit n: render-context parameter n
    uint32_t optionCounts[kShaderOptionDimensions];  // 0 counts as 1
    uint32_t stateBlockSize;
    uint32_t vertexProgramCount;
    uint32_t pixelProgramCount;
    uint32_t accessoryCount;
    uint32_t nameOffset;
    uint32_t optionTables[kShaderOptionDimensions];
    uint32_t passTable;
    uint32_t vertexProgramTable;
    uint32_t pixelProgramTable;
    uint32_t accessoryTable;
    uint32_t dataOffset;
    uint32_t dataSize;
    uint32_t defaultsOffset;
    uint32_t programBlockOffset;
    uint32_t programBlockSize;
    uint32_t hullProfile;
    uint32_t domainProfile;
    uint32_t geometryProfile;
    uint32_t hullProgramCount;
    uint32_t domainProgramCount;
    uint32_t geometryProgramCount;
    uint32_t hullProgramTable;
    uint32_t domainProgramTable;
    uint32_t geometryProgramTable;
    uint32_t computeProfile;
    uint32_t computeProgramCount;
    uint32_t computeProgramTable;
    uint8_t reserved[24];           // all ones when the file is older than "0003"
};
#pragma pack(pop)
static_assert(sizeof(S_SHADER_FILE_HEADER) == kShaderFileHeaderSize, "the image header is 256 bytes");

struct S_SHADER_PROGRAM_ENTRY {
    uint32_t offset;  // into the program block
    uint32_t size;
};
static_assert(sizeof(S_SHADER_PROGRAM_ENTRY) == 8, "program entries are 8 bytes");

struct S_SHADER_PASS {
    int16_t vertex;  // program indices; negative = none
    int16_t pixel;
    uint32_t bindingList;  // image offset of the pass binding list; 0 = none
    int16_t hull;
    int16_t domain;
    int16_t geometry;
    int16_t compute;
};
static_assert(sizeof(S_SHADER_PASS) == 16, "pass entries are 16 bytes");

struct S_PASS_BINDING_ENTRY {
    int16_t first;
    int16_t second;
    int16_t sampler;
    int16_t constant;
    uint32_t nameOffset;  // image offset of the name
};
static_assert(sizeof(S_PASS_BINDING_ENTRY) == 12, "binding entries are 12 bytes");

class CShaderFile final : public CResource {
public:
    // Header and body from the stream (or the open file), with one reference
    // and no program storage; null on any fault.
    static CShaderFile* ReadFromStream(CInputStream* stream, IMemoryAllocator* allocator);
    static CShaderFile* ReadFromFile(CFileSystem* fileSystem, uint64_t handle, IMemoryAllocator* allocator);

    // Closes the handle and lets go of the program storage: the block or
    // scratch buffer is freed, created programs are released.
    void ReleasePrograms();
    // ReleasePrograms, then the block goes back to its allocator.
    void Destroy() override;

    const S_SHADER_FILE_HEADER& GetHeader() const { return m_header; }
    // Image bytes from the header on (header, body, the converted pass table
    // of a library file).
    const uint8_t* GetImage() const { return reinterpret_cast<const uint8_t*>(&m_header); }
    uint64_t GetImageSize() const { return m_imageSize; }
    const char* GetName() const;

    // P × N0' × … × N6' (x' = max(x, 1)).
    uint64_t GetPassEntryCount() const;
    uint32_t ComputeOptionIndex(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f) const;
    // The first of P pass entries for the option indices (dimension 0 slowest);
    // null when the indices lie outside the counts.
    const S_SHADER_PASS* GetProgram(const uint32_t indices[kShaderOptionDimensions]) const;
    const S_SHADER_PASS* GetPassEntries() const;
    uint32_t GetProgramCount(uint32_t stage) const;

    // The entries of an option dimension (6: the state blocks), or null when
    // the dimension has none or its table does not lie inside the image.
    // (shader_file_options.cpp)
    const uint8_t* GetOptionTable(uint32_t dimension) const;
    // The matchers of the dimensions over the file's tables: the best
    // entry for the key (-1 for an empty table) and the exact flag.
    int32_t FindRenderState(const S_RENDER_STATE_OPTION& key, bool* exact) const;
    int32_t FindOptionMask(uint32_t key, bool* exact) const;
    int32_t FindSkinning(const S_SKINNING_OPTION& key, bool* exact) const;
    int32_t FindInputFormat(const S_INPUT_FORMAT_OPTION& key, bool* exact) const;
    int32_t FindTextureLayout(const S_TEXTURE_LAYOUT_OPTION& key, bool* exact) const;
    int32_t FindVariation(const S_VARIATION_OPTION& key, bool* exact) const;

    // A device program with one reference for the caller, or null (index out
    // of range, no storage, a failed read or creation).
    CVertexProgram* GetVertexProgram(CGraphicsDevice* device, uint32_t index);
    CPixelProgram* GetPixelProgram(CGraphicsDevice* device, uint32_t index);
    CHullProgram* GetHullProgram(CGraphicsDevice* device, uint32_t index);
    CDomainProgram* GetDomainProgram(CGraphicsDevice* device, uint32_t index);
    CGeometryProgram* GetGeometryProgram(CGraphicsDevice* device, uint32_t index);
    CComputeProgram* GetComputeProgram(CGraphicsDevice* device, uint32_t index);

    bool HasCreatedPrograms() const { return m_storage != nullptr && m_storageAllocator == nullptr; }
    uint64_t GetFileHandle() const { return m_fileHandle; }
    bool HasProgramStorage() const { return m_storage != nullptr; }

private:
    friend CShaderFile* LoadShaderFile(CInputStream*, IMemoryAllocator*, IMemoryAllocator*);
    friend CShaderFile* LoadShaderFileFromHandle(uint64_t, IMemoryAllocator*, IMemoryAllocator*, CFileSystem*);
    friend CShaderFile* LoadShaderFileWithPrograms(CGraphicsDevice*, CInputStream*, IMemoryAllocator*,
                                                   IMemoryAllocator*);
    CShaderFile() = default;
    ~CShaderFile() override = default;

    static CShaderFile* ReadImage(IShaderImageSource& source, IMemoryAllocator* allocator);

    // The stage's program entry, or null when `index` is out of range.
    const S_SHADER_PROGRAM_ENTRY* ProgramEntry(uint32_t stage, uint32_t index) const;
    // The created program, or one made from the stored bytecode (no reference added).
    CShaderProgram* AcquireProgram(CGraphicsDevice* device, uint32_t stage, uint32_t index);
    CShaderProgram** CreatedTable(uint32_t stage) const;

    IMemoryAllocator* m_allocator = nullptr;  // where the object goes back to
    uint64_t m_fileHandle = 0;
    void* m_storage = nullptr;                // block, scratch buffer or created-program table
    IMemoryAllocator* m_storageAllocator = nullptr;  // null for the created-program table
    CFileSystem* m_fileSystem = nullptr;      // the handle's file system
    uint64_t m_scratchSize = 0;
    uint64_t m_imageSize = 0;
    uint64_t m_programBlockInFile = 0;        // the block's file position (the image's less the shift)
    alignas(16) S_SHADER_FILE_HEADER m_header;
    // The body follows.
};

// In-memory mode: header, body and the program block from the stream.
CShaderFile* LoadShaderFile(CInputStream* stream, IMemoryAllocator* fileAllocator, IMemoryAllocator* programAllocator);
// From-file mode: the file keeps the handle (closed on failure) and a scratch
// buffer the size of the largest program. A null file system: the engine
// context's.
CShaderFile* LoadShaderFileFromHandle(uint64_t handle, IMemoryAllocator* fileAllocator,
                                      IMemoryAllocator* scratchAllocator, CFileSystem* fileSystem = nullptr);
// Created mode: every program of every stage created through the device.
CShaderFile* LoadShaderFileWithPrograms(CGraphicsDevice* device, CInputStream* stream,
                                        IMemoryAllocator* fileAllocator, IMemoryAllocator* programAllocator);

}  // namespace qmgl
