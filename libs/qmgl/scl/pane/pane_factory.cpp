#include "qmgl/scl/pane/pane_factory.h"

#include "qmgl/scl/pane/attachment_pane.h"
#include "qmgl/scl/pane/blur_pane.h"
#include "qmgl/scl/pane/text/canvas_pane.h"
#include "qmgl/scl/pane/cylinder_pane.h"
#include "qmgl/scl/pane/mesh_pane.h"
#include "qmgl/scl/pane/null_pane.h"
#include "qmgl/scl/pane/picture_pane.h"
#include "qmgl/scl/pane/render_target_pane.h"
#include "qmgl/scl/pane/screen_filter_pane.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/pane/text/text_pane.h"
#include "qmgl/scl/pane/window_pane.h"

#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/pane/pane.h"

namespace qmgl::scl {
namespace {

// The mesh pane: created only with its own parameters.
constexpr int32_t kMeshKind = 8;
constexpr int32_t kFactoryTextBoxKind = 2;
constexpr int32_t kCanvasKind = 9;
// The factory mode that marks every pane it creates.
constexpr int32_t kMarkingMode = 1;
// Flags a duplicate takes over from its source.
constexpr uint32_t kCopiedFlags = kPaneInheritAlpha | kPaneBlendOff | kPaneHidden | kPaneFactoryMode | kPaneLayoutOption;
// Bits of the mask word a duplicate takes over (bit 1: drawn through a mask).
constexpr uint32_t kCopiedMaskBits = 0x3;

// Kinds whose classes exist register here; the others stay empty and the
// factory refuses them.
S_PANE_KIND_ENTRY g_kindTable[kPaneKindCount] = {
    {&CNullPane::CreateForFactory, nullptr, &CNullPane::CopyKindData},                  // 0
    {&CPicturePane::CreateForFactory, nullptr, &CPicturePane::CopyKindData},            // 1
    {&CTextBoxPane::CreateForFactory, nullptr, &CTextBoxPane::CopyKindData},            // 2
    {&CWindowPane::CreateForFactory, nullptr, &CWindowPane::CopyKindData},              // 3
    {&CAttachmentPane::CreateForFactory, nullptr, &CAttachmentPane::CopyKindData},      // 4
    {&CTextPane::CreateForFactory, nullptr, &CTextPane::CopyKindData},                  // 5
    {&CBlurPane::CreateForFactory, nullptr, &CBlurPane::CopyKindData},                  // 6
    {&CCylinderPane::CreateForFactory, nullptr, &CCylinderPane::CopyKindData},          // 7
    {&CMeshPane::CreateForFactory, &CMeshPane::DuplicateParams, &CMeshPane::CopyKindData},  // 8
    {&CCanvasPane::CreateForFactory, &CCanvasPane::DuplicateParams, &CTextPane::CopyKindData},  // 9
    {&CEffectPicturePane::CreateForFactory, nullptr, &CEffectPicturePane::CopyKindData},  // 10
    {&CScreenFilterPaneA::CreateForFactory, nullptr, &CScreenFilterPaneA::CopyKindData},  // 11
    {&CScreenFilterPaneB::CreateForFactory, nullptr, &CScreenFilterPaneB::CopyKindData},  // 12
    {&CScreenFilterPaneC::CreateForFactory, nullptr, &CScreenFilterPaneC::CopyKindData},  // 13
    {&CRenderTargetPane::CreateForFactory, nullptr, &CRenderTargetPane::CopyKindData},    // 14
};

const S_PANE_KIND_ENTRY* EntryOf(int32_t kind)
{
    if (kind < 0 || kind >= kPaneKindCount)
        return nullptr;
    return g_kindTable[kind].create != nullptr ? &g_kindTable[kind] : nullptr;
}

}  // namespace

S_PANE_KIND_ENTRY SetPaneKindEntry(int32_t kind, const S_PANE_KIND_ENTRY& entry)
{
    if (kind < 0 || kind >= kPaneKindCount)
        return S_PANE_KIND_ENTRY{};
    const S_PANE_KIND_ENTRY previous = g_kindTable[kind];
    g_kindTable[kind] = entry;
    return previous;
}

void CPaneFactory::Init(CLayoutSystem* layoutSystem, LayoutArena* arena, CFontSystem* fontSystem, int32_t mode)
{
    m_layoutSystem = layoutSystem;
    m_arena = arena;
    m_fontSystem = fontSystem;
    m_device = nullptr;
    m_mode = mode;
    m_textFlag = 0;
}

CGraphicsDevice* CPaneFactory::GetDevice() const
{
    if (m_device != nullptr)
        return m_device;
    return m_layoutSystem != nullptr ? m_layoutSystem->GetDevice() : nullptr;
}

void CPaneFactory::Reset()
{
    m_layoutSystem = nullptr;
    m_arena = nullptr;
    m_fontSystem = nullptr;
    m_device = nullptr;
    m_mode = -1;
}

CPane* CreatePaneByKind(CPaneFactory* factory, int32_t kind, const char* name, const char* userString,
                        const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    const S_PANE_KIND_ENTRY* entry = EntryOf(kind);
    if (entry == nullptr)
        return nullptr;
    CPane* pane = entry->create(factory, name, userString, params, ownStorage);
    if (pane != nullptr)
        pane->SetFlags(kPaneFactoryMode, factory->GetMode() == kMarkingMode);
    return pane;
}

CPane* CPaneFactory::CreatePaneWithSize(int32_t kind, const char* name, const char* userString, uint16_t width,
                                        uint16_t height, bool ownStorage)
{
    if (kind < 0 || kind >= kPaneKindCount || kind == kMeshKind)
        return nullptr;
    S_PANE_CREATE_PARAMS params = S_PANE_CREATE_PARAMS::FromSize(width, height);
    if (kind == kFactoryTextBoxKind) {
        params.bytes[4] = 1;
        params.bytes[5] = 1;
    } else if (kind == kCanvasKind) {
        params.bytes[4] = 0;
    }
    return CreatePaneByKind(this, kind, name, userString, params, ownStorage);
}

CPane* CPaneFactory::DuplicatePane(CAllocatorHolder* holder, const CPane* source, CLayout* targetLayout,
                                   const char* name, bool copyCurves)
{
    if (source == nullptr)
        return nullptr;
    const S_PANE_KIND_ENTRY* entry = EntryOf(source->GetKindCode());
    if (entry == nullptr)
        return nullptr;
    S_PANE_CREATE_PARAMS params = S_PANE_CREATE_PARAMS::FromSize(static_cast<uint16_t>(source->GetWidth()),
                                                                 static_cast<uint16_t>(source->GetHeight()));
    if (entry->duplicateParams != nullptr)
        entry->duplicateParams(*source, &params);
    const bool ownStorage = (source->GetFlags() & kPaneDynamicStorage) != 0;
    CPane* copy = entry->create(this, name, source->GetText(), params, ownStorage);
    if (copy == nullptr)
        return nullptr;
    copy->SetFlags(kPaneParameterNotify, false);
    copy->SetTextureMapCount(source->GetTextureMapCount(0));
    const bool copied = copy->PrepareStorage(source->GetChildCount(), source->GetTrackCount(), holder) &&
                        CopyPaneCommon(copy, *source, holder, copyCurves) &&
                        (entry->copyKindData == nullptr || entry->copyKindData(this, copy, *source, targetLayout, holder));
    if (!copied) {
        copy->ReleaseReference();
        return nullptr;
    }
    copy->SetFlags(kPaneParameterNotify, true);
    return copy;
}

bool CPaneFactory::CopyPaneCommon(CPane* copy, const CPane& source, CAllocatorHolder* holder, bool copyCurves)
{
    const Math::Vector4 translation = source.GetTranslation();
    copy->SetTranslation(translation.x, translation.y, translation.z);
    const Math::Vector4& rotation = source.GetRotation();
    copy->SetRotation(rotation.x, rotation.y, rotation.z);
    copy->SetSize(source.GetWidth(), source.GetHeight());
    copy->SetScale(source.GetScaleX(), source.GetScaleY());
    copy->SetPaneValue(0, source.GetPaneValue(0));
    copy->SetPaneValue(1, source.GetPaneValue(1));
    copy->SetFlags(kPaneWorldValid, false);
    const int32_t corners = source.GetTexCoordVertexCount();
    for (int32_t corner = 0; corner < corners; ++corner)
        copy->SetVertexColor(corner, source.GetVertexColor(corner));
    if (copyCurves) {
        for (uint32_t i = 0; i < source.GetTrackCount(); ++i) {
            const S_ANIMATION_TRACK* track = source.GetTrack(i);
            if (track->curve == nullptr)
                continue;
            // A curve that cannot be cloned would leave the copy silently unanimated.
            CAnimationCurve* clone = CAnimationCurve::Clone(m_arena, *track->curve, holder);
            if (clone == nullptr)
                return false;
            clone->AddReference();
            const bool bound = copy->SetBinding(track->target, track->property, clone);
            clone->ReleaseReference();
            if (!bound)
                return false;
        }
    }
    if (const char16_t* property = source.GetUserProperty()) {
        if (!copy->SetUserProperty(property, holder))
            return false;
    }
    copy->SetFlags(kCopiedFlags, false);
    copy->SetFlags(source.GetFlags() & kCopiedFlags, true);
    copy->SetMaskWord((copy->GetMaskWord() & ~kCopiedMaskBits) | (source.GetMaskWord() & kCopiedMaskBits));
    copy->SetMaskId(source.GetMaskId());
    return true;
}

}  // namespace qmgl::scl
