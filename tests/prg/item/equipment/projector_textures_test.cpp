// The hand lights' projected textures: the texture list of the common load
// set, and the entries a projector can be made for.
#include "item/equipment/projector_textures.h"

#include <gtest/gtest.h>

#include "qmgl/device/texture/texture.h"
#include "support/arena_scope.h"
#include "support/device/counting_model_device.h"
#include "support/file/file_image.h"
#include "support/device/g1t_writer.h"
#include "support/loadset/published_load_set_scope.h"
#include "system/loadset/load_set_slots.h"
#include "system/memory/arenas.h"
#include "system/resource/texture_data_resource.h"

namespace {

TEST(ProjectorTexturesTest, TheListIsTheCommonSetsTextureFileOnceLoaded)
{
    testsupport::ArenaScope arenas;
    testsupport::CountingModelDevice device;
    {
        testsupport::PublishedLoadSetScope sets;
        EXPECT_EQ(Item::FindProjectorTextureList(), nullptr) << "the set is not loaded";
        auto* textures = System::NewResource<System::TextureDataResource>("RES:/texture/common/common.g1t",
                                                                          System::get_game_allocator());
        ASSERT_NE(textures, nullptr);
        testsupport::G1TTextureSpec wide;
        wide.log2Width = 4;
        wide.log2Height = 3;
        wide.pixels = testsupport::PatternBytes(16 * 8 * 4, 1);
        testsupport::G1TTextureSpec square;
        square.log2Width = 2;
        square.log2Height = 2;
        square.pixels = testsupport::PatternBytes(4 * 4 * 4, 2);
        testsupport::GiveImage(textures, System::get_game_allocator(),
                               testsupport::G1TWriter().Texture(wide).Texture(square).Build());
        textures->Build(device.device);
        ASSERT_NE(textures->GetTextureSet(), nullptr);
        ASSERT_NE(sets.Load<Item::kProjectorTextureLoadSet>({{System::kSlotTexture, textures}}), nullptr);
        const qmgl::CTextureSet* list = Item::FindProjectorTextureList();
        EXPECT_EQ(list, textures->GetTextureSet());

        struct Case {
            const char* name;
            int32_t index;
            bool found;
            uint32_t width;
            uint32_t height;
        };
        const Case cases[] = {
            {"the flash light's entry", 0, true, 16, 8},
            {"a square entry", 1, true, 4, 4},
            {"the spiritual light's entry past a short list", 4, false, 0, 0},
            {"a negative index", -1, false, 0, 0},
        };
        for (const Case& c : cases) {
            uint32_t width = 0;
            uint32_t height = 0;
            EXPECT_EQ(Item::GetProjectorTextureSize(list, c.index, &width, &height), c.found) << c.name;
            EXPECT_EQ(width, c.width) << c.name;
            EXPECT_EQ(height, c.height) << c.name;
        }
        // An entry without area, and no list at all.
        qmgl::CTextureSet* set = textures->GetTextureSet();
        qmgl::S_TEXTURE* kept = set->GetTexture(1);
        qmgl::S_TEXTURE flat = *kept;
        flat.height = 0;
        set->SetTexture(1, &flat);
        uint32_t width = 0;
        uint32_t height = 0;
        EXPECT_FALSE(Item::GetProjectorTextureSize(list, 1, &width, &height));
        set->SetTexture(1, kept);
        EXPECT_FALSE(Item::GetProjectorTextureSize(nullptr, 0, &width, &height));
        sets.Release(Item::kProjectorTextureLoadSet);
        EXPECT_EQ(Item::FindProjectorTextureList(), nullptr) << "gone with its set";
    }
    EXPECT_TRUE(device.AtZero());
}

}  // namespace
