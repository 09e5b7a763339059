#include "qmgl/scl/pane/pane.h"

#include <cstring>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/geometry/layout_render_settings.h"
#include "qmgl/scl/layout_text.h"

namespace qmgl::scl {
namespace {

// The layout system's mode bit copied into every pane (the system sets 1).
constexpr uint32_t kSystemModeBit = 1;
// Centre, middle: the origin and anchor of a reset pane.
constexpr uint8_t kCentreMiddle = 0x11;
// Bytes per child pointer and per track in a shared storage block.
constexpr uint64_t kChildBytes = sizeof(CPane*);
constexpr uint64_t kTrackBytes = sizeof(S_ANIMATION_TRACK);

}  // namespace

CPane::CPane(const LayoutArena& arena, int32_t source, const char* name, const char* text, uint8_t kindCode,
             Math::Matrix44* worldStorage, Math::Matrix44* localStorage, bool dynamicStorage,
             uint8_t materialCount, CLayout* layout)
{
    m_systemBits = kSystemModeBit;
    m_systemIndex = -1;
    ReleaseContents();
    if (layout != nullptr)
        layout->AddDependent();
    m_ownerArena = arena;
    m_ownerFreeMode = source;
    m_name = name;
    m_text = text;
    m_kindCode = kindCode;
    m_worldMatrix = worldStorage;
    m_localMatrix = localStorage;
    m_materialCount = materialCount;
    // Bit 0 of the draw-option word starts as the render settings' default.
    m_maskWord = GetLayoutRenderSettings().defaultDrawOption & kDrawOptionBit;
    m_layout = layout;
    m_nameHash = HashLayoutName(name);
    m_nameLength = name != nullptr ? static_cast<uint16_t>(std::strlen(name)) : 0;
    if (m_worldMatrix != nullptr)
        *m_worldMatrix = Math::IdentityMatrix();
    if (m_localMatrix != nullptr)
        *m_localMatrix = Math::IdentityMatrix();
    m_flags |= kPaneParameterNotify;
    SetFlags(kPaneDynamicStorage, dynamicStorage);
}

CPane::~CPane()
{
    CPane::ReleaseContents();
    m_systemBits = kSystemModeBit;
    m_systemIndex = -1;
}

void CPane::Destroy()
{
    // The arena record is a copy: the layout it came from may be gone already.
    const bool selfOwned = (m_flags & kPaneSelfOwned) != 0;
    LayoutArena arena = m_ownerArena;
    const int32_t source = m_ownerFreeMode;
    this->~CPane();
    if (selfOwned)
        arena.Free(this, source);
}

void CPane::DropLayoutCount()
{
    if (m_layout != nullptr)
        m_layout->ReleaseDependent();
}

void CPane::ReleaseContents()
{
    if ((m_flags & kPaneSelfOwned) != 0) {
        void* block = (m_flags & kPaneDynamicStorage) == 0 ? m_children.Data() : nullptr;
        for (uint32_t i = 0; i < m_children.GetCount(); ++i) {
            CPane*& child = *m_children.At(i);
            if (child != nullptr) {
                child->m_parent = nullptr;
                child->ReleaseReference();
            }
            child = nullptr;
        }
        m_children.Release();
        for (uint32_t i = 0; i < m_tracks.GetCount(); ++i) {
            S_ANIMATION_TRACK& track = *m_tracks.At(i);
            if (track.curve != nullptr)
                track.curve->ReleaseReference();
            track.curve = nullptr;
        }
        m_tracks.Release();
        m_userProperty.Release();
        if (block != nullptr)
            m_storageRef.Free(block);
        m_storageRef.Release();
        DropLayoutCount();
    }
    m_name = nullptr;
    m_text = nullptr;
    m_nameHash = 0;
    m_rotation = Math::Vector4{};
    m_width = 0;
    m_height = 0;
    m_scaleX = 1.0f;
    m_scaleY = 1.0f;
    m_worldScaleX = 1.0f;
    m_worldScaleY = 1.0f;
    m_listNode = nullptr;
    m_parent = nullptr;
    m_layout = nullptr;
    m_worldMatrix = nullptr;
    m_localMatrix = nullptr;
    m_origin = kCentreMiddle;
    m_parentAnchor = kCentreMiddle;
    m_listIndex = -1;
    m_depthKey = 0.0f;
    m_nameLength = 0;
    m_kindCode = kPaneKindNone;
    m_effectiveAlpha = 255;
    m_materialCount = 0;
    m_translationFactor = Math::Vector4{1.0f, 1.0f, 1.0f, 0.0f};
    m_baseWidth = 1.0f;
    m_baseHeight = 1.0f;
}

bool CPane::PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder)
{
    unsigned char* extra = nullptr;
    return PrepareStorageWithExtra(childCount, trackCount, holder, 0, &extra);
}

bool CPane::PrepareStorageWithExtra(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder,
                                    uint64_t extraBytes, unsigned char** extra)
{
    *extra = nullptr;
    if ((m_flags & kPaneStoragePrepared) != 0)
        return false;
    if ((m_flags & kPaneDynamicStorage) != 0) {
        m_children.SetAllocator(holder);
        m_children.Reserve(childCount);
        m_tracks.SetAllocator(holder);
        m_tracks.Reserve(trackCount);
    } else {
        const uint64_t arrays = uint64_t{childCount} * kChildBytes + uint64_t{trackCount} * kTrackBytes;
        const uint64_t extraOffset = (arrays + 15) & ~uint64_t{15};
        const uint64_t bytes = extraBytes != 0 ? extraOffset + extraBytes : arrays;
        unsigned char* block = nullptr;
        if (bytes != 0) {
            m_storageRef.Set(holder);
            block = static_cast<unsigned char*>(m_storageRef.Reallocate(nullptr, bytes));
            if (block == nullptr) {
                m_storageRef.Release();
                return false;
            }
        }
        // The children's array starts the block: releasing the pane frees it from there.
        m_children.Attach(reinterpret_cast<CPane**>(block), childCount);
        m_tracks.Attach(block != nullptr ? reinterpret_cast<S_ANIMATION_TRACK*>(block + childCount * kChildBytes)
                                         : nullptr,
                        trackCount);
        if (extraBytes != 0)
            *extra = block + extraOffset;
    }
    m_flags |= kPaneStoragePrepared | kPaneStorageReady;
    return true;
}

bool CPane::IsSelfOrAncestor(const CPane* pane) const
{
    for (const CPane* walk = this; walk != nullptr; walk = walk->m_parent) {
        if (walk == pane)
            return true;
    }
    return false;
}

bool CPane::AddChild(CPane* child, bool keepWorld)
{
    // A cycle would make every tree walk recurse without end.
    if (child == nullptr || IsSelfOrAncestor(child))
        return false;
    // A child the storage cannot list would keep a count nobody drops.
    if (!m_children.Add(child))
        return false;
    if (keepWorld)
        KeepWorldFor(child);
    child->AddReference();
    child->m_parent = this;
    m_flags &= ~kPaneWorldValid;
    return true;
}

void CPane::RemoveChild(CPane* child)
{
    const uint32_t count = m_children.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        if (*m_children.At(i) != child)
            continue;
        for (uint32_t j = i + 1; j < count; ++j)
            *m_children.At(j - 1) = *m_children.At(j);
        m_children.RemoveLast(nullptr);
        child->m_parent = nullptr;
        child->ReleaseReference();
        return;
    }
}

CPane* CPane::GetChild(uint32_t index) const
{
    return index < m_children.GetCount() ? *m_children.At(index) : nullptr;
}

void CPane::SetLayout(CLayout* layout)
{
    if (layout != nullptr)
        layout->AddDependent();
    m_layout = layout;
}

bool CPane::HasLiveLayout() const
{
    return m_layout != nullptr && m_layout->GetReferenceCount() > 0;
}

CPane* CPane::GetNextPane() const
{
    if (m_layout == nullptr || m_listNode == nullptr)
        return nullptr;
    const prvt::ListNode* next = m_layout->GetPaneList().Next(m_listNode);
    return next != nullptr ? *prvt::S_SCL_LIST_EX<CPane*>::ValueOf(const_cast<prvt::ListNode*>(next)) : nullptr;
}

CPane* CPane::GetPreviousPane() const
{
    if (m_layout == nullptr || m_listNode == nullptr || m_layout->GetPaneList().First() == m_listNode)
        return nullptr;
    return *prvt::S_SCL_LIST_EX<CPane*>::ValueOf(m_listNode->previous);
}

void CPane::SetVisible(bool visible)
{
    SetFlags(kPaneHidden, !visible);
}

bool CPane::IsVisibleInTree() const
{
    for (const CPane* walk = this; walk != nullptr; walk = walk->m_parent) {
        if ((walk->m_flags & kPaneHidden) != 0)
            return false;
    }
    return true;
}

void CPane::SetFlag(uint32_t bit, bool on)
{
    SetFlags(1u << (bit & 31), on);
}

void CPane::SetFlags(uint32_t mask, bool on)
{
    if (on)
        m_flags |= mask;
    else
        m_flags &= ~mask;
}

bool CPane::HasName(const char* name) const
{
    if (name == nullptr || m_name == nullptr)
        return false;
    const size_t length = std::strlen(name);
    const size_t longer = length > m_nameLength ? length : m_nameLength;
    return std::strncmp(m_name, name, longer) == 0;
}

const char16_t* CPane::GetUserProperty() const
{
    return m_userProperty.GetCount() != 0 ? m_userProperty.Data() : nullptr;
}

bool CPane::SetUserProperty(const char16_t* text, CAllocatorHolder* holder)
{
    m_userProperty.Release();
    if (text == nullptr)
        return true;
    uint32_t length = 0;
    while (text[length] != 0)
        ++length;
    m_userProperty.SetAllocator(holder);
    m_userProperty.Reserve(length + 1);
    if (m_userProperty.GetCapacity() < length + 1)
        return false;
    for (uint32_t i = 0; i <= length; ++i)
        m_userProperty.Add(text[i]);
    return true;
}

bool CPane::DrawTree(CLayoutRenderer* context, bool flag)
{
    return Draw(context, flag);
}

bool CPane::Draw(CLayoutRenderer* /*context*/, bool /*flag*/)
{
    m_flags |= kPaneDrawn;
    return true;
}

uint32_t CPane::GetVertexColor(int32_t /*corner*/) const
{
    return 0;
}

void CPane::SetVertexColor(int32_t /*corner*/, uint32_t /*colour*/) {}

void CPane::SetVertexColorTree(int32_t corner, uint32_t colour)
{
    SetVertexColor(corner, colour);
    for (uint32_t i = 0; i < m_children.GetCount(); ++i)
        (*m_children.At(i))->SetVertexColorTree(corner, colour);
}

S_TEXCOORD* CPane::GetTexCoord(S_TEXCOORD* out, int32_t /*texture*/, int32_t /*vertex*/, int32_t /*material*/) const
{
    *out = S_TEXCOORD{};
    return out;
}

void CPane::SetTexCoord(int32_t /*texture*/, int32_t /*vertex*/, const S_TEXCOORD* /*value*/, int32_t /*material*/) {}

S_TEXCOORD CPane::GetTexCoordValue(int32_t texture, int32_t vertex, int32_t material) const
{
    S_TEXCOORD out;
    GetTexCoord(&out, texture, vertex, material);
    return out;
}

void CPane::SetTexCoordValue(int32_t texture, int32_t vertex, S_TEXCOORD value, int32_t material)
{
    SetTexCoord(texture, vertex, &value, material);
}

SShaderParameters* CPane::GetColorPairRecord(int32_t /*material*/)
{
    return nullptr;
}

SRenderState* CPane::GetAlphaRecord(int32_t /*material*/)
{
    return nullptr;
}

CTextureSlot* CPane::GetTextureSlot(int32_t /*textureMap*/, int32_t /*material*/)
{
    return nullptr;
}

uint32_t* CPane::GetColorSetRecord(int32_t /*material*/)
{
    return nullptr;
}

float* CPane::GetFloatPairRecord(int32_t /*material*/)
{
    return nullptr;
}

void* CPane::GetWindowRecord(int32_t /*material*/)
{
    return nullptr;
}

float* CPane::GetScalarRecord(int32_t /*material*/)
{
    return nullptr;
}

void* CPane::GetKindRecord(int32_t /*slot*/, int32_t /*material*/)
{
    return nullptr;
}

void* CPane::GetKindAccessor()
{
    return nullptr;
}

void CPane::SetTextureMapCount(int32_t /*count*/) {}

const Math::Matrix44* CPane::GetWorldMatrix() const
{
    return m_worldMatrix;
}

int32_t CPane::GetTextureMapCount(int32_t /*material*/) const
{
    return 0;
}

void CPane::SetText(const char16_t* /*text*/) {}

void CPane::OnColorChanged() {}

int32_t CPane::KindHook()
{
    return 0;
}

float* CPane::GetTextureTransform(int32_t /*index*/, int32_t /*material*/)
{
    return nullptr;
}

bool CPane::HasAnimationTarget(int32_t /*target*/, int32_t /*category*/) const
{
    return false;
}

void CPane::OnAddedToLayout() {}

bool CPane::DrawSelfThenChildren(CLayoutRenderer* context, bool flag)
{
    (void)Draw(context, false);
    const uint32_t count = GetChildCount();
    for (uint32_t i = 0; i < count; ++i) {
        CPane* child = GetChild(i);
        if (child != nullptr && !child->DrawTree(context, flag))
            return false;
    }
    return true;
}

bool CPane::BeginDraw()
{
    m_flags |= kPaneDrawn;
    if ((m_flags & kPaneKindUse) != 0)
        return true;
    // An alpha byte of 0 is the only one within the change threshold of 0.
    return (m_flags & kPaneStoragePrepared) != 0 && IsVisibleInTree() && m_effectiveAlpha != 0;
}

void SetPaneAlpha(CPane* pane, uint8_t alpha)
{
    if (pane == nullptr)
        return;
    if (SRenderState* state = pane->GetAlphaRecord(0))
        state->alpha = alpha;
}

}  // namespace qmgl::scl
