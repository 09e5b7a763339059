#include "qmx/xml/xml_document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qmx/xml/xml_declaration.h"
#include "qmx/xml/xml_printer.h"

namespace {

using qmx::xml::CDeclaration;
using qmx::xml::CDocument;
using qmx::xml::CElement;
using qmx::xml::CPrinter;
using qmx::xml::CStandaloneElement;

const char kScript[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
    "<RtmAppScript version=\"1.0\" platform=\"PlatformA\">\n"
    "  <Cut Name=\"c010\">\n"
    "    <Fade TargetFrame=\"12.000000\" Target=\"\" />\n"
    "    <!-- a comment between elements -->\n"
    "    <Light TargetFrame=\"20\"><Parallel rotation=\"0 1 0 0\"/><Parallel rotation=\"1 0 0 0\"/></Light>\n"
    "  </Cut>\n"
    "  <Cut Name=\"c020\" />\n"
    "  <GrobalOperate />\n"
    "</RtmAppScript>\n";

std::string Print(const CDocument& document, const char* indent, const char* lineBreak)
{
    CPrinter printer(indent, lineBreak);
    EXPECT_TRUE(document.Accept(&printer));
    EXPECT_EQ(printer.GetLength(), std::strlen(printer.GetText()));
    return std::string(printer.GetText(), printer.GetLength());
}

TEST(XmlDocument, ParseAndNavigate)
{
    CDocument document;
    ASSERT_TRUE(document.Parse(kScript));
    const CElement root = document.FirstChildElement();
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.GetName(), "RtmAppScript");
    EXPECT_STREQ(root.GetAttribute("platform"), "PlatformA");
    EXPECT_EQ(root.GetAttribute("Platform"), nullptr);  // names are exact
    EXPECT_EQ(document.FirstChildElement("Cut"), CElement());

    const CElement cut = root.FirstChildElement("Cut");
    EXPECT_STREQ(cut.GetAttribute("Name"), "c010");
    const CElement fade = cut.FirstChildElement();
    EXPECT_STREQ(fade.GetName(), "Fade");
    EXPECT_STREQ(fade.GetAttribute("Target"), "");
    EXPECT_EQ(fade.GetAttribute("Missing"), nullptr);
    // The comment is skipped; sibling steps see only elements.
    const CElement light = fade.NextSiblingElement();
    EXPECT_STREQ(light.GetName(), "Light");
    const CElement parallel = light.FirstChildElement("Parallel");
    EXPECT_STREQ(parallel.NextSiblingElement("Parallel").GetAttribute("rotation"), "1 0 0 0");
    EXPECT_FALSE(parallel.NextSiblingElement().NextSiblingElement());
    EXPECT_FALSE(light.NextSiblingElement());

    EXPECT_STREQ(cut.NextSiblingElement("Cut").GetAttribute("Name"), "c020");
    EXPECT_STREQ(cut.NextSiblingElement("GrobalOperate").GetName(), "GrobalOperate");
    // A null element answers everything with null.
    EXPECT_EQ(CElement().FirstChildElement().NextSiblingElement().GetAttribute("x"), nullptr);
}

TEST(XmlDocument, BuildPrintAndParseAgain)
{
    CDocument document;
    document.AppendDeclaration(CDeclaration("1.0", "UTF-8", "yes"));
    CElement root = document.AppendElement("RtmAppScript");
    root.SetAttribute("version", "1.0");
    root.SetAttribute("count", 3);
    root.SetAttributeFloat("scale", 0.25);
    root.SetAttribute("version", "2.0");  // replaced in place, order kept

    CStandaloneElement operation("Fade");
    operation.Get().SetAttribute("TargetFrame", "12.000000");
    operation.Get().SetAttribute("Text", "a<b & \"c\"");
    operation.Get().AppendElement("Inner").SetAttribute("n", -5);
    CElement cut = root.AppendElement("Cut");
    cut.AppendCopy(operation.Get());
    operation.Get().SetAttribute("TargetFrame", "99");  // the copy keeps its own value
    cut.AppendCopy(operation.Get());

    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
        "<RtmAppScript version=\"2.0\" count=\"3\" scale=\"0.25\">\n"
        "    <Cut>\n"
        "        <Fade TargetFrame=\"12.000000\" Text='a&lt;b &amp; &quot;c&quot;'>\n"
        "            <Inner n=\"-5\" />\n"
        "        </Fade>\n"
        "        <Fade TargetFrame=\"99\" Text='a&lt;b &amp; &quot;c&quot;'>\n"
        "            <Inner n=\"-5\" />\n"
        "        </Fade>\n"
        "    </Cut>\n"
        "</RtmAppScript>\n";
    const std::string printed = Print(document, "    ", "\n");
    EXPECT_EQ(printed, expected);

    CDocument again;
    ASSERT_TRUE(again.Parse(printed.c_str()));
    const CElement fade = again.FirstChildElement().FirstChildElement("Cut").FirstChildElement("Fade");
    EXPECT_STREQ(fade.GetAttribute("Text"), "a<b & \"c\"");
    EXPECT_STREQ(fade.FirstChildElement("Inner").GetAttribute("n"), "-5");
    EXPECT_EQ(Print(again, "    ", "\n"), expected);
}

TEST(XmlDocument, PrinterUsesTheChosenIndentAndLineBreak)
{
    CDocument document;
    ASSERT_TRUE(document.Parse("<a><b>text</b><c/><![CDATA[x<y]]></a>"));
    EXPECT_EQ(Print(document, "\t", "\r\n"),
              "<a>\r\n\t<b>text</b>\r\n\t<c />\r\n\t<![CDATA[x<y]]>\r\n</a>\r\n");
    EXPECT_EQ(Print(document, "", ""), "<a><b>text</b><c /><![CDATA[x<y]]></a>");
}

TEST(XmlDocument, MalformedTextsLeaveNoRoot)
{
    const char* texts[] = {
        "",
        "   ",
        "not xml",
        "<a>",
        "<a></b>",
        "<a><b></a>",
        "<a x=\"1\" x=\"2\"/>",
        "<a b=\"1/>",
        "<a b=1\"/>",
        "<a>text",
        "<a/><b/><c></c",
    };
    for (const char* text : texts) {
        CDocument document;
        ASSERT_TRUE(document.Parse("<old/>"));
        EXPECT_FALSE(document.Parse(text)) << text;
        EXPECT_FALSE(document.FirstChildElement()) << text;
        EXPECT_EQ(Print(document, " ", "\n"), "") << text;
    }
    CDocument document;
    EXPECT_FALSE(document.Parse(nullptr));
}

TEST(XmlDocument, TextsEndingInsideAMultiByteCharacterAreNotReadPastTheirEnd)
{
    // Exactly sized buffers, so that a read past the terminator is caught.
    const std::string texts[] = {"<a b=\"\xF0", "<a>\xF0", "<a b=\"\xE3\x81\x82\"/>\xF0"};
    for (const std::string& text : texts) {
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        CDocument document;
        document.Parse(buffer.data());
        SUCCEED();
    }
    // UTF-8 in names and values passes through unchanged.
    CDocument document;
    ASSERT_TRUE(document.Parse("<\xE5\x90\x8D b=\"\xE3\x81\x82\"/>"));
    EXPECT_STREQ(document.FirstChildElement().GetName(), "\xE5\x90\x8D");
    EXPECT_STREQ(document.FirstChildElement().GetAttribute("b"), "\xE3\x81\x82");
}

std::string Nested(int depth, const std::string& open, const std::string& close)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(XmlDocument, DeepTextsAreRefusedBeforeTheParserRecurses)
{
    CDocument document;
    EXPECT_TRUE(document.Parse(Nested(CDocument::kMaximumDepth, "<a>", "</a>").c_str()));
    EXPECT_FALSE(document.Parse(Nested(CDocument::kMaximumDepth + 1, "<a>", "</a>").c_str()));
    EXPECT_FALSE(document.FirstChildElement());
    // An empty element is a level of the tree too.
    EXPECT_TRUE(document.Parse(Nested(CDocument::kMaximumDepth - 1, "<a>", "</a>").insert(
                                   (CDocument::kMaximumDepth - 1) * 3, "<b/>").c_str()));
    EXPECT_FALSE(document.Parse(Nested(CDocument::kMaximumDepth, "<a>", "</a>").insert(
                                    CDocument::kMaximumDepth * 3, "<b/>").c_str()));
    EXPECT_FALSE(document.FirstChildElement());

    // Deep enough to overflow any stack if it reached the parser, in forms
    // that hide their nesting from a careless scan.
    const std::pair<const char*, const char*> disguised[] = {
        {"<a>", "</a>"},
        {"<a b=\"/>\">", "</a>"},          // "/>" inside a quoted value
        {"<a b='>'>", "</a>"},             // '>' inside a quoted value
        {"<a\tb = \"x\"\n>", "</a >"},     // blanks around '=' and before '>'
        {"<?xml v=\"a> \"?><a>", "</a>"},  // declaration skipping
        {"<!--x--><a><![CDATA[</a>]]>", "</a>"},
    };
    for (const auto& [open, close] : disguised) {
        const std::string text = "<r>" + Nested(200000, open, close) + "</r>";
        EXPECT_FALSE(document.Parse(text.c_str())) << open;
        EXPECT_FALSE(document.FirstChildElement()) << open;
    }

    // A long flat list is not deep.
    std::string flat = "<r>";
    for (int i = 0; i < 20000; ++i)
        flat += "<i n=\"x/>\" m='>'/>";
    flat += "</r>";
    ASSERT_TRUE(document.Parse(flat.c_str()));
    int count = 0;
    for (CElement e = document.FirstChildElement().FirstChildElement("i"); e; e = e.NextSiblingElement("i"))
        ++count;
    EXPECT_EQ(count, 20000);
}

// Constructs the parser reads differently from a plain markup scan: a
// character reference runs to the next ';' across '<' and quotes, and a
// comment's closer is looked for after its whole opener. Each prefix hid the
// nesting that follows it; deep enough, that overflowed the parser's stack.
TEST(XmlDocument, MarkupHiddenFromTheNestingScanIsRefused)
{
    const char* const hiding[] = {
        "<a>&#x</x;>z",              // hexadecimal reference across an end tag
        "<a>&#</x;>z",               // decimal reference across an end tag
        "<a b=\"&#x\"/>;\">",        // reference across the closing quote
        "<a><!--><![CDATA[-->",      // "<!-->" does not close the comment
    };
    CDocument document;
    for (const char* prefix : hiding) {
        for (const int depth : {100, 200000}) {
            const std::string text = prefix + Nested(depth, "<a>", "</a>") + "</a>";
            EXPECT_FALSE(document.Parse(text.c_str())) << prefix << " at depth " << depth + 1;
            EXPECT_FALSE(document.FirstChildElement()) << prefix << " at depth " << depth + 1;
        }
    }

    // Shallow, the same constructs parse as the parser reads them.
    ASSERT_TRUE(document.Parse(("<a><!--><![CDATA[-->" + Nested(10, "<b>", "</b>") + "</a>").c_str()));
    EXPECT_TRUE(document.FirstChildElement("a").FirstChildElement("b"));
    ASSERT_TRUE(document.Parse("<a t=\"&#x41;&#66;&amp;\">&#x41;&#66;&lt;&#x;</a>"));
    EXPECT_STREQ(document.FirstChildElement("a").GetAttribute("t"), "AB&");
    ASSERT_TRUE(document.Parse("<a><!----><!-- <b> -->x</a>"));
    EXPECT_FALSE(document.FirstChildElement("a").FirstChildElement());
}

// Values that TinyXML's own printing wrote back wrongly: a literal "&#x"
// went out unescaped (read back as a reference), and declaration values went
// out raw (a quote ended the declaration early and lost the root).
TEST(XmlDocument, PrintedValuesReadBackUnchanged)
{
    CDocument document;
    ASSERT_TRUE(document.Parse("<?xml version='\">' ?><r a=\"&amp;#x41;\"><t>&amp;#x3C;b&gt;;</t></r>"));
    const std::string printed = Print(document, "", "");
    EXPECT_EQ(printed, "<?xml version='&quot;&gt;' ?><r a=\"&amp;#x41;\"><t>&amp;#x3C;b&gt;;</t></r>");
    CDocument again;
    ASSERT_TRUE(again.Parse(printed.c_str()));
    EXPECT_STREQ(again.FirstChildElement("r").GetAttribute("a"), "&#x41;");
    EXPECT_EQ(Print(again, "", ""), printed);
}

TEST(XmlDocument, DeepBuiltTreesCopyPrintAndDieWithoutRecursion)
{
    constexpr int kDepth = 200000;
    CDocument document;
    CElement element = document.AppendElement("d");
    for (int i = 1; i < kDepth; ++i)
        element = element.AppendElement("d");
    element.SetAttribute("last", 1);

    CDocument copy;
    const CElement root = copy.AppendCopy(document.FirstChildElement());
    CElement walk = root;
    int depth = 0;
    for (; walk.FirstChildElement(); walk = walk.FirstChildElement())
        ++depth;
    EXPECT_EQ(depth, kDepth - 1);
    EXPECT_STREQ(walk.GetAttribute("last"), "1");

    const std::string printed = Print(copy, "", "");
    EXPECT_EQ(printed.size(), (kDepth - 1) * std::strlen("<d></d>") + std::strlen("<d last=\"1\" />"));
    EXPECT_EQ(printed.find("<d last=\"1\" /></d></d>"), (kDepth - 1) * std::strlen("<d>"));
}

}  // namespace
