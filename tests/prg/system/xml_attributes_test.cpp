// The shared number attributes: what scans, what keeps the value (nothing
// to scan, out of range), partial vectors, and the "%f" writes.
#include "system/xml_attributes.h"

#include <gtest/gtest.h>

#include <string>

#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"

namespace {

constexpr int32_t kKept = 77;
constexpr float kKeptFloat = 7.5f;

TEST(XmlAttributes, IntegersScanLikePercentDAndKeepTheValueOutOfRange)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {
        {"12", true, 12},
        {"  -3xyz", true, -3},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, kKept},
        {"-99999999999999999999999", false, kKept},
        {"abc", false, kKept},
        {"", false, kKept},
        {"0x10", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t value = kKept;
        EXPECT_EQ(System::ScanXmlInt(c.text, &value), c.ok);
        EXPECT_EQ(value, c.value);
    }
    int32_t value = kKept;
    EXPECT_FALSE(System::ScanXmlInt(nullptr, &value));
}

TEST(XmlAttributes, FloatsKeepTheValueOnOverflowButTakeAnUnderflow)
{
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    const Case cases[] = {
        {"1.25", true, 1.25f},
        {" -2e3 rest", true, -2000.0f},
        {"1e39", false, kKeptFloat},
        {"-1e400", false, kKeptFloat},
        {"1e-50", true, 0.0f},
        {".", false, kKeptFloat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float value = kKeptFloat;
        EXPECT_EQ(System::ScanXmlFloat(c.text, &value), c.ok);
        EXPECT_EQ(value, c.value);
    }
}

TEST(XmlAttributes, ElementsReadUpToFourNumbersAndWriteFixedForms)
{
    qmx::xml::CDocument document;
    ASSERT_TRUE(document.Parse("<e f=\"2.5\" i=\"1e3\" v=\"1 2 x 4\" w=\"1 2 3 4 5\" big=\"1 1e39 3\"/>"));
    qmx::xml::CElement e = document.FirstChildElement("e");
    float f = 0.0f;
    EXPECT_TRUE(System::ReadXmlFloat(e, "f", &f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_FALSE(System::ReadXmlFloat(e, "absent", &f));
    EXPECT_EQ(f, 2.5f);
    int32_t i = 0;
    EXPECT_TRUE(System::ReadXmlInt(e, "i", &i));
    EXPECT_EQ(i, 1) << "\"%d\" stops at the exponent";
    float v[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    EXPECT_EQ(System::ReadXmlFloats(e, "v", v), 2);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], 9.0f) << "components after the first that does not scan stay";
    EXPECT_EQ(System::ReadXmlFloats(e, "w", v), 4);
    EXPECT_EQ(v[3], 4.0f);
    float big[4] = {0.0f, 5.0f, 5.0f, 5.0f};
    EXPECT_EQ(System::ReadXmlFloats(e, "big", big), 1);
    EXPECT_EQ(big[1], 5.0f);

    System::WriteXmlFixed(e, "out", -3.4e38f);
    const std::string written = e.GetAttribute("out");
    EXPECT_EQ(written.substr(0, 5), "-3399");
    EXPECT_EQ(written.substr(written.size() - 7), ".000000");
    System::WriteXmlFixed3(e, "vec", 2.0f, 3.0f, 4.0f);
    EXPECT_STREQ(e.GetAttribute("vec"), "2.000000 3.000000 4.000000");
}

}  // namespace
