#include "qmgl/effect/module/particle_template_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/effect/draw/effect_refusals.h"
#include "support/effect/effect_data_writer.h"

namespace {

using testsupport::BuildParticleTemplate;
using testsupport::ParticleTemplateSpec;
using testsupport::ParticleTrackSpec;

ParticleTemplateSpec Template(int16_t kind)
{
    ParticleTemplateSpec spec;
    spec.kind = kind;
    spec.renderState = 100;
    spec.drawFlags = 0x0001;
    spec.colour = {0x11, 0x22, 0x33, 0x44};  // red, green, blue, alpha
    return spec;
}

uint32_t Size(const std::vector<uint8_t>& image)
{
    return static_cast<uint32_t>(image.size());
}

uint16_t Flags(const std::vector<uint8_t>& image)
{
    uint16_t flags;
    std::memcpy(&flags, image.data() + qmgl::kTemplateDrawFlagsAt, 2);
    return flags;
}

TEST(ParticleTemplateOpsTest, RenderStateSettersOfEveryKind)
{
    for (int16_t kind = 0; kind < 14; ++kind) {
        const bool ignores = kind == 3 || kind == 11 || kind == 12;
        std::vector<uint8_t> image = BuildParticleTemplate(Template(kind));
        qmgl::ParticleTemplateAddRenderStateByte(image.data(), Size(image), 200);
        EXPECT_EQ(image[46], ignores ? 100 : 44) << "kind " << kind << ": 100 + 200 wraps to 44";
        qmgl::ParticleTemplateSetRenderStateByte(image.data(), Size(image), 7);
        EXPECT_EQ(image[46], ignores ? 100 : 7) << "kind " << kind;
        qmgl::ParticleTemplateSetDrawFlag0800(image.data(), Size(image), true);
        EXPECT_EQ(Flags(image), ignores ? 0x0001 : 0x0801) << "kind " << kind;
        qmgl::ParticleTemplateSetDrawFlag0800(image.data(), Size(image), false);
        EXPECT_EQ(Flags(image), 0x0001) << "kind " << kind;
    }
}

TEST(ParticleTemplateOpsTest, PrepareExchangesRedAndBlueAndTwiceRestoresTheFile)
{
    for (int16_t kind = 0; kind < 14; ++kind) {
        const std::vector<uint8_t> file = BuildParticleTemplate(Template(kind));
        std::vector<uint8_t> image = file;
        qmgl::ParticleTemplatePrepare(image.data(), Size(image));
        std::vector<uint8_t> expected = file;
        const int32_t colourAt = kind == 9 || kind == 10 ? -1 : testsupport::ParticleTemplateColourAt(kind);
        if (colourAt >= 0)
            std::swap(expected[colourAt], expected[colourAt + 2]);
        EXPECT_EQ(image, expected) << "kind " << kind;
        qmgl::ParticleTemplatePrepare(image.data(), Size(image));
        EXPECT_EQ(image, file) << "kind " << kind;
    }
}

TEST(ParticleTemplateOpsTest, KindThirteenExchangesTheColoursOfKindOneAndNineTracksOnly)
{
    ParticleTemplateSpec spec = Template(13);
    const std::array<uint8_t, 8> bytes = {1, 2, 3, 4, 0xA0, 0xB0, 0xC0, 0xD0};  // entry bytes 12-19
    for (int32_t kind : {1, 0, 9, 3, 4, 5, 2, 6, 7, 8, 10, 11})
        spec.tracks.push_back({kind, bytes, 0});
    const std::vector<uint8_t> file = BuildParticleTemplate(spec);
    std::vector<uint8_t> image = file;
    qmgl::ParticleTemplatePrepare(image.data(), Size(image));
    std::vector<uint8_t> expected = file;
    std::swap(expected[48], expected[50]);
    uint32_t at = spec.trackAt;
    for (const ParticleTrackSpec& track : spec.tracks) {
        if (track.kind == 1 || track.kind == 9)
            std::swap(expected[at + 16], expected[at + 18]);
        at += 16 * qmgl::ParticleTrackSpan(track.kind);
    }
    EXPECT_EQ(image, expected);
    qmgl::ParticleTemplatePrepare(image.data(), Size(image));
    EXPECT_EQ(image, file);
}

// What the validator keeps links off: every template byte that one of the
// four operations changes is one ParticleTemplateOpsAvoid names, and it
// names no other byte but the flags' low one (stored back unchanged).
TEST(ParticleTemplateOpsTest, TheBytesTheOperationsRewriteAreTheOnesAvoidNames)
{
    for (int16_t kind = 0; kind < 14; ++kind) {
        ParticleTemplateSpec spec = Template(kind);
        if (kind == 13) {
            const std::array<uint8_t, 8> bytes = {1, 2, 3, 4, 0xA0, 0xB0, 0xC0, 0xD0};
            for (int32_t track : {1, 0, 9})
                spec.tracks.push_back({track, bytes, 0});
        }
        const std::vector<uint8_t> file = BuildParticleTemplate(spec);
        std::vector<uint8_t> image = file;
        qmgl::ParticleTemplateAddRenderStateByte(image.data(), Size(image), 1);
        qmgl::ParticleTemplateSetDrawFlag0800(image.data(), Size(image), true);
        qmgl::ParticleTemplatePrepare(image.data(), Size(image));
        for (uint32_t at = 0; at < Size(image); ++at) {
            const bool named = !qmgl::ParticleTemplateOpsAvoid(file.data(), Size(file), at, at + 1);
            if (image[at] != file[at]) {
                EXPECT_TRUE(named) << "kind " << kind << ", byte " << at << " changes";
            } else if (at != qmgl::kTemplateDrawFlagsAt) {
                EXPECT_FALSE(named) << "kind " << kind << ", byte " << at << " stays";
            }
        }
    }
}

// A track kind of unknown length stops the walk (counted); a list longer
// than the template is walked only inside it.
TEST(ParticleTemplateOpsTest, TrackWalkStopsAtUnknownKindsAndTheTemplateEnd)
{
    const std::array<uint8_t, 8> bytes = {0, 0, 0, 0, 0xA0, 0xB0, 0xC0, 0xD0};
    ParticleTemplateSpec spec = Template(13);
    spec.tracks = {{1, bytes, 0}, {12, bytes, 0}, {1, bytes, 0}};
    std::vector<uint8_t> image = BuildParticleTemplate(spec);
    const uint64_t before = qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::UnknownTrackKind);
    qmgl::ParticleTemplatePrepare(image.data(), Size(image));
    EXPECT_EQ(qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::UnknownTrackKind), before + 1);
    EXPECT_EQ(image[spec.trackAt + 16], 0xC0);  // the first track was prepared
    EXPECT_EQ(image[spec.trackAt + 112 + 16], 0xA0) << "the track after the unknown one is left";

    ParticleTemplateSpec longList = Template(13);
    longList.tracks = {{1, bytes, 0}};
    longList.trackUnitsOverride = 0x7FFFFFFF;
    image = BuildParticleTemplate(longList);
    const std::vector<uint8_t> file = image;
    qmgl::ParticleTemplatePrepare(image.data(), Size(image));
    EXPECT_EQ(image[longList.trackAt + 16], 0xC0);
    // A list that starts past the template is not walked.
    image = file;
    const int32_t pastEnd = 0x7FFFFF00;
    std::memcpy(image.data() + qmgl::kTemplateTrackOffsetAt, &pastEnd, 4);
    qmgl::ParticleTemplatePrepare(image.data(), Size(image));
    EXPECT_EQ(image[longList.trackAt + 16], 0xA0);
}

TEST(ParticleTemplateOpsTest, KindsOutsideTheTableAndShortTemplatesAreLeftAlone)
{
    for (int16_t kind : {int16_t{14}, int16_t{-1}}) {
        ParticleTemplateSpec spec = Template(0);
        std::vector<uint8_t> image = BuildParticleTemplate(spec);
        std::memcpy(image.data() + 4, &kind, 2);
        const std::vector<uint8_t> file = image;
        qmgl::ParticleTemplateAddRenderStateByte(image.data(), Size(image), 1);
        qmgl::ParticleTemplateSetDrawFlag0800(image.data(), Size(image), true);
        qmgl::ParticleTemplatePrepare(image.data(), Size(image));
        EXPECT_EQ(image, file) << "kind " << kind;
    }
    std::vector<uint8_t> image = BuildParticleTemplate(Template(5));
    const std::vector<uint8_t> file = image;
    qmgl::ParticleTemplatePrepare(image.data(), 133);  // blue at 134 lies outside
    qmgl::ParticleTemplateSetRenderStateByte(image.data(), 46, 9);
    EXPECT_EQ(image, file);
}

}  // namespace
