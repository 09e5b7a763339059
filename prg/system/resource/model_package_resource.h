// System::ModelPackageResource: a model package (".gmpk") read by a resource
// loader and set up on the render thread, where its models and texture sets
// are made on the graphics device. After the parse step the image is gone;
// the entries live in the resource's allocator and on the device.
//
// Package layout (little-endian, offsets from the start of the file):
// - the file starts with a keyed table (qmx/data/keyed_table.h); its header
//   word at byte 12 is the offset of the blob directory, an array of
//   {uint32 offset, uint32 size} pairs whose offsets count from the
//   directory;
// - row 0 of that table holds the entry list (a nested keyed table, key
//   kModelPackageEntryListKey), the NID1 name index of the entries
//   (kModelPackageNameIndexKey) and a count word (kModelPackageCountKey,
//   read but not used: the name index gives the number of entries);
// - entry i is row i of the entry list; its cells give the id and the
//   directory indices of the entry's G1M, G1T and G1H blobs.
// Every key is looked up by its two words {2 << 24, hash}.
//
// Every range is checked against the image: a header whose tables do not fit
// builds nothing, an entry whose row or blobs do not fit is null.
//
// Thread rules: the parse step and the destructor run on the render thread;
// readers use the entries once the resource is set up.
#pragma once
#include <cstdint>

#include "system/resource/movie_paste_target.h"
#include "qmx/data/keyed_table.h"
#include "qmx/data/name_index_table.h"
#include "system/resource/file/file_backed_resource.h"
#include "system/resource/package_image.h"

namespace qmgl {
class CDrawContext;
class CG1HResource;
class CG1MModel;
class CGraphicsDevice;
class CTextureSet;
}  // namespace qmgl

namespace System {

// Key hashes of the package's records.
constexpr uint32_t kModelPackageEntryListKey = 0x4B93CB1Bu;  // nested table: the entries
constexpr uint32_t kModelPackageNameIndexKey = 0x66AED255u;  // NID1 block: the entry names
constexpr uint32_t kModelPackageCountKey = 0x796E2A80u;      // root: count word; entry: its id
constexpr uint32_t kModelPackageModelKey = 0x95C726D7u;      // entry: G1M blob index
constexpr uint32_t kModelPackageTextureKey = 0xDCC2F8FBu;    // entry: G1T blob index
constexpr uint32_t kModelPackageMorphKey = 0x96BFCF1Eu;      // entry: G1H blob index
// Byte of the root table's header that holds the blob directory's offset.
constexpr uint64_t kModelPackageDirectoryWord = 12;
// Mip bias given to every texture of a package's texture sets.
constexpr float kModelPackageMipBias = -2.0f;

// What ReadHeader finds; tables that are missing stay empty.
struct ModelPackageHeader {
    qmx::data::KeyedTable entryList;
    qmx::data::NameIndexTable nameIndex;  // a view into the image
    uint64_t nameIndexSize = 0;           // the NID1 block's own size word
    int32_t countWord = 0;
    const uint8_t* blobDirectory = nullptr;
    uint64_t blobDirectorySize = 0;  // bytes from the directory to the end of the image
};

class ModelPackageResource final : public FileBackedResource<GraphicsResource> {
public:
    // One package entry; any product may be null.
    struct Entry {
        int32_t id;
        qmgl::CG1MModel* model;
        qmgl::CTextureSet* textures;
        qmgl::CG1HResource* morphs;
    };
    static_assert(sizeof(void*) != 8 || sizeof(Entry) == 32, "entries are 32 bytes");

    ModelPackageResource(const char* path, qmgl::IMemoryAllocator* allocator);
    ~ModelPackageResource() override;

    void Parse(GraphicsSetupContext* renderer) override;
    // The parse step on a given device and draw context (the draw context
    // binds the models' shaders; null binds none).
    void Build(qmgl::CGraphicsDevice* device, qmgl::CDrawContext* drawContext);

    // False when the image is too short for the root table or the tables
    // and the directory it names do not lie inside it.
    static bool ReadHeader(const uint8_t* image, uint64_t size, ModelPackageHeader* header);
    // The blob that entry `row` names under `keyHash` (kModelPackageModelKey,
    // ...TextureKey, ...MorphKey); {null, 0} when absent or outside the image.
    static PackageRange GetEntryBlob(const ModelPackageHeader& header, uint32_t row, uint32_t keyHash);

    uint64_t GetEntryCount() const { return static_cast<uint64_t>(m_entriesEnd - m_entries); }
    const Entry* GetEntry(uint64_t index) const { return index < GetEntryCount() ? &m_entries[index] : nullptr; }
    int64_t GetValidEntryCount() const { return m_validEntryCount; }
    const qmx::data::NameIndexTable& GetNameIndex() const { return m_nameIndex; }
    // The texture slot of the model set the package's entries share: a
    // movie pasted onto the package's models is written into it (render
    // thread), so it lives as long as the package.
    MoviePasteTarget* GetMoviePasteTarget() { return &m_moviePaste; }

private:
    void ReleaseEntries();
    void BuildEntry(const ModelPackageHeader& header, uint32_t row, qmgl::CGraphicsDevice* device,
                    qmgl::CDrawContext* drawContext, Entry* entry);
    void CopyNameIndex(const ModelPackageHeader& header);

    uint8_t* m_nameIndexCopy = nullptr;
    qmgl::IMemoryAllocator* m_nameIndexAllocator = nullptr;
    qmx::data::NameIndexTable m_nameIndex;
    Entry* m_entries = nullptr;
    Entry* m_entriesEnd = nullptr;
    qmgl::IMemoryAllocator* m_entryAllocator = nullptr;
    int64_t m_validEntryCount = 0;
    MoviePasteTarget m_moviePaste;
};

}  // namespace System
