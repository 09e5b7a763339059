// Stage::StageModelNode: the parsed view of a stage object file (".sod"),
// one keyed table read in place. The node keeps pointers into the file image
// (tables, name indexes, records, transforms, names) and copies nothing; the
// image must outlive the node's use. Only the model array, filled from the
// stage model package, is separate storage.
//
// Root row of the file's table, by key hash:
//   kModelTableKey      nested keyed table: a row per model
//   kInstanceTableKey   nested keyed table: a row per placed instance
//   kModelNamesKey      NID1 block: model name -> model row
//   kInstanceNamesKey   NID1 block: instance name -> instance map index
//   kInstanceMapKey     u32 array: instance map index -> instance row
//   kModelCountKey      i32: number of model pairs the package supplies
//   kTransformsKey      data block: 80-byte transform per instance row
// Every value read from the file is checked against the table it indexes:
// an index that does not fit reads as "none", never past the image.
//
// Thread rules: parsed on the loading side; read-only afterwards.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "qmx/data/keyed_table.h"
#include "qmx/data/name_index_table.h"

namespace qmgl {
class CG1MModel;
class CTextureSet;
class IMemoryAllocator;
}  // namespace qmgl

namespace Stage {

// How a model package turns its file images into resources. The base
// builds nothing.
struct StageModelDataResource {
    class graphics_data_builder {
    public:
        virtual ~graphics_data_builder();
        virtual qmgl::CG1MModel* BuildModel(const uint8_t* data, uint64_t size);
        virtual qmgl::CTextureSet* BuildTexture(const uint8_t* data, uint64_t size);
    };
};

constexpr uint32_t kModelTableKey = 0x7907354Cu;
constexpr uint32_t kInstanceTableKey = 0xA08FABD6u;
constexpr uint32_t kModelNamesKey = 0xF6DE1DE3u;
constexpr uint32_t kInstanceNamesKey = 0xF3BA7BF7u;
constexpr uint32_t kInstanceMapKey = 0xCA635EF7u;
constexpr uint32_t kModelCountKey = 0xD6D48FCBu;
constexpr uint32_t kTransformsKey = 0x1B2F526Bu;
// Columns.
constexpr uint32_t kRecordColumnKey = 0xA4F787C5u;  // model and instance tables
constexpr uint32_t kModelNameColumnKey = 0x52494A3Fu;
constexpr uint32_t kMarkerColumnKey = 0xE27FA61Au;

constexpr uint64_t kTransformRecordSize = 80;

// A model's resources, one per model index; either may be null.
struct StageModelResourcePair {
    qmgl::CG1MModel* model;
    qmgl::CTextureSet* texture;
};

// Model record (16 bytes).
struct StageModelRecord {
    uint32_t unused;
    int32_t firstInstance;
    int32_t endInstance;  // exclusive
    int32_t modelIndex;   // negative: a marker model
};

// Instance record (16 bytes).
struct StageInstanceRecord {
    uint32_t entryIndex;
    uint32_t modelRow;
    uint32_t flags;  // bits 0-6 kind bits, 8 random start, 16-23 lowest, 24-31 highest start frame
    int32_t modelIndex;
};

// Marker record: the fields the stage reads (28 bytes).
struct StageMarkerRecord {
    uint32_t unused[3];
    float kind;
    float size[3];
};

// Transform record (80 bytes).
struct StageTransformRecord {
    float scale[4];  // x, y, z; the fourth is not read
    float matrix[16];
};

// A table view: the table, its row count and row size.
struct StageTableView {
    qmx::data::KeyedTable table;
    uint32_t rowCount = 0;
    uint32_t rowSize = 0;
};

class StageModelNode {
public:
    // A row found by a lookup: none when `record` is null.
    template <class Record>
    struct Row {
        const StageModelNode* node = nullptr;
        const Record* record = nullptr;
        uint32_t row = 0;
    };
    using ModelRow = Row<StageModelRecord>;
    using InstanceRow = Row<StageInstanceRecord>;

    StageModelNode() = default;
    ~StageModelNode();
    StageModelNode(const StageModelNode&) = delete;
    StageModelNode& operator=(const StageModelNode&) = delete;

    // Reads the image; a node that was read before is reset first. An image
    // that is no keyed table leaves the node empty.
    void Parse(const uint8_t* image, uint64_t size);
    // Back to the empty node (the model array and next node too).
    void Reset();

    ModelRow GetModelRow(uint32_t row) const;
    InstanceRow GetInstanceRow(uint32_t row) const;
    ModelRow FindModelRowByName(std::string_view name) const;
    InstanceRow FindInstanceByName(std::string_view name) const;
    // The model name of a model row; empty when it has none.
    std::string_view GetRowName(uint32_t row) const;
    const StageMarkerRecord* GetMarkerRecord(uint32_t row) const;
    bool IsRowNamed(uint32_t row, std::string_view text) const;
    // The pair of the record's model index, or null.
    const StageModelResourcePair* GetModelPair(const StageModelRecord* record) const;
    const StageModelResourcePair* GetModelPair(const StageInstanceRecord* record) const;
    // The instance rows [first, end) of a model record; false when the
    // range is negative, reversed, past the instance table or reaches a row
    // without an instance record (every row handed out gives a record).
    bool GetInstanceRange(const StageModelRecord* record, uint32_t* first, uint32_t* end) const;
    // The transform of an instance row, or null.
    const StageTransformRecord* GetTransform(uint32_t instanceRow) const;

    const StageTableView& ModelTable() const { return m_modelTable; }
    const StageTableView& InstanceTable() const { return m_instanceTable; }
    int32_t GetModelCount() const { return m_modelCount; }

    // Fills the model array from a model package image: one pair per model
    // row with a model, in row order, at most the model count; a row whose
    // name the package lacks gets nulls. The node owns the array until
    // TakeModelArray.
    void BuildModels(const uint8_t* package, uint64_t size, StageModelDataResource::graphics_data_builder* builder,
                     qmgl::IMemoryAllocator* allocator);
    // Hands the owned array over (the node keeps reading through it).
    struct OwnedModels {
        StageModelResourcePair* pairs = nullptr;
        uint32_t pairCount = 0;
        qmgl::IMemoryAllocator* allocator = nullptr;
        qmgl::CTextureSet* sharedTexture = nullptr;
    };
    OwnedModels TakeModelArray();
    // Releases every model and texture and the shared texture, then frees
    // the array.
    static void ReleaseModels(const OwnedModels& models);

    // The model array: the package fills it; the node reads through
    // `pairs`, and owns it while `owned` is set (see TakeModelArray).
    void SetModelArray(StageModelResourcePair* pairs, uint32_t pairCount, qmgl::IMemoryAllocator* allocator,
                       qmgl::CTextureSet* sharedTexture);
    uint32_t GetPairCount() const { return m_pairCount; }
    const StageModelResourcePair* GetPairs() const { return m_pairs; }
    qmgl::CTextureSet* GetSharedTexture() const { return m_sharedTexture; }

    StageModelNode* GetNext() const { return m_next; }
    void SetNext(StageModelNode* next) { m_next = next; }

private:
    void ClearViews();
    const StageModelResourcePair* PairOf(int32_t modelIndex) const;

    StageTableView m_modelTable;
    StageTableView m_instanceTable;
    qmx::data::NameIndexTable m_modelNames;
    qmx::data::ByteRange m_modelNameStrings;
    qmx::data::NameIndexTable m_instanceNames;
    qmx::data::ByteRange m_instanceNameStrings;
    int32_t m_modelCount = 0;
    const uint32_t* m_instanceMap = nullptr;
    uint32_t m_instanceMapCount = 0;
    // Instance rows before the first that gives no record: ranges end here.
    uint32_t m_instanceRowsWithRecords = 0;
    const uint8_t* m_transforms = nullptr;
    uint64_t m_transformCount = 0;
    StageModelResourcePair* m_pairs = nullptr;
    uint32_t m_pairCount = 0;
    qmgl::IMemoryAllocator* m_allocator = nullptr;
    qmgl::CTextureSet* m_sharedTexture = nullptr;
    qmx::data::KeyedTable::EntryRef m_modelRecordColumn;
    qmx::data::KeyedTable::EntryRef m_modelNameColumn;
    qmx::data::KeyedTable::EntryRef m_markerColumn;
    qmx::data::KeyedTable::EntryRef m_instanceRecordColumn;
    StageModelNode* m_next = nullptr;
    bool m_ownsPairs = false;
};

}  // namespace Stage
