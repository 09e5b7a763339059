#include "qmgl/script/module/script_code_view.h"

#include <cstring>

namespace qmgl {

bool CScriptCodeView::Read(void* destination, uint32_t count)
{
    // In 64 bits, so that a position near the top cannot wrap past the end.
    if (data == nullptr || uint64_t{current} + count > end)
        return false;
    std::memcpy(destination, data + current, count);
    current += count;
    return true;
}

}  // namespace qmgl
