// The debug dump of a solver-object cloth part: one record of named items
// handed to a debug writer. The writer lives with the debug tools; this is
// the part of the dump that the cloth code owns.
#pragma once
#include <cstdint>

namespace qmgl {

class DebugTextWriter;

class IClothDebugWriter {
public:
    virtual ~IClothDebugWriter() = default;
    // The record-stream writer behind this one, for parts whose records
    // are headed by their profiler; null for other writers.
    virtual DebugTextWriter* AsTextWriter() { return nullptr; }
    // True once a write of the dump was lost.
    virtual bool Failed() const { return false; }
    // Opens a record of `kind` for `owner`; false when the writer has none for it.
    virtual bool OpenRecord(uint32_t kind, const void* owner) = 0;
    virtual void AddNumber(const char* name, int64_t value) = 0;
    virtual void AddString(const char* name, const char* value) = 0;
    virtual void CloseRecord() = 0;
};

// The counts a solver-object part reports.
struct ClothDebugSummary {
    uint32_t nodeCount = 0;
    uint32_t iterationCount = 0;
    uint8_t distanceIterations = 0;
    uint8_t bendIterations = 0;
    uint8_t collisionIterations = 0;
    uint32_t localGravity = 0;  // 1 X+, 2 X-, 3 Y+, 4 Y-, 5 Z+, 6 Z-
};

// The record kind of solver-object parts.
constexpr uint32_t kClothDebugRecordKind = 6;

// "X+", "X-", "Y+", "Y-", "Z+", "Z-" for the codes 1-6, "INVALID" otherwise.
const char* ClothGravityDirectionName(uint32_t code);

// Writes the part's record: nothing without a writer or without a debug
// record of the part (`hasRecord`); else the record of kind 6 with the
// items "NodeNum", "ConstraintIter", "DistConstraintCount",
// "BendConstraintCount", "CollConstraintCount" and "LocalGravityDir".
void WriteClothDebugText(IClothDebugWriter* writer, bool hasRecord, const void* owner,
                         const ClothDebugSummary& summary);

}  // namespace qmgl
