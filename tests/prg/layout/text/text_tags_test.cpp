// The layout system's text tags: the message number, the colour table, the
// pass-through kind, button icons that place nothing for numbers that are
// out of range or have no image, and placed icons drawn by the text
// renderer as textured quads.
#include "layout/text/text_tags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "system/singleton_ptr.h"
#include "layout/layout_system.h"
#include "layout/message/msg_manager.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/text/text_renderer_rig.h"
#include "qmgl/scl/text/text_writer.h"
#include "support/device/display_list_decoder.h"

namespace {

class RecordingWriter final : public qmgl::scl::CTextWriter {
public:
    bool SetColor(uint32_t colour) override
    {
        colours.push_back(colour);
        return true;
    }
    bool PutBox(uint64_t, const int16_t*, int32_t, bool) override
    {
        ++boxes;
        return true;
    }
    std::vector<uint32_t> colours;
    int boxes = 0;
};

class TextTagsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    }
    RecordingWriter writer;
};

TEST_F(TextTagsTest, ColourTagsPickFromTheTableAndIgnoreOtherIndices)
{
    Layout::HandleTextTag(nullptr, &writer, Layout::kTextTagColour, u"3");
    Layout::HandleTextTag(nullptr, &writer, Layout::kTextTagColour, u"20");
    Layout::HandleTextTag(nullptr, &writer, Layout::kTextTagColour, u"-1");
    Layout::HandleTextTag(nullptr, &writer, Layout::kTextTagColour, u"");
    Layout::HandleTextTag(nullptr, &writer, Layout::kTextTagColour, u"19");
    EXPECT_EQ(writer.colours, (std::vector<uint32_t>{0xFF0000FF, 0xFF142D9B}));
}

TEST_F(TextTagsTest, NumberTagsSetTheMessageEntryIndex)
{
    Layout::HandleTextTag(nullptr, &writer, Layout::kTextTagNumber, u"4012");
    EXPECT_EQ(Message::MsgManager::GetInstance()->GetEntryIndex(), 4012);
    Layout::HandleTextTag(nullptr, &writer, Layout::kTextTagPassThrough, u"7");
    Layout::HandleTextTag(nullptr, &writer, 99, u"7");
    EXPECT_EQ(Message::MsgManager::GetInstance()->GetEntryIndex(), 4012) << "other kinds change nothing";
    EXPECT_TRUE(writer.colours.empty());
    EXPECT_EQ(writer.boxes, 0);
}

// Arguments are read in 64-bit arithmetic and saturated: no number wraps
// round into a valid button.
TEST_F(TextTagsTest, ArgumentsSaturateAndOutOfRangeIconsPlaceNothing)
{
    EXPECT_EQ(Layout::ReadTagArgument(u"99999999999"), INT32_MAX);
    EXPECT_EQ(Layout::ReadTagArgument(u"4294967336"), INT32_MAX) << "would wrap to 40 in 32 bits";
    EXPECT_LT(Layout::ReadTagArgument(u"-5"), 0);
    EXPECT_EQ(Layout::ReadTagArgument(nullptr), 0);
    Layout::LayoutSystem::Create(nullptr);
    Layout::LayoutSystem* system = Layout::LayoutSystem::GetInstance();
    for (const char16_t* argument : {u"99999999999", u"4294967336", u"-5", u"238", u"40"})
        EXPECT_FALSE(Layout::PutButtonIcon(system, &writer, argument)) << "no image is bound";
    EXPECT_EQ(writer.boxes, 0);
    Layout::LayoutSystem::DestroyInstance();
}

TEST(ButtonIconQuadTest, TheQuadIsRaisedAboveThePen)
{
    Layout::ButtonIconRecord record{};
    record.width = 30;
    record.height = 40;
    record.raise = 8;
    const float pen[2] = {100.0f, 50.0f};
    const Layout::ButtonIconQuad quad = Layout::GetButtonIconQuad(record, pen);
    EXPECT_EQ(quad.x, 100.0f);
    EXPECT_EQ(quad.y, 42.0f);
    EXPECT_EQ(quad.width, 30.0f);
    EXPECT_EQ(quad.height, 40.0f);
}

// "ab", an icon placed as the text job places it (its record as the
// object's bytes, DrawButtonIcon as its callback), then "c", drawn as a
// text pane at (10, 20) with the given opacity.
struct ButtonIconDrawRig : texttest::RendererRig {
    static constexpr int16_t kIconWidth = 30;
    static constexpr int16_t kIconHeight = 20;
    static constexpr int16_t kIconRaise = 4;

    ButtonIconDrawRig()
    {
        icon = rig.device->CreateTexture2D(32, 24, 1, 1, 1);
        EXPECT_NE(icon, nullptr);
    }
    ~ButtonIconDrawRig() { icon->ReleaseReference(); }

    std::vector<testsupport::DecodedCommand> Draw(qmgl::CTexture* image, float opacity)
    {
        Layout::ButtonIconRecord record{};
        record.image = image;
        record.scaleX = record.scaleY = 1.0f;
        record.width = kIconWidth;
        record.height = kIconHeight;
        record.raise = kIconRaise;
        std::memcpy(bytes, &record, sizeof record);
        commands.clear();
        Chars(u"ab");
        qmgl::scl::S_TEXT_COMMAND object = qmgl::scl::MakeTextCommand(qmgl::scl::kTextObjectBytes);
        object.bytes.offset = 0;
        object.bytes.count = static_cast<int32_t>(sizeof record);
        Add(object);
        qmgl::scl::S_TEXT_COMMAND box = qmgl::scl::MakeTextCommand(qmgl::scl::kTextInlineObject);
        box.box.callback = reinterpret_cast<uint64_t>(&Layout::DrawButtonIcon);
        box.box.width = kIconWidth;
        box.box.height = kIconHeight;
        Add(box);
        Chars(u"c");
        EXPECT_TRUE(renderer->BeginGlyphRequests(atlas));
        EXPECT_TRUE(renderer->RequestGlyphs(&style, commands.data(), static_cast<int32_t>(commands.size())));
        renderer->EndGlyphRequests();
        qmgl::scl::S_TEXT_SOURCE text;
        text.commands = commands.data();
        text.count = static_cast<int32_t>(commands.size());
        text.bytes = bytes;
        text.byteCount = static_cast<int32_t>(sizeof record);
        const uint32_t* from = rig.device->GetWritePosition();
        EXPECT_TRUE(renderer->DrawTextPane(7, atlas, &style, text, 200, 40, 10, 20, 1.0f, 1.0f, 0, opacity, 1, 1.0f));
        return testsupport::DecodeDisplayList(from, rig.device->GetWritePosition());
    }

    qmgl::CTexture* icon = nullptr;
    uint8_t bytes[sizeof(Layout::ButtonIconRecord)] = {};
};

float WordFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

TEST(ButtonIconDrawTest, APlacedIconIsDrawnAfterTheGlyphsAsAQuadOfItsTexture)
{
    struct Case {
        const char* name;
        bool image;
        float opacity;
        uint32_t colour;  // of the icon's quad
    } cases[] = {
        {"opaque", true, 1.0f, 0xFFFFFFFFu},
        {"half faded with its text", true, 0.5f, 0x7FFFFFFFu},
        {"no image: nothing", false, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonIconDrawRig r;
        const auto commands = r.Draw(c.image ? r.icon : nullptr, c.opacity);
        size_t lastGlyph = 0;
        size_t glyphs = 0;
        std::vector<size_t> quads;
        for (size_t i = 0; i < commands.size(); ++i) {
            if (commands[i].opcode == qmgl::DL_QUAD_GOURAUD) {
                lastGlyph = i;
                ++glyphs;
            } else if (commands[i].opcode == qmgl::DL_QUAD) {
                quads.push_back(i);
            }
        }
        EXPECT_EQ(glyphs, 3u) << "a, b and c";
        if (!c.image) {
            EXPECT_TRUE(quads.empty());
            continue;
        }
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_GT(quads[0], lastGlyph) << "inline objects follow the main pass";
        const testsupport::DecodedCommand& quad = commands[quads[0]];
        ASSERT_EQ(quad.payload.size(), 10u);
        // At the pen the renderer recorded for the object, raised by 4.
        const qmgl::scl::S_TEXT_INLINE_OBJECT& placed = *r.renderer->GetInlineObjects().At(0);
        const float expected[8] = {placed.x,      placed.y - 4.0f, placed.x + 30.0f, placed.y + 16.0f,
                                   0.0f,          0.0f,            1.0f,             1.0f};
        for (int n = 0; n < 8; ++n)
            EXPECT_EQ(WordFloat(quad.payload[n]), expected[n]) << "word " << n;
        EXPECT_GT(placed.x, 10.0f) << "after a and b";
        EXPECT_EQ(quad.payload[8], c.colour);
        // The texture at pixel slot 0 when the quad is drawn is the icon's.
        uint64_t view = 0;
        for (size_t i = 0; i < quads[0]; ++i) {
            const testsupport::DecodedCommand& bind = commands[i];
            if (bind.opcode == qmgl::DL_SET_TEXTURE && bind.stage == 4 && bind.slot == 0 && bind.payload.size() == 4)
                view = bind.payload[2] | uint64_t{bind.payload[3]} << 32;
        }
        EXPECT_EQ(view, reinterpret_cast<uint64_t>(qmgl::SelectedShaderView(r.icon->Record())));
    }
}

}  // namespace
