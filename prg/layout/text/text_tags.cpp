#include "layout/text/text_tags.h"

#include <algorithm>
#include <cstring>

#include "layout/text/button_icons.h"
#include "layout/layout_system.h"
#include "layout/message/msg_manager.h"
#include "layout/text/text_sequences.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/text/text_renderer.h"
#include "qmgl/scl/text/text_writer.h"
#include "system/milestone_report.h"

namespace Layout {
namespace {

constexpr uint32_t kTextTagColours[kTextTagColourCount] = {
    0xFFFFFFFF, 0xFF000000, 0xFF808080, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF00006E,
    0xFF001E00, 0xFF001464, 0xFF50A05A, 0xFFCD9173, 0xFF5A3C28, 0xFF417DE6, 0xFF234169,
    0xFF417DE6, 0xFF234169, 0xFF017DD2, 0xFF145F78, 0xFF142D9B, 0xFF142D9B,
};

// Icons are drawn whole from their own texture, white times the texture.
constexpr uint32_t kIconTexturedProgram = 3;
constexpr float kIconTextureCorners[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr uint32_t kIconWhite = 0x00FFFFFFu;
constexpr float kIconFullAlpha = 255.0f;

}  // namespace

uint32_t GetTextTagColour(int32_t index)
{
    return index >= 0 && index < kTextTagColourCount ? kTextTagColours[index] : 0;
}

int64_t ReadTagArgument(const char16_t* argument)
{
    return argument != nullptr ? ReadDecimal(argument, INT32_MAX) : 0;
}

void HandleTextTag(LayoutSystem* system, qmgl::scl::CTextWriter* writer, uint8_t kind, const char16_t* argument)
{
    switch (kind) {
    case kTextTagNumber:
        Message::MsgManager::GetInstance()->SetEntryIndex(
            static_cast<int32_t>(static_cast<uint16_t>(ReadTagArgument(argument))));
        break;
    case kTextTagColour: {
        if (writer == nullptr || argument == nullptr || *argument == 0)
            break;
        const int64_t index = ReadTagArgument(argument);
        if (index >= 0 && index < kTextTagColourCount)
            writer->SetColor(kTextTagColours[index]);
        break;
    }
    case kTextTagButtonIcon:
        PutButtonIcon(system, writer, argument);
        break;
    default:
        // Kind 16 included: the writer has no handler of its own for it.
        break;
    }
}

bool PutButtonIcon(LayoutSystem* system, qmgl::scl::CTextWriter* writer, const char16_t* argument)
{
    if (system == nullptr || writer == nullptr)
        return false;
    const int64_t value = ReadTagArgument(argument);
    if (value < 0)
        return false;
    // The final index is checked, not just the number: a translated code
    // may lie past the table.
    const int32_t index = ResolveButtonIconImage(static_cast<int32_t>(value));
    qmgl::CTexture* image = index >= 0 && index < kButtonImageCount ? system->GetButtonImage(index) : nullptr;
    if (image == nullptr)
        return false;
    const qmgl::scl::CTextLayoutEngine& engine = writer->GetEngine();
    ButtonIconRecord record{};
    record.image = image;
    record.scaleX = engine.GetParameters().scaleX;
    record.scaleY = engine.GetParameters().scaleY;
    record.width = static_cast<int16_t>(static_cast<float>(image->Record().width) * record.scaleX);
    record.height = static_cast<int16_t>(static_cast<float>(image->Record().height) * record.scaleY);
    record.raise = GetButtonIconRaise(record.height, engine.GetLineHeight());
    if (!writer->SetObjectBytes(&record, static_cast<int32_t>(sizeof(record))))
        return false;
    const int16_t size[2] = {record.width, record.height};
    const bool placed = writer->PutBox(reinterpret_cast<uint64_t>(&DrawButtonIcon), size, 0, false);
    if (placed)
        System::ReportMilestone("text: button %d placed as button image %d, %dx%d", static_cast<int>(value),
                                static_cast<int>(index), static_cast<int>(record.width),
                                static_cast<int>(record.height));
    return placed;
}

ButtonIconQuad GetButtonIconQuad(const ButtonIconRecord& record, const float* pen)
{
    return ButtonIconQuad{pen[0], pen[1] - static_cast<float>(record.raise), static_cast<float>(record.width),
                          static_cast<float>(record.height)};
}

void DrawButtonIcon(qmgl::CGraphicsDevice* device, uint64_t user, const float* position, const int32_t* /*box*/,
                    const uint8_t* flags)
{
    if (device == nullptr || user == 0 || position == nullptr)
        return;
    ButtonIconRecord record;
    std::memcpy(&record, reinterpret_cast<const void*>(user), sizeof(record));
    if (record.image == nullptr)
        return;
    const ButtonIconQuad quad = GetButtonIconQuad(record, position);
    const float rect[4] = {quad.x, quad.y, quad.x + quad.width, quad.y + quad.height};
    // The icon fades with its text, as the glyphs do.
    const float opacity = flags != nullptr ? qmgl::scl::GetInlineObjectOpacity(flags) : 1.0f;
    const float alpha = std::clamp(opacity, 0.0f, 1.0f) * kIconFullAlpha;
    const uint32_t colour = (static_cast<uint32_t>(alpha) << 24) | kIconWhite;
    device->Set2DPixelShader(kIconTexturedProgram, nullptr);
    device->SetPixelTexture(0, &record.image->Record());
    device->DrawQuad(rect, kIconTextureCorners, colour, 0.0f);
}

}  // namespace Layout
