#include "qmgl/core/file/file_date_time.h"

#include <gtest/gtest.h>

#include "qmgl/core/file/file_result.h"

namespace {

TEST(FileDateTimeTest, DatesSurviveTheRoundTrip)
{
    const qmgl::S_FILE_DATE_TIME dates[] = {
        {2026, 1, 31, 23, 59, 58, 0}, {1999, 12, 31, 0, 0, 0, 0}, {2024, 2, 29, 12, 30, 1, 0}};
    for (const qmgl::S_FILE_DATE_TIME& date : dates) {
        qmgl::PlatformFileTime time = 0;
        ASSERT_TRUE(qmgl::DateToFileTime(&time, date));
        qmgl::S_FILE_DATE_TIME back;
        ASSERT_TRUE(qmgl::FileTimeToDate(&back, time));
        EXPECT_EQ(back.year, date.year);
        EXPECT_EQ(back.month, date.month);
        EXPECT_EQ(back.day, date.day);
        EXPECT_EQ(back.hour, date.hour);
        EXPECT_EQ(back.minute, date.minute);
        EXPECT_EQ(back.second, date.second);
        EXPECT_EQ(back.reserved, 0);
        // The comparison works to the second: a later part-second agrees.
        EXPECT_EQ(qmgl::CompareFileDate(date, time + 999999999), 0);
        EXPECT_EQ(qmgl::CompareFileDate(date, time + 1000000000), -1);
        EXPECT_EQ(qmgl::CompareFileDate(date, time - 1), 1);
    }
    qmgl::PlatformFileTime time = 0;
    EXPECT_FALSE(qmgl::DateToFileTime(&time, qmgl::S_FILE_DATE_TIME{2026, 13, 1, 0, 0, 0, 0}));
}

TEST(FileDateTimeTest, PlatformErrorsMapOntoTheResultTable)
{
    struct Case {
        uint32_t error;
        int32_t result;
    };
    const Case cases[] = {{0, 0}, {2, -26}, {18, -24}, {160, -1}, {183, -34}, {3, -28}, {5, -28}, {32, -28}};
    for (const Case& c : cases)
        EXPECT_EQ(qmgl::PlatformErrorToResult(c.error), c.result) << c.error;
}

}  // namespace
