// The text box's quad item: what it reads from the pane and from the text
// box, the quad kind only on a kind-2 pane, the style answers, and a
// snapshot that answers as the item did, keeps at least one glyph quad and
// four glyph bytes, copies the string, survives the pane and makes no
// further snapshot.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "../pane_test_kind.h"
#include "qmgl/scl/draw/scl_aliases.h"
#include "qmgl/scl/draw/text_box_draw_item.h"
#include "../recording_renderer.h"

namespace {

using namespace qmgl::scl;
using scltest::ExpectSameAnswers;

int g_textures[3];

// A text box as its item sees it.
class TextBoxDrawItemFakeTextBox final : public ITextBoxItemSource {
public:
    TextBoxDrawItemFakeTextBox()
    {
        STextStyle::Init(&style);
        quads.resize(2 * ITextQuadDrawItem::kGlyphQuadSize);
        for (size_t i = 0; i < quads.size(); ++i)
            quads[i] = static_cast<uint8_t>(i + 1);
        bytes = {9, 8, 7, 6, 5, 4};
    }

    const void* GetRenderTexture(uint32_t index) const override
    {
        return index < 3 && targets ? &g_textures[index] : nullptr;
    }
    bool HasExternalTexture() const override { return external; }
    const STextStyle* GetDrawStyle() const override { return &style; }
    const char16_t* GetCurrentText() const override { return text.empty() ? nullptr : text.c_str(); }
    bool HasScroller() const override { return scroller; }
    bool IsScrollerMoving() const override { return moving; }
    bool IsScrolledOutside() const override { return outside; }
    void GetScrollOffset(float out[2]) const override
    {
        out[0] = 12.0f;
        out[1] = -3.0f;
    }
    void GetTextureRegion(uint32_t index, S_TEXT_TEXTURE_REGION* out) const override
    {
        out->words[0] = 100 + index;
        out->words[1] = 200 + index;
    }
    S_GLYPH_BUFFER GetGlyphBuffer() const override
    {
        if (!glyphs)
            return S_GLYPH_BUFFER{};
        return {quads.data(), static_cast<uint32_t>(quads.size() / ITextQuadDrawItem::kGlyphQuadSize),
                bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size())};
    }
    void GetPartLayout(float out[4]) const override
    {
        out[0] = 1.5f;
        out[1] = 2.0f;
        out[2] = 0.5f;
        out[3] = 4.0f;
    }

    STextStyle style{};
    std::u16string text = u"Hi ^0A";
    std::vector<uint8_t> quads;
    std::vector<uint8_t> bytes;
    bool targets = true;
    bool external = false;
    bool scroller = true;
    bool moving = true;
    bool outside = true;
    bool glyphs = true;
};

struct TextBoxRig {
    TextBoxRig()
    {
        pane = rig.Pane("box");
        pane->SetTestKindCode(CTextBoxItem::kTextBoxKind);
        pane->SetSize(128, 32);
        pane->SetTranslation(3.0f, 4.0f, 0.0f);
        pane->SetMaskWord(0x3);
        pane->SetMaskId(6);
        pane->SetFlags(kPaneTextBoxGlyphs, true);
        pane->GetAlphaRecord(0)->alpha = 200;
        pane->UpdateMatrixTree(nullptr, false);
        pane->UpdateTree(nullptr, 0.0f);
        box.style.shadowOn = 1;
        box.style.outlineOn = 1;
        box.style.writerValues[2] = 7;
    }
    ~TextBoxRig()
    {
        if (pane != nullptr)
            pane->ReleaseReference();
    }

    scltest::PaneRig rig;
    scltest::TestPane* pane = nullptr;
    TextBoxDrawItemFakeTextBox box;
};

// Every text answer of `copy` equals that of `live`.
void ExpectSameTextAnswers(const ITextQuadDrawItem& live, const ITextQuadDrawItem& copy)
{
    ExpectSameAnswers(live, copy);
    EXPECT_EQ(live.GetMainTexture(), copy.GetMainTexture());
    EXPECT_EQ(live.GetFirstPartTexture(), copy.GetFirstPartTexture());
    EXPECT_EQ(live.GetSecondPartTexture(), copy.GetSecondPartTexture());
    EXPECT_EQ(live.DrawsFromTextTarget(), copy.DrawsFromTextTarget());
    EXPECT_EQ(live.HasExternalTexture(), copy.HasExternalTexture());
    EXPECT_EQ(live.GetStyleSwitch(), copy.GetStyleSwitch());
    EXPECT_EQ(live.GetStyleMode(), copy.GetStyleMode());
    S_TEXT_STYLE a{};
    S_TEXT_STYLE b{};
    live.GetTextStyle(&a);
    copy.GetTextStyle(&b);
    EXPECT_EQ(0, std::memcmp(a.writerValues, b.writerValues, 4));
    EXPECT_EQ(a.alignment, b.alignment);
    EXPECT_EQ(a.outlineWidth, b.outlineWidth);
    EXPECT_EQ(a.shadowOn, b.shadowOn);
    EXPECT_EQ(std::u16string(a.text != nullptr ? a.text : u""), std::u16string(b.text != nullptr ? b.text : u""));
    for (uint32_t i = 0; i < 4; ++i) {
        S_TEXT_TEXTURE_REGION ra{};
        S_TEXT_TEXTURE_REGION rb{};
        live.GetTextureRegion(i, &ra);
        copy.GetTextureRegion(i, &rb);
        EXPECT_EQ(0, std::memcmp(&ra, &rb, sizeof(ra))) << i;
    }
    float la[4] = {};
    float lb[4] = {};
    live.GetPartLayout(la);
    copy.GetPartLayout(lb);
    EXPECT_EQ(0, std::memcmp(la, lb, sizeof(la)));
    EXPECT_EQ(live.HasGlyphs(), copy.HasGlyphs());
    EXPECT_EQ(live.IsScrolledOutside(), copy.IsScrolledOutside());
    float sa[2] = {};
    float sb[2] = {};
    live.GetScrollOffset(sa);
    copy.GetScrollOffset(sb);
    EXPECT_EQ(sa[0], sb[0]);
    EXPECT_EQ(sa[1], sb[1]);
    EXPECT_EQ(live.GetGlyphQuadCount(), copy.GetGlyphQuadCount());
    EXPECT_EQ(live.GetGlyphByteCount(), copy.GetGlyphByteCount());
    if (live.GetGlyphQuadCount() != 0) {
        EXPECT_EQ(0, std::memcmp(live.GetGlyphQuads(), copy.GetGlyphQuads(),
                                 uint64_t{live.GetGlyphQuadCount()} * ITextQuadDrawItem::kGlyphQuadSize));
    }
    if (live.GetGlyphByteCount() != 0) {
        EXPECT_EQ(0, std::memcmp(live.GetGlyphBytes(), copy.GetGlyphBytes(), live.GetGlyphByteCount()));
    }
    int32_t pa[2] = {};
    int32_t pb[2] = {};
    live.GetPaneSize(pa);
    copy.GetPaneSize(pb);
    EXPECT_EQ(pa[0], pb[0]);
    EXPECT_EQ(pa[1], pb[1]);
}

TEST(TextBoxDrawItem, AnswersFromThePaneAndTheTextBox)
{
    TextBoxRig r;
    CTextBoxItem item(r.pane, &r.box);
    EXPECT_TRUE(item.HasTextures());
    EXPECT_EQ(kDrawKindQuad, item.GetDrawKind());
    EXPECT_EQ(&item, item.AsQuad());
    EXPECT_EQ(kQuadText, item.GetQuadKind());
    EXPECT_TRUE(item.IsMasked());
    EXPECT_EQ(6, item.GetMaskNumber());
    EXPECT_FLOAT_EQ(200.0f / 255.0f, item.GetAlphaScale());
    EXPECT_EQ(3.0f, item.GetWorldMatrix()->r[3].x);
    EXPECT_EQ(1u, item.GetTextureCount());
    float scale[2] = {};
    item.GetTextureScale(scale);
    EXPECT_EQ(1.0f, scale[0]);
    EXPECT_EQ(1.0f, scale[1]);
    EXPECT_EQ(&g_textures[0], item.GetTextTexture0());
    EXPECT_EQ(&g_textures[1], item.GetTextTexture1());
    EXPECT_EQ(&g_textures[2], item.GetTextTexture2());
    EXPECT_TRUE(item.IsTextFlagSet());
    EXPECT_TRUE(item.HasGlyphs());
    EXPECT_TRUE(item.GetStyleSwitch());
    EXPECT_EQ(2, item.GetStyleMode());
    EXPECT_EQ(2u, item.GetGlyphQuadCount());
    EXPECT_EQ(6u, item.GetGlyphByteCount());
    int32_t size[2] = {};
    item.GetPaneSize(size);
    EXPECT_EQ(128, size[0]);
    EXPECT_EQ(32, size[1]);

    S_TEXT_STYLE style{};
    item.GetTextStyle(&style);
    EXPECT_EQ(std::u16string(u"Hi ^0A"), std::u16string(style.text));
    EXPECT_EQ(7, style.writerValues[2]) << "a moving scroller keeps the writer values";
    r.box.moving = false;
    item.GetTextStyle(&style);
    EXPECT_EQ(0, style.writerValues[2]);

    float offset[2] = {};
    item.GetScrollOffset(offset);
    EXPECT_EQ(12.0f, offset[0]);
    r.box.outside = false;
    EXPECT_FALSE(item.IsScrolledOutside());
    item.GetScrollOffset(offset);
    EXPECT_EQ(0.0f, offset[0]);
    EXPECT_EQ(0.0f, offset[1]);

    // The number goes to the pane.
    item.SetMaskId(11);
    EXPECT_EQ(11, r.pane->GetMaskId());
}

TEST(TextBoxDrawItem, StyleAnswersFollowTheGlyphFlagAndTheStyle)
{
    struct Case {
        const char* name;
        bool flag;
        uint8_t shadow;
        uint8_t outline;
        bool styleSwitch;
        int32_t mode;
    };
    const Case cases[] = {
        {"flag clear", false, 1, 1, false, 0},
        {"no outline", true, 1, 0, true, 0},
        {"outline only", true, 0, 1, false, 1},
        {"outline and shadow", true, 1, 1, true, 2},
    };
    TextBoxRig r;
    CTextBoxItem item(r.pane, &r.box);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.pane->SetFlags(kPaneTextBoxGlyphs, c.flag);
        r.box.style.shadowOn = c.shadow;
        r.box.style.outlineOn = c.outline;
        EXPECT_EQ(c.styleSwitch, item.GetStyleSwitch());
        EXPECT_EQ(c.mode, item.GetStyleMode());
        EXPECT_EQ(c.flag, item.HasGlyphs());
    }
}

TEST(TextBoxDrawItem, OnlyAKindTwoPaneDrawsAsText)
{
    TextBoxRig r;
    CTextBoxItem item(r.pane, &r.box);
    r.pane->SetTestKindCode(5);
    EXPECT_EQ(kQuadNotDrawable, item.GetQuadKind());
    r.pane->SetTestKindCode(CTextBoxItem::kTextBoxKind);
    EXPECT_EQ(kQuadText, item.GetQuadKind());
}

TEST(TextBoxDrawItem, SnapshotAnswersAsTheItemDidAndSurvivesThePane)
{
    TextBoxRig r;
    scltest::SnapshotArena arena;
    CTextBoxItem item(r.pane, &r.box);
    auto* copy = static_cast<ITextQuadDrawItem*>(arena.Snapshot(item));
    ASSERT_NE(nullptr, copy);
    ExpectSameTextAnswers(item, *copy);
    alignas(16) uint8_t spare[1024] = {};
    EXPECT_EQ(nullptr, copy->CreateSnapshot(spare)) << "a text snapshot makes no further snapshot";

    // Edits to the pane and the box do not reach the snapshot.
    S_TEXT_STYLE before{};
    copy->GetTextStyle(&before);
    r.box.text = u"changed";
    r.box.quads[0] = 0xEE;
    r.box.style.outlineOn = 0;
    r.pane->SetTranslation(-40.0f, 0.0f, 0.0f);
    r.pane->UpdateMatrixTree(nullptr, false);
    r.pane->ReleaseReference();
    r.pane = nullptr;
    r.box.quads.clear();
    r.box.text.clear();
    EXPECT_EQ(3.0f, copy->GetWorldMatrix()->r[3].x);
    EXPECT_EQ(2, copy->GetStyleMode());
    EXPECT_EQ(1, copy->GetGlyphQuads()[0]);
    S_TEXT_STYLE after{};
    copy->GetTextStyle(&after);
    EXPECT_EQ(std::u16string(u"Hi ^0A"), std::u16string(after.text));
    EXPECT_EQ(before.text, after.text) << "the string lives in the snapshot's block";
}

TEST(TextBoxDrawItem, SnapshotWithoutGlyphsKeepsRoomAndTheMainTexture)
{
    TextBoxRig r;
    r.box.glyphs = false;
    r.box.text.clear();
    scltest::SnapshotArena arena;
    CTextBoxItem item(r.pane, &r.box);
    S_DRAW_TEXTURE_REF live{};
    item.GetTexture(0, &live);
    EXPECT_EQ(&g_textures[0], live.texture) << "without glyph bytes the main render texture is shown";
    auto* copy = static_cast<CTextQuadItemSnapshot*>(arena.Snapshot(item));
    ASSERT_NE(nullptr, copy);
    ExpectSameTextAnswers(item, *copy);
    EXPECT_EQ(0u, copy->GetGlyphQuadCount());
    EXPECT_EQ(0u, copy->GetGlyphByteCount());
    // One glyph quad and four glyph bytes behind the fixed part and the matrix.
    const auto* base = reinterpret_cast<const uint8_t*>(copy);
    ASSERT_NE(nullptr, copy->GetGlyphQuads());
    EXPECT_EQ(ITextQuadDrawItem::kGlyphQuadSize, copy->GetGlyphBytes() - copy->GetGlyphQuads());
    EXPECT_GE(base + copy->GetSnapshotSize(), copy->GetGlyphBytes() + CTextQuadItemSnapshot::kMinGlyphBytes);
    for (uint32_t i = 0; i < CTextQuadItemSnapshot::kMinGlyphBytes; ++i)
        EXPECT_EQ(0, copy->GetGlyphBytes()[i]);
    S_TEXT_STYLE style{};
    copy->GetTextStyle(&style);
    EXPECT_EQ(nullptr, style.text);

    // With the glyph flag clear, glyphs are not copied even when the box has them.
    r.box.glyphs = true;
    r.pane->SetFlags(kPaneTextBoxGlyphs, false);
    auto* plain = static_cast<ITextQuadDrawItem*>(arena.Snapshot(item));
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(0u, plain->GetGlyphQuadCount());
    EXPECT_EQ(0u, plain->GetGlyphByteCount());
}

TEST(TextBoxDrawItem, ProxyDrawsTheTextBoxParts)
{
    TextBoxRig r;
    r.pane->SetFlags(kPaneTextBoxGlyphs, false);
    CTextBoxItem item(r.pane, &r.box);
    CDrawItemProxy proxy;
    proxy.Set(CDrawItemProxy::kSecondPart, &item);
    S_DRAW_TEXTURE_REF texture{};
    proxy.GetTexture(0, &texture);
    EXPECT_EQ(&g_textures[2], texture.texture);
    proxy.Set(CDrawItemProxy::kFirstPart, &item);
    proxy.GetTexture(0, &texture);
    EXPECT_EQ(&g_textures[1], texture.texture);
    // x = 1.5 * 2 = 3, y = -(0.5 * 4) = -2, moved along the box's axes.
    const Math::Matrix44& world = *item.GetWorldMatrix();
    EXPECT_FLOAT_EQ(world.r[3].x + 3.0f * world.r[0].x - 2.0f * world.r[1].x, proxy.GetWorldMatrix()->r[3].x);
    EXPECT_FLOAT_EQ(world.r[3].y + 3.0f * world.r[0].y - 2.0f * world.r[1].y, proxy.GetWorldMatrix()->r[3].y);
}

TEST(TextBoxDrawItem, TextDrawNodeNamesTheTextBoxQuad)
{
    static_assert(std::is_same_v<ITextDrawNode, ITextQuadDrawItem>);
    TextBoxRig r;
    CTextBoxItem item(r.pane, &r.box);
    const ITextDrawNode& node = item;
    EXPECT_EQ(kQuadText, node.GetQuadKind());
}

}  // namespace
