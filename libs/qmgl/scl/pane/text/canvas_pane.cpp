#include "qmgl/scl/pane/text/canvas_pane.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/scl/layout.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/resource/layout_texture_lookup.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/scl/resource/texture_part.h"

namespace qmgl::scl {

namespace {

// Byte 4 of the creation parameters: the direct-mode byte.
constexpr int32_t kDirectModeParam = 4;

}  // namespace

CCanvasPane::CCanvasPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage, void* textObject,
                         CTexture* texture, uint32_t chunkMaximum, bool directMode)
    : CTextPane(arena, block, ownStorage, textObject, texture, chunkMaximum),
      m_commandList(&m_commands),
      m_mask(nullptr)
{
    SetKindCode(kKind);
    SetTextDrawingKind(kKind);
    if (directMode)
        m_commandList.SetDirectPane(this);
}

CCanvasPane::~CCanvasPane()
{
    (void)m_commands.Release();
}

uint64_t CCanvasPane::GetBlockSize(const char* name, const char* userString)
{
    return GetKindBlockSize(sizeof(CCanvasPane), name, userString);
}

CCanvasPane* CCanvasPane::Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                                 int16_t height, bool ownStorage, CGraphicsDevice* device, uint32_t chunkMaximum,
                                 bool directMode)
{
    S_TEXT_PANE_PARTS parts;
    if (!AllocateParts(arena, sizeof(CCanvasPane), name, userString, width, height, device, &parts))
        return nullptr;
    auto* pane = new (parts.block.object)
        CCanvasPane(*arena, parts.block, ownStorage, parts.textObject, parts.texture, chunkMaximum, directMode);
    pane->FinishCreation(width, height);
    return pane;
}

CPane* CCanvasPane::CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                     const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    if (factory == nullptr)
        return nullptr;
    CLayoutSystem* system = factory->GetLayoutSystem();
    return Create(factory->GetArena(), name, userString, static_cast<int16_t>(params.GetWidth()),
                  static_cast<int16_t>(params.GetHeight()), ownStorage,
                  system != nullptr ? system->GetDevice() : nullptr,
                  system != nullptr ? system->GetTextChunkMaximum() : 0, params.bytes[kDirectModeParam] != 0);
}

void CCanvasPane::DuplicateParams(const CPane& source, S_PANE_CREATE_PARAMS* params)
{
    params->bytes[kDirectModeParam] = static_cast<const CCanvasPane&>(source).IsDirectMode() ? 1 : 0;
}

bool CCanvasPane::PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder)
{
    if (!CTextPane::PrepareStorage(childCount, trackCount, holder))
        return false;
    (void)m_commands.SetAllocator(holder);
    m_commands.Reserve(kReservedCommands);
    return m_commands.GetCapacity() >= kReservedCommands;
}

// ---- writing ----

void CCanvasPane::ConvertPoint(float x, float y, float out[2]) const
{
    if (IsDirectMode()) {
        out[0] = x;
        out[1] = y;
        return;
    }
    const float width = static_cast<float>(GetWidth());
    const float height = static_cast<float>(GetHeight());
    float px = x - std::trunc(width * 0.5f);
    float py = std::trunc(height * 0.5f) - y;
    const uint8_t horizontal = static_cast<uint8_t>(GetOrigin() >> 4);
    const uint8_t vertical = static_cast<uint8_t>(GetOrigin() & 0x0F);
    if (horizontal == 0)
        px += width * 0.5f;
    else if (horizontal == 2)
        px -= width * 0.5f;
    if (vertical == 0)
        py -= height * 0.5f;
    else if (vertical == 2)
        py += height * 0.5f;
    out[0] = px;
    out[1] = py;
}

void CCanvasPane::RectCorners(const float rect[4], float out[4][2]) const
{
    if (IsDirectMode()) {
        const float corners[4][2] = {{rect[0], rect[1]}, {rect[2], rect[1]}, {rect[0], rect[3]}, {rect[2], rect[3]}};
        std::memcpy(out, corners, sizeof(corners));
        return;
    }
    float origin[2];
    ConvertPoint(rect[0], rect[1], origin);
    const float w = std::fabs(rect[2] - rect[0]);
    const float h = std::fabs(rect[3] - rect[1]);
    const float corners[4][2] = {
        {origin[0], origin[1]}, {origin[0] + w, origin[1]}, {origin[0], origin[1] - h}, {origin[0] + w, origin[1] - h}};
    std::memcpy(out, corners, sizeof(corners));
}

void CCanvasPane::Queue(const S_DRAW_COMMAND& command)
{
    // A queue that cannot grow drops the command: the canvas draws less.
    (void)m_commands.Push(command);
}

void CCanvasPane::QueueQuad(int32_t type, const float corners[4][2], const float texCoords[4][2],
                            const uint32_t colours[4], float z)
{
    if (corners == nullptr || texCoords == nullptr || colours == nullptr)
        return;
    S_DRAW_COMMAND command{};
    command.type = type;
    for (int32_t corner = 0; corner < kQuadCorners; ++corner) {
        ConvertPoint(corners[corner][0], corners[corner][1], command.quad.positions[corner]);
        command.quad.texCoords[corner][0] = texCoords[corner][0];
        command.quad.texCoords[corner][1] = texCoords[corner][1];
        command.quad.colours[corner] = colours[corner];
    }
    command.quad.z = z;
    Queue(command);
}

void CCanvasPane::AddQuad(const float corners[4][2], const float texCoords[4][2], const uint32_t colours[4], float z)
{
    QueueQuad(kDrawCommandQuad, corners, texCoords, colours, z);
}

namespace {

void RectTexCoords(const float uvRect[4], float out[4][2])
{
    const float pairs[4][2] = {
        {uvRect[0], uvRect[1]}, {uvRect[2], uvRect[1]}, {uvRect[0], uvRect[3]}, {uvRect[2], uvRect[3]}};
    std::memcpy(out, pairs, sizeof(pairs));
}

}  // namespace

void CCanvasPane::AddQuadRect(const float rect[4], const float uvRect[4], uint32_t colour, float z)
{
    if (rect == nullptr || uvRect == nullptr)
        return;
    S_DRAW_COMMAND command{};
    command.type = kDrawCommandQuad;
    RectCorners(rect, command.quad.positions);
    RectTexCoords(uvRect, command.quad.texCoords);
    for (uint32_t& c : command.quad.colours)
        c = colour;
    command.quad.z = z;
    Queue(command);
}

void CCanvasPane::AddLine(float x0, float y0, float x1, float y1, uint32_t colour, float z)
{
    S_DRAW_COMMAND command{};
    command.type = kDrawCommandLine;
    ConvertPoint(x0, y0, command.line.from);
    ConvertPoint(x1, y1, command.line.to);
    command.line.colour = colour;
    command.line.z = z;
    Queue(command);
}

void CCanvasPane::AddMask(const float corners[4][2], const float texCoords[4][2], int32_t sense)
{
    // The sense travels in the first byte of the first colour.
    const uint32_t colours[4] = {static_cast<uint32_t>(sense) & 0xFF, 0, 0, 0};
    QueueQuad(kDrawCommandMaskQuad, corners, texCoords, colours, 0.0f);
}

void CCanvasPane::AddMaskRect(const float rect[4], const float uvRect[4], int32_t sense)
{
    if (rect == nullptr || uvRect == nullptr)
        return;
    S_DRAW_COMMAND command{};
    command.type = kDrawCommandMaskQuad;
    RectCorners(rect, command.quad.positions);
    RectTexCoords(uvRect, command.quad.texCoords);
    command.quad.colours[0] = static_cast<uint32_t>(sense) & 0xFF;
    Queue(command);
}

void CCanvasPane::SetTexture(const S_RESOURCE_VALUE* texture)
{
    if (texture == m_lastTexture)
        return;
    S_DRAW_COMMAND command{};
    command.type = kDrawCommandTexture;
    command.texture = {texture, nullptr};
    Queue(command);
    m_lastTexture = texture;
}

void CCanvasPane::SetBlend(uint32_t blendWord)
{
    S_DRAW_COMMAND command{};
    command.type = kDrawCommandBlend;
    command.blendWord = blendWord;
    Queue(command);
}

void CCanvasPane::SetAlphaTest(uint8_t function, uint8_t reference)
{
    S_DRAW_COMMAND command{};
    command.type = kDrawCommandAlphaTest;
    command.alphaTest.function = function;
    command.alphaTest.reference = reference;
    Queue(command);
}

// ---- drawing ----

bool CCanvasPane::ResolveTexture(S_DRAW_TEXTURE_REF* texture, bool* found, float texCoords[4][2]) const
{
    *texture = S_DRAW_TEXTURE_REF{};
    *found = false;
    const CLayout* layout = GetLayout();
    if (m_currentTexture == nullptr || layout == nullptr || layout->GetResourceCount() == 0)
        return true;
    CTextureObject* object = LookUpLayoutTexture(layout, m_currentTexture);
    if (object == nullptr)
        return false;
    texture->texture = object;
    texture->handle = m_currentTexture;
    *found = true;
    MapAtlasCorners(m_currentTexture, texCoords);
    return true;
}

bool CCanvasPane::DrawCommands(CLayoutRenderer* context)
{
    bool result = true;
    const uint32_t count = m_commands.GetCount();
    for (uint32_t index = 0; index < count; ++index) {
        const S_DRAW_COMMAND& command = *m_commands.At(index);
        IQuadGeometry* job = nullptr;
        IDrawItem* node = nullptr;
        switch (command.type) {
        case kDrawCommandBlend:
            m_state.blendWord = command.blendWord;
            continue;
        case kDrawCommandAlphaTest:
            m_state.alphaFunction = command.alphaTest.function;
            m_state.alphaReference = command.alphaTest.reference;
            continue;
        case kDrawCommandTexture:
            m_currentTexture = static_cast<const S_RESOURCE_VALUE*>(command.texture.value);
            continue;
        case kDrawCommandLine:
            m_lineJob.Set(Math::Vector4{command.line.from[0], command.line.from[1], command.line.z, 1.0f},
                          Math::Vector4{command.line.to[0], command.line.to[1], command.line.z, 1.0f},
                          command.line.colour);
            m_lineNode.SetState(m_state);
            job = &m_lineJob;
            node = &m_lineNode;
            break;
        case kDrawCommandQuad:
        case kDrawCommandMaskQuad: {
            float texCoords[4][2];
            std::memcpy(texCoords, command.quad.texCoords, sizeof(texCoords));
            S_DRAW_TEXTURE_REF texture{};
            bool found = false;
            if (!ResolveTexture(&texture, &found, texCoords))
                result = false;
            const float(*p)[2] = command.quad.positions;
            if (command.type == kDrawCommandMaskQuad) {
                const float width = std::fabs(p[1][0] - p[0][0]);
                const float height = std::fabs(p[1][1] - p[3][1]);
                m_mask.SetTranslation(p[0][0] + width * 0.5f, p[0][1] - height * 0.5f, 0.0f);
                m_mask.SetSize(static_cast<int16_t>(width), static_cast<int16_t>(height));
                m_mask.SetTexture(found ? texture.texture : nullptr);
                m_mask.SetMaskSense(static_cast<int32_t>(command.quad.colours[0] & 0xFF));
                S_TEXCOORD corners[kQuadCorners];
                for (int32_t corner = 0; corner < kQuadCorners; ++corner)
                    corners[corner] = S_TEXCOORD{texCoords[corner][0], texCoords[corner][1]};
                m_mask.SetTexCoords(corners);
                m_mask.UpdateMatrix();
                m_maskUsed = true;
                if (!m_mask.Submit(context))
                    result = false;
                continue;
            }
            S_LAYOUT_VERTEX* vertices = m_quadJob.Vertices();
            for (int32_t corner = 0; corner < kQuadCorners; ++corner) {
                vertices[corner] = S_LAYOUT_VERTEX{};
                vertices[corner].x = p[corner][0];
                vertices[corner].y = p[corner][1];
                vertices[corner].z = command.quad.z;
                vertices[corner].uv[0] = S_TEXCOORD{texCoords[corner][0], texCoords[corner][1]};
                vertices[corner].colour = command.quad.colours[corner];
            }
            m_quadNode.SetTexture(texture, found);
            m_quadNode.SetMaskId(m_maskUsed ? m_mask.GetMaskId() : -1);
            m_quadNode.SetState(m_state);
            job = &m_quadJob;
            node = &m_quadNode;
            break;
        }
        default:
            continue;  // unknown types are skipped
        }
        if (!context->AddQuad(job, node, true, nullptr))
            result = false;
    }
    return result;
}

void CCanvasPane::ResetState()
{
    m_commands.Clear();
    m_currentTexture = nullptr;
    m_lastTexture = nullptr;
    m_state = S_CANVAS_RENDER_STATE{};
    m_maskUsed = false;
}

bool CCanvasPane::Draw(CLayoutRenderer* context, bool flag)
{
    bool result = true;
    // CTextPane::Draw repeats the test; its text and flip follow in any case.
    const bool draws = BeginDraw();
    if (draws && context == nullptr) {
        result = false;
    } else if (draws && IsDirectMode()) {
        if (!m_commands.IsEmpty())
            result = context->AddQuad(nullptr, &m_commandList, true, nullptr);
    } else if (draws) {
        result = DrawCommands(context);
    }
    const bool text = CTextPane::Draw(context, flag);
    ResetState();
    return text && result;
}

}  // namespace qmgl::scl
