// The strand part's record in the cloth debug dump.
#include "qmgl/cloth/debug/cloth_debug_text_writer.h"
#include "qmgl/cloth/strand/strand_part.h"

namespace qmgl {
namespace {

constexpr int32_t kStrandDebugRecordKind = 7;

const char* StrandUseText(uint8_t option)
{
    return option != 0 ? "Use" : "No";
}

}  // namespace

void CStrandPart::WriteDebugText(IClothDebugWriter* writer)
{
    if (writer != nullptr)
        WriteDebugRecord(writer->AsTextWriter());
}

void CStrandPart::WriteDebugRecord(DebugTextWriter* writer)
{
    if (writer == nullptr || m_profiler == nullptr || !writer->BeginRecord(m_profiler, kStrandDebugRecordKind))
        return;
    writer->WriteNumber("NodeNum", static_cast<float>(m_nodeCount));
    writer->WriteString("UseBending", StrandUseText(m_parameters.UseBending));
    writer->WriteString("UseTorsion", StrandUseText(m_parameters.UseTorsion));
    writer->WriteString("UseFriction", StrandUseText(m_parameters.UseFriction));
    writer->WriteString("UseRepulsion", StrandUseText(m_parameters.UseRepulsion));
    writer->WriteNumber("BendingCoef", m_parameters.BendingCoef);
    writer->WriteNumber("RootBendingCoef", m_parameters.RootBendingCoef);
    writer->WriteProfileReport(m_profiler, false);
}

}  // namespace qmgl
