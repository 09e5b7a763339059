// The link step of package panes: staged texture layers reach the maps the
// panes made when their storage was prepared, and text boxes get their
// scroller and fit-or-scroll settings once they belong to the layout.
#include <cstring>

#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/package/qscl_pane_bodies.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/scl/pane/text/text_box_objects.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/pane/texture_map.h"

namespace qmgl::scl::qscl {

namespace {

// The value slot of resource name `index`; null for an index the layout has no name for.
S_RESOURCE_VALUE* ResourceValueAt(CLayout* layout, uint32_t index)
{
    const S_RESOURCE_ENTRY* entry = index < layout->GetDictionaryCount() ? layout->GetResourceEntry(index) : nullptr;
    return entry != nullptr ? entry->value : nullptr;
}

}  // namespace

bool LinkPaneLayer(CPane* pane, const S_PACKAGE_LAYER& layer, const uint16_t* patterns, CLayout* layout)
{
    CTextureSlot* slot = pane->GetTextureSlot(layer.layer, layer.material);
    S_TEXTURE_MAP* map = slot != nullptr ? slot->GetMap() : nullptr;
    if (map == nullptr)
        return true;
    for (int32_t corner = 0; corner < 4; ++corner)
        map->texCoords[corner] = layer.texCoords[corner];
    slot->SetSamplerBytes(layer.options[0], layer.options[1], layer.options[2]);
    float fit[2];
    std::memcpy(fit, layer.values, sizeof(fit));
    slot->SetFit(layer.options[3], fit[0], fit[1]);
    if (layer.patternCount != 0) {
        slot->ReservePatterns(layer.patternCount);
        for (uint32_t p = 0; p < layer.patternCount; ++p) {
            // A pattern the layout has no name for stays in the list as an
            // empty texture, so that later patterns keep their positions.
            if (!slot->AddPattern(ResourceValueAt(layout, patterns[layer.firstPattern + p])))
                return false;
        }
    }
    slot->SetTextureHandle(ResourceValueAt(layout, layer.resource), 0, 0);
    return true;
}

bool ApplyTextBoxSettings(CPane* pane, const S_PACKAGE_TEXT_SETTINGS& settings)
{
    if (pane->GetKindCode() != CTextBoxPane::kKind)
        return true;
    auto* box = static_cast<CTextBoxPane*>(pane);
    if ((settings.flags & kTextBoxScroller) != 0) {
        CTextBoxScrollerAccess* scroller = box->GetScrollerAccess();
        if (!scroller->Create())
            return false;
        scroller->SetDirection(settings.direction);
        scroller->SetLoop(settings.loop);
        scroller->SetSpeed(settings.speed);
        scroller->SetDelay(settings.delay);
        scroller->SetLengthCheck((settings.flags & kTextBoxLengthCheck) != 0 ? 1 : 0);
        scroller->SetGap(settings.gap);
        scroller->Start();
    }
    if ((settings.flags & kTextBoxFitOrScroll) != 0) {
        CTextBoxFitAccess* fit = box->GetFitAccess();
        if (!fit->Create())
            return false;
        fit->SetFitTextMode(static_cast<int8_t>(box->GetTextStyle(0)->textMode));
        fit->SetSpeed(fit->GetSpeed());
        fit->SetThreshold(static_cast<int16_t>(settings.threshold));
    }
    return true;
}

}  // namespace qmgl::scl::qscl
