// The display-list recording context: the middle of CGraphicsContext ->
// CDisplayListContext -> CGraphicsDevice. It records drawing into display
// lists and owns the dispatcher that replays them on a deferred context.
#pragma once
#include "qmgl/device/graphics_context.h"

namespace qmgl {

class CDisplayListContext : public CGraphicsContext {
public:
    CDisplayListContext() = default;
    ~CDisplayListContext() override = default;
};

}  // namespace qmgl
