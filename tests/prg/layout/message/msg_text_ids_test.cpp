// The message ids of record values, with their first-row fall-backs.
#include "layout/message/msg_text_ids.h"

#include <gtest/gtest.h>

namespace {

TEST(MsgTextIdsTest, ValuesMapToTheirIdsAndUnknownValuesToTheFirstRow)
{
    struct Case {
        const char* name;
        int32_t id;
        int32_t expected;
    };
    const Case cases[] = {
        {"lens 2", Message::GetLensNameTextId(2), 760},
        {"lens 11", Message::GetLensNameTextId(11), 761},
        {"lens 12", Message::GetLensNameTextId(12), 749},
        {"lens -1", Message::GetLensNameTextId(-1), 749},
        {"difficulty 3", Message::GetDifficultyTextId(3), 21281},
        {"difficulty 4", Message::GetDifficultyTextId(4), 86},
        {"character 3", Message::GetCharacterNameTextId(3), 102},
        {"film 4", Message::GetFilmNameTextId(4), 151},
        {"category 10", Message::GetPhotoCategoryTextId(10), 858},
        {"category 11", Message::GetPhotoCategoryTextId(11), 742},
        {"area 1100001", Message::GetAreaNameTextId(1100001), 1071},
        {"room 1100001", Message::GetRoomNameTextId(1100001), 1074},
        {"room 1600021", Message::GetRoomNameTextId(1600021), 1394},
        {"area 1600021", Message::GetAreaNameTextId(1600021), 1372},
        {"area 2400000", Message::GetAreaNameTextId(2400000), 1465},
        {"room 2400000", Message::GetRoomNameTextId(2400000), 1465},
        {"room 2700000", Message::GetRoomNameTextId(2700000), 1421},
        {"room 5", Message::GetRoomNameTextId(5), 1073},
        {"area 5", Message::GetAreaNameTextId(5), 1071},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id, c.expected) << c.name;
}

}  // namespace
