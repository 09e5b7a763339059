// The walk of an emitter's check over the records it reaches: its children
// and, through their spawners, the emitters those name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_emitter_validator.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/expression_assembler.h"

namespace {

using qmgl::ParticleEmitter;

// Effect data of levels 2048 bytes apart (more for long children tables):
// each a composite (type 3) record with a 512-byte particle, whose children
// table lists the next level `children` times and whose spawn targets table
// lists `spawners` (at most 64) times one spawner aimed at the next level;
// the last level is a type-0 emitter.
struct LevelLinks {
    uint32_t children = 0;
    uint32_t spawners = 0;
};

class EmitterChain {
public:
    static constexpr size_t kParamsAt = 640, kSpawnerAt = 1152, kCountAt = 1312, kSpawnerTableAt = 1408,
                            kChildTableAt = 1664;

    explicit EmitterChain(const std::vector<LevelLinks>& links)
        : m_levelBytes(LevelBytes(links)), m_image((links.size() + 1) * m_levelBytes)
    {
        testsupport::ExpressionAssembler one;
        one.Op(qmgl::ScalarOp::Const).Float(1.0f);
        const auto program = one.Finish(true);
        for (size_t k = 0; k <= links.size(); ++k) {
            const size_t at = k * m_levelBytes;
            const bool leaf = k == links.size();
            testsupport::ParticleTemplateSpec image;
            image.size = leaf ? 192 : 512;
            const std::vector<uint8_t> templateBytes = testsupport::BuildParticleTemplate(image);
            testsupport::WriteEmitterHead(m_image, at, leaf ? 0 : 3, 0, 4, at + kParamsAt);
            std::memcpy(m_image.At(at + kParamsAt), templateBytes.data(), templateBytes.size());
            if (leaf)
                break;
            const size_t next = at + m_levelBytes;
            if (links[k].spawners > 0) {
                testsupport::WriteSpawnTarget(m_image, at + kSpawnerAt, next, at + kCountAt);
                std::memcpy(m_image.At(at + kCountAt), program.Data(), program.size);
                testsupport::WriteCompositeGroup(m_image, at, 1, at + kSpawnerTableAt,
                                                 std::vector<size_t>(links[k].spawners, at + kSpawnerAt));
            }
            if (links[k].children > 0)
                testsupport::WriteCompositeGroup(m_image, at, 2, at + kChildTableAt,
                                                 std::vector<size_t>(links[k].children, next));
        }
    }

    bool Valid(uint32_t* checks = nullptr)
    {
        return qmgl::ValidateParticleEmitter(reinterpret_cast<const ParticleEmitter*>(m_image.Begin()),
                                             m_image.Begin(), m_image.End(), checks);
    }

private:
    static size_t LevelBytes(const std::vector<LevelLinks>& links)
    {
        size_t tableBytes = 0;
        for (const LevelLinks& level : links)
            tableBytes = std::max<size_t>(tableBytes, 4 * size_t{level.children});
        return std::max<size_t>(2048, (kChildTableAt + tableBytes + 15) / 16 * 16);
    }

    size_t m_levelBytes;
    testsupport::EffectRecordImage m_image;
};

// "C" a level reached as a child, "S" one reached through a spawner.
std::vector<LevelLinks> Chain(const std::string& steps)
{
    std::vector<LevelLinks> links;
    for (char step : steps)
        links.push_back(step == 'C' ? LevelLinks{1, 0} : LevelLinks{0, 1});
    return links;
}

// A spawner's emitter is one level below the record holding the spawner:
// children and spawners count against one depth, so a chain cannot go
// eight levels deep again below every spawner.
TEST(EmitterWalkTest, OneDepthLimitCoversChildrenAndSpawnersTogether)
{
    struct Case {
        const char* steps;
        bool valid;
    };
    const Case cases[] = {
        {"CCCCCCCC", true},  {"CCCCCCCCC", false}, {"SSSSSSSS", true},  {"SSSSSSSSS", false},
        {"CSCSCSCS", true},  {"CCCCSSSS", true},   {"CCCCSSSSS", false}, {"SCSCSCSCS", false},
        {"CCCCCCCCS", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EmitterChain(Chain(c.steps)).Valid(), c.valid) << c.steps;
}

// Every level reaches the next as a child and through eight spawn-target
// entries: nine paths a level, 9^8 over the chain. The walk checks each
// record once instead, and the data passes as it did.
TEST(EmitterWalkTest, ARecordReachedOverManyPathsIsCheckedOnce)
{
    EmitterChain chain(std::vector<LevelLinks>(8, LevelLinks{1, 8}));
    uint32_t checks = 0;
    EXPECT_TRUE(chain.Valid(&checks));
    EXPECT_EQ(checks, 9u);

    // Spawners alone: each record again checked once.
    EmitterChain spawners(std::vector<LevelLinks>(8, LevelLinks{0, 16}));
    EXPECT_TRUE(spawners.Valid(&checks));
    EXPECT_EQ(checks, 9u);
}

// A children table listing the next level four times, level after level:
// the updates and draws visit the bottom level 4^n times. Up to the bound
// on that walk the data passes; past it, it is refused.
TEST(EmitterWalkTest, ChildrenTablesThatMultiplyPastTheWalkBoundAreRefused)
{
    // 1 + 4 + ... + 4^4 = 341 visits.
    EmitterChain within(std::vector<LevelLinks>(4, LevelLinks{4, 0}));
    uint32_t checks = 0;
    EXPECT_TRUE(within.Valid(&checks));
    EXPECT_EQ(checks, 5u);
    // 1365 visits.
    EXPECT_FALSE(EmitterChain(std::vector<LevelLinks>(5, LevelLinks{4, 0})).Valid());
    // 1024 children of one record: the walk visits 1025.
    EXPECT_FALSE(EmitterChain({LevelLinks{1024, 0}}).Valid());
    EXPECT_TRUE(EmitterChain({LevelLinks{1023, 0}}).Valid());
}

// A composite at 0 (template at 640) with `leaves` distinct type-0 children
// that share one template (at 1152); the table at 1344, the leaves from
// 4096 on.
bool ValidWithDistinctChildren(uint32_t leaves)
{
    constexpr size_t kLeafTemplateAt = 1152, kTableAt = 1344, kFirstLeafAt = 4096, kLeafBytes = 608;
    testsupport::EffectRecordImage image(kFirstLeafAt + leaves * kLeafBytes);
    testsupport::ParticleTemplateSpec composite;
    composite.size = 512;
    const std::vector<uint8_t> compositeImage = testsupport::BuildParticleTemplate(composite);
    testsupport::WriteEmitterHead(image, 0, 3, 0, 4, 640);
    std::memcpy(image.At(640), compositeImage.data(), compositeImage.size());
    const std::vector<uint8_t> leafImage = testsupport::BuildParticleTemplate({});
    std::memcpy(image.At(kLeafTemplateAt), leafImage.data(), leafImage.size());
    std::vector<size_t> children;
    for (uint32_t i = 0; i < leaves; ++i) {
        const size_t at = kFirstLeafAt + i * kLeafBytes;
        testsupport::WriteEmitterHead(image, at, 0, 0, 4, kLeafTemplateAt);
        children.push_back(at);
    }
    testsupport::WriteCompositeGroup(image, 0, 2, kTableAt, children);
    return qmgl::ValidateParticleEmitter(reinterpret_cast<const ParticleEmitter*>(image.Begin()), image.Begin(),
                                         image.End());
}

TEST(EmitterWalkTest, AWalkReachingTooManyRecordsIsRefused)
{
    EXPECT_TRUE(ValidWithDistinctChildren(qmgl::kEmitterValidationMaxRecords - 1));
    EXPECT_FALSE(ValidWithDistinctChildren(qmgl::kEmitterValidationMaxRecords));
}

}  // namespace
