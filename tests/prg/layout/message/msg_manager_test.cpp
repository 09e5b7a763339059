// The message manager over the real loaders and setup queue: ids to slots
// and entries, the common files of the text language loaded one per step,
// slots released before their load starts, and appending into buffers that
// are never written past.
#include "layout/message/msg_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "system/singleton_ptr.h"
#include "layout/message/msg_data_resource.h"
#include "character/option/option_manager.h"
#include "prg/system/loader_fixture.h"
#include "support/layout/fmsg_writer.h"

namespace {

using Message::MsgManager;

class MsgManagerTest : public qmtest::LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        Menu::OptionManager::GetInstance()->SetTextLanguage(0);
        messages = MsgManager::GetInstance();
    }
    void TearDown() override
    {
        System::SingletonPtr<MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        for (int i = 0; i < 4; ++i)
            queue->ProcessData();
        Menu::OptionManager::GetInstance()->SetTextLanguage(0);
        LoaderFixture::TearDown();
    }
    // Writes the common files of the Japanese folder, each entry naming its
    // slot and index ("s4e2").
    void WriteCommonFiles(int32_t entries)
    {
        const char* names[] = {"system.fmsg", "system_name_stg.fmsg", "TUTO.fmsg", "NAR_CMN.fmsg",
                               "TRP_CMN.fmsg", "OBJ_CMN.fmsg", "FILE.fmsg", "SYNOPSIS.fmsg", "GHOSTLIST.fmsg",
                               "FIND_CMN.fmsg", "MEMO.fmsg", "MOVIE.fmsg", "TRP_MOV_CMN.fmsg",
                               "STAFF_CREDIT.fmsg", "photo_mode.fmsg", "system2.fmsg"};
        const int32_t slots[] = {0, 1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 17, 18, 19, 21};
        for (int i = 0; i < 16; ++i) {
            std::vector<std::u16string> texts;
            for (int32_t e = 0; e < entries; ++e) {
                const std::string name = "s" + std::to_string(slots[i]) + "e" + std::to_string(e);
                texts.emplace_back(name.begin(), name.end());
            }
            temp.Write(std::string("text/JPja/") + names[i], testsupport::BuildFmsg(texts));
        }
    }
    // One update step of the loaders and the update side's setup pass.
    void Step()
    {
        first->Step(second);
        Drain();
        queue->ProcessData();
    }
    static std::u16string Text(const char16_t* text) { return text != nullptr ? text : u"<null>"; }

    MsgManager* messages = nullptr;
};

TEST_F(MsgManagerTest, IdsNameASlotAndAnEntry)
{
    WriteCommonFiles(3);
    messages->LoadCommonFiles();
    LoadAll();
    ASSERT_TRUE(messages->AreCommonFilesReady());
    EXPECT_EQ(Text(messages->GetText(4002)), u"s4e2");
    EXPECT_EQ(messages->GetTextLength(4002), 4u);
    EXPECT_EQ(Text(messages->GetText(21000)), u"s21e0");
    EXPECT_EQ(messages->GetText(4003), nullptr) << "N = 3";
    EXPECT_EQ(messages->GetText(23000), nullptr);
    EXPECT_EQ(messages->GetText(-5), nullptr);
    EXPECT_EQ(messages->GetText(20000), nullptr) << "an on-demand slot that is empty";
    EXPECT_EQ(messages->GetTextLength(-5), 0u);

    messages->SetEntryIndex(5001);
    EXPECT_EQ(Text(messages->GetTextInFile(4, nullptr)), u"s4e1") << "entryIndex % 1000";
    EXPECT_EQ(messages->GetTextLengthInFile(4, nullptr), 4u);
    EXPECT_EQ(messages->GetTextInFile(23, nullptr), nullptr);
}

TEST_F(MsgManagerTest, CommonFilesStartOnSixteenStepsAndAreReadyAfterTheLast)
{
    WriteCommonFiles(1);
    messages->LoadCommonFiles();
    for (int step = 1; step <= 15; ++step) {
        Step();
        EXPECT_EQ(first->GetPendingCount(), 16 - step) << step;
        EXPECT_FALSE(messages->AreCommonFilesReady()) << step;
    }
    EXPECT_NE(messages->GetText(0), nullptr) << "the first file is set up by now";
    EXPECT_EQ(messages->GetText(21000), nullptr) << "the last file has not started";
    Step();
    EXPECT_TRUE(messages->AreCommonFilesReady());
    EXPECT_NE(messages->GetText(21000), nullptr);
}

TEST_F(MsgManagerTest, TheTextLanguagePicksTheFolder)
{
    struct Case {
        uint16_t language;
        const char* path;
    };
    const Case cases[] = {
        {1, "RES:/text/USen/system.fmsg"},
        {2, "RES:/text/EUfr/system.fmsg"},
        {5, "RES:/text/ASsc/system.fmsg"},
        {9, "RES:/text/JPja/system.fmsg"},
    };
    for (const Case& c : cases) {
        Menu::OptionManager::GetInstance()->SetTextLanguage(c.language);
        messages->LoadCommonFiles();
        ASSERT_NE(messages->GetFile(0), nullptr);
        EXPECT_STREQ(messages->GetFile(0)->path, c.path) << c.language;
        EXPECT_EQ(messages->GetFile(0)->imageAllocator, nullptr) << "not started";
        messages->ReleaseCommonFiles();
    }
    EXPECT_EQ(first->GetPendingCount(), 0) << "released files leave the queue";
}

TEST_F(MsgManagerTest, OneFileOfAnotherLanguageAnswersForThatLanguageOnly)
{
    WriteCommonFiles(11);
    messages->LoadCommonFiles();
    LoadAll();
    ASSERT_TRUE(messages->AreCommonFilesReady());
    EXPECT_TRUE(messages->IsLanguageFileSettled()) << "nothing asked for";
    std::vector<std::u16string> french;
    for (int32_t e = 0; e < 11; ++e)
        french.push_back(u"fr" + std::u16string(1, static_cast<char16_t>(u'a' + e)));
    temp.Write("text/EUfr/system2.fmsg", testsupport::BuildFmsg(french));

    messages->LoadLanguageFile(2, 21010);
    EXPECT_FALSE(messages->IsLanguageFileSettled());
    EXPECT_EQ(Text(messages->GetTextInLanguage(2, 21010)), u"s21e10") << "not loaded yet: the common file";
    LoadAll();
    ASSERT_TRUE(messages->IsLanguageFileSettled());
    struct Case {
        const char* name;
        int32_t language;
        int32_t id;
        const char16_t* text;
    } cases[] = {
        {"the file's language and slot", 2, 21010, u"frk"},
        {"another entry of it", 2, 21003, u"frd"},
        {"past its entries", 2, 21011, u"<null>"},
        {"another language", 1, 21010, u"s21e10"},
        {"another slot", 2, 4002, u"s4e2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(messages->GetTextInLanguage(c.language, c.id)), c.text) << c.name;
    EXPECT_EQ(Text(messages->GetText(21010)), u"s21e10") << "the common file is untouched";

    // A missing file settles with no texts; a mission slot asks for nothing.
    messages->LoadLanguageFile(3, 21010);
    LoadAll();
    EXPECT_TRUE(messages->IsLanguageFileSettled());
    EXPECT_EQ(Text(messages->GetTextInLanguage(3, 21010)), u"s21e10");
    messages->LoadLanguageFile(2, 7001);
    EXPECT_TRUE(messages->IsLanguageFileSettled());
    EXPECT_EQ(Text(messages->GetTextInLanguage(2, 21010)), u"s21e10") << "the earlier file was let go";

    messages->LoadLanguageFile(2, 21010);
    LoadAll();
    messages->ReleaseLanguageFile();
    EXPECT_EQ(Text(messages->GetTextInLanguage(2, 21010)), u"s21e10");
}

TEST_F(MsgManagerTest, AFileReleasedBeforeItsLoadStartsLeavesNothingBehind)
{
    temp.Write("text/ex/digital_artbook.fmsg", testsupport::BuildFmsg({u"a"}));
    messages->LoadFile(20, "RES:/text/ex/digital_artbook.fmsg");
    EXPECT_EQ(first->GetPendingCount(), 1);
    messages->ReleaseFile(20);
    EXPECT_EQ(first->GetPendingCount(), 0);
    // Steps after the release find no job of a destroyed resource (ASan).
    LoadAll();
    EXPECT_FALSE(messages->IsFileReady(20));

    // A load over a waiting load replaces it the same way.
    messages->LoadFile(20, "RES:/text/ex/digital_artbook.fmsg");
    messages->LoadFile(20, "RES:/text/ex/digital_artbook.fmsg");
    EXPECT_EQ(first->GetPendingCount(), 1);
    LoadAll();
    EXPECT_TRUE(messages->IsFileReady(20));
    EXPECT_EQ(Text(messages->GetText(20000)), u"a");
    EXPECT_EQ(messages->GetFile(20)->imageAllocator, System::get_message_allocator());
    EXPECT_FALSE(messages->IsFileReady(23));
}

TEST_F(MsgManagerTest, AFileThatDidNotArriveWholeHasNoTexts)
{
    messages->LoadFile(20, "RES:/text/ex/missing.fmsg");
    LoadAll();
    EXPECT_TRUE(messages->IsFileReady(20)) << "set up, as every loaded file";
    EXPECT_EQ(messages->GetText(20000), nullptr);
}

TEST_F(MsgManagerTest, AppendingJoinsTextsAndStopsAtTheCapacity)
{
    temp.Write("text/ex/a.fmsg", testsupport::BuildFmsg({u"abcdef", u"xyz"}));
    messages->LoadFile(20, "RES:/text/ex/a.fmsg");
    LoadAll();

    char16_t small[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
    messages->AppendText(small, 4, 20000, true);
    EXPECT_EQ(std::u16string(small), u"abc");
    EXPECT_EQ(small[4], u'#') << "nothing past the capacity";

    char16_t joined[256];
    messages->AppendText(joined, 256, 20000, true);
    MsgManager::AppendString(joined, 256, u" ", false);
    messages->AppendText(joined, 256, 20001, false);
    EXPECT_EQ(std::u16string(joined), u"abcdef xyz");
    messages->AppendText(joined, 256, 23000, false);
    MsgManager::AppendString(joined, 256, nullptr, false);
    EXPECT_EQ(std::u16string(joined), u"abcdef xyz") << "no text appends nothing";
}

// A buffer without a null unit within its capacity, or a capacity below 1,
// is left alone instead of being written past.
TEST_F(MsgManagerTest, AppendingNeverWritesPastAnUnterminatedBuffer)
{
    char16_t guard[8];
    for (char16_t& unit : guard)
        unit = u'#';
    MsgManager::AppendString(guard, 4, u"text", false);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(guard[i], u'#') << i;
    MsgManager::AppendString(guard, 0, u"text", true);
    MsgManager::AppendString(guard, -3, u"text", true);
    EXPECT_EQ(guard[0], u'#');
    MsgManager::AppendString(guard, 1, u"text", true);
    EXPECT_EQ(guard[0], 0) << "capacity 1 holds only the terminator";
    EXPECT_EQ(guard[1], u'#');
}

TEST(MsgManagerStringTest, StringLengthCountsUnitsBeforeTheNull)
{
    EXPECT_EQ(MsgManager::GetStringLength(u"abc"), 3u);
    EXPECT_EQ(MsgManager::GetStringLength(u""), 0u);
    EXPECT_EQ(MsgManager::GetStringLength(nullptr), 0u);
    EXPECT_EQ(MsgManager::GetWorkBufferSize(), 1024);
}

}  // namespace
