// The array face of a text command list behaves as the pooled list it stands
// in for: the same edits leave the same commands in the same order, and an
// index past the count reads a zeroed command.
#include "qmgl/scl/text/text_command_array_sink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/container/scl_list.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl::scl;

struct Edit {
    char op;  // 'a' add, 'i' insert at, 'r' remove at, 'l' remove last
    uint32_t index;
};

std::vector<int32_t> Codes(const IList<S_TEXT_COMMAND>& list)
{
    std::vector<int32_t> codes;
    for (uint32_t n = 0; n < list.GetCount(); ++n)
        codes.push_back(list.At(n)->character.font);
    return codes;
}

TEST(TextCommandArraySink, EditsMatchThePooledList)
{
    struct Case {
        const char* name;
        std::vector<Edit> edits;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"appends", {{'a', 0}, {'a', 0}, {'a', 0}}, {0, 1, 2}},
        {"insert at the front", {{'a', 0}, {'a', 0}, {'i', 0}}, {2, 0, 1}},
        {"insert in the middle", {{'a', 0}, {'a', 0}, {'a', 0}, {'i', 1}}, {0, 3, 1, 2}},
        {"insert at the count appends", {{'a', 0}, {'i', 1}}, {0, 1}},
        {"insert past the count appends", {{'a', 0}, {'i', 9}}, {0, 1}},
        {"insert into an empty list", {{'i', 0}, {'i', 0}}, {1, 0}},
        {"remove in the middle", {{'a', 0}, {'a', 0}, {'a', 0}, {'r', 1}}, {0, 2}},
        {"remove the last by index", {{'a', 0}, {'a', 0}, {'r', 1}}, {0}},
        {"remove past the count changes nothing", {{'a', 0}, {'r', 1}}, {0}},
        {"remove last, then insert", {{'a', 0}, {'a', 0}, {'l', 0}, {'i', 0}}, {3, 0}},
    };
    for (const Case& c : cases) {
        testsupport::RecordingAllocator allocator;
        CAllocatorHolder* holder = CAllocatorHolder::Create(&allocator, &allocator);
        {
            prvt::S_SCL_ARRAY_EX<S_TEXT_COMMAND> array;
            array.SetAllocator(holder);
            array.Reserve(2);  // so that edits also grow it
            CTextCommandArraySink sink(&array);
            prvt::S_SCL_LIST_EX<S_TEXT_COMMAND> list;
            list.SetHolder(holder);
            list.Reserve(2);
            int32_t next = 0;
            for (const Edit& edit : c.edits) {
                for (IList<S_TEXT_COMMAND>* target : {static_cast<IList<S_TEXT_COMMAND>*>(&sink),
                                                      static_cast<IList<S_TEXT_COMMAND>*>(&list)}) {
                    const S_TEXT_COMMAND command = MakeCharacterCommand(u'a', next);
                    if (edit.op == 'a')
                        EXPECT_TRUE(target->Add(command)) << c.name;
                    else if (edit.op == 'i')
                        EXPECT_TRUE(target->Insert(edit.index, command)) << c.name;
                    else if (edit.op == 'r')
                        target->RemoveAt(edit.index);
                    else
                        target->RemoveLast(nullptr);
                }
                ++next;
            }
            EXPECT_EQ(Codes(sink), c.expected) << c.name;
            EXPECT_EQ(Codes(list), c.expected) << c.name;
            EXPECT_FALSE(sink.Failed()) << c.name;
            // Past the count: a zeroed command, whatever was written into it.
            sink.At(sink.GetCount())->kind = 7;
            EXPECT_EQ(sink.At(sink.GetCount() + 5)->kind, 0) << c.name;
            EXPECT_EQ(list.At(list.GetCount())->kind, 0) << c.name;
            list.Release();
            list.SetHolder(nullptr);
            array.Release();
            array.SetAllocator(nullptr);
        }
        CAllocatorHolder::Drop(holder);
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
}

}  // namespace
