// The native fix-ups a new global segment receives: each names a static cell
// that becomes a native-function value {space 0, native index}.
#include "qmgl/script/module/script_global_segment.h"
#include "qmgl/script/module/script_module.h"

namespace qmgl {

bool CScriptModule::ApplyFixups(CScriptGlobalSegment* segment, uint16_t firstCell, uint32_t cellLimit) const
{
    for (const S_SCRIPT_FIXUP& fixup : m_fixups) {
        const uint16_t index = static_cast<uint16_t>(firstCell + fixup.cellIndex);
        S_SCRIPT_CELL* cell = segment->GetCellRange(index, 1);
        if (index >= cellLimit || cell == nullptr)
            return false;
        cell->value = fixup.nativeIndex << 16;  // space 0 in the low half
        cell->type = kScriptCellNativeFunction;
    }
    return true;
}

}  // namespace qmgl
