#include "qmgl/script/module/script_segment.h"

#include "qmgl/script/script_allocator.h"
#include "qmgl/script/module/script_global_segment.h"
#include "qmgl/script/module/script_program.h"

namespace qmgl {

S_SCRIPT_SEGMENT_PARAMETERS::S_SCRIPT_SEGMENT_PARAMETERS() : allocator(GetScriptAllocator()), program(nullptr) {}

S_SCRIPT_SEGMENT_PARAMETERS::S_SCRIPT_SEGMENT_PARAMETERS(const CScriptProgram* from)
    : allocator(GetScriptAllocator()), program(from)
{
}

bool CScriptSegment::Create(CScriptSegment* segment, const S_SCRIPT_SEGMENT_PARAMETERS& parameters)
{
    if (segment == nullptr || segment->m_body != nullptr || parameters.program == nullptr ||
        parameters.program->GetBody() == nullptr)
        return false;
    S_SCRIPT_SEGMENT_RECORD record;
    record.allocator = parameters.allocator;
    record.secondAllocator = parameters.secondAllocator;
    record.program = parameters.program->GetBody();
    record.nativeReserve = parameters.nativeReserve;
    record.extraCells = parameters.extraCells;
    record.growable = (parameters.growable & 1) != 0;
    segment->m_body = CScriptGlobalSegment::Create(record);
    return segment->m_body != nullptr;
}

bool CScriptSegment::CreateCopy(const CScriptSegment* source, CScriptSegment* result,
                                const S_SCRIPT_SEGMENT_COPY_PARAMETERS& parameters)
{
    if (source == nullptr || source->m_body == nullptr || result == nullptr || result->m_body != nullptr)
        return false;
    S_SCRIPT_SEGMENT_COPY_RECORD record;
    record.allocator = parameters.allocator;
    record.secondAllocator = parameters.secondAllocator;
    record.extraCells = parameters.extraCells;
    result->m_body = CScriptGlobalSegment::CreateCopy(source->m_body, record);
    return result->m_body != nullptr;
}

void CScriptSegment::Release(CScriptSegment* segment)
{
    if (segment != nullptr) {
        CScriptGlobalSegment::Destroy(segment->m_body);
        segment->m_body = nullptr;
    }
}

}  // namespace qmgl
