#include "qmgl/cloth/debug/cloth_debug_text.h"

namespace qmgl {

const char* ClothGravityDirectionName(uint32_t code)
{
    // Code 4 is the build's -Y axis.
    static const char* const kNames[] = {"X+", "X-", "Y+", "Y-", "Z+", "Z-"};
    return code >= 1 && code <= 6 ? kNames[code - 1] : "INVALID";
}

void WriteClothDebugText(IClothDebugWriter* writer, bool hasRecord, const void* owner,
                         const ClothDebugSummary& summary)
{
    if (writer == nullptr || !hasRecord || !writer->OpenRecord(kClothDebugRecordKind, owner))
        return;
    writer->AddNumber("NodeNum", summary.nodeCount);
    writer->AddNumber("ConstraintIter", summary.iterationCount);
    writer->AddNumber("DistConstraintCount", summary.distanceIterations);
    writer->AddNumber("BendConstraintCount", summary.bendIterations);
    writer->AddNumber("CollConstraintCount", summary.collisionIterations);
    writer->AddString("LocalGravityDir", ClothGravityDirectionName(summary.localGravity));
    writer->CloseRecord();
}

}  // namespace qmgl
