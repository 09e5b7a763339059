#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmgl/device/console/text_input_line.h"

namespace {

constexpr int16_t Control(char name) { return static_cast<int16_t>(0xFF00 | static_cast<uint8_t>(name)); }
constexpr int16_t kRight = Control('O');
constexpr int16_t kLeft = Control('P');
constexpr int16_t kDelete = Control('L');

std::vector<int16_t> Typed(const std::string& text)
{
    return std::vector<int16_t>(text.begin(), text.end());
}

TEST(TextInputLine, EditsAtTheCursorWithinTheCapacity)
{
    struct Case {
        const char* name;
        std::vector<int16_t> events;
        uint32_t capacity;
        std::string text;
        uint32_t cursor;
    } cases[] = {
        {"typing", Typed("abc"), 16, "abc", 3},
        {"insert in the middle", {'a', 'c', kLeft, 'b'}, 16, "abc", 2},
        {"backspace", {'a', 'b', 'c', kLeft, 8}, 16, "ac", 1},
        {"backspace at the start", {'a', kLeft, 8}, 16, "a", 0},
        {"delete at the cursor", {'a', 'b', kLeft, kLeft, kDelete}, 16, "b", 0},
        {"delete at the end", {'a', kDelete}, 16, "a", 1},
        {"cursor stops at both ends", {'a', kRight, kRight, kLeft, kLeft, kLeft}, 16, "a", 0},
        {"full buffer drops characters", Typed("abcdef"), 4, "abcd", 4},
        {"room again after a backspace", {'a', 'b', 8, 'c'}, 2, "ac", 2},
        {"other codes ignored", {'a', 7, 0x7F, 0x200, Control('Q'), 'b'}, 16, "ab", 2},
    };
    for (const Case& item : cases) {
        std::vector<char> buffer(item.capacity + 8, '#');
        qmgl::CTextInputLine line;
        line.Attach(buffer.data(), item.capacity);
        line.ProcessEvents(item.events.data(), static_cast<uint32_t>(item.events.size()));
        EXPECT_EQ(std::string(line.GetText(), line.GetLength()), item.text) << item.name;
        EXPECT_EQ(line.GetCursor(), item.cursor) << item.name;
        // Nothing is written past the capacity.
        for (size_t i = item.capacity; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], '#') << item.name << " " << i;
    }
}

struct InputLines {
    std::vector<std::string> lines;
    static void Collect(const char* line, uint32_t length, void* user, uint32_t)
    {
        static_cast<InputLines*>(user)->lines.emplace_back(line, length);
    }
};

TEST(TextInputLine, CompletedLinesReachTheCallbackInModeOne)
{
    char buffer[32];
    InputLines seen;
    qmgl::CTextInputLine line;
    line.Attach(buffer, sizeof(buffer));
    line.SetLineCallback(&InputLines::Collect, &seen, 1);
    const std::vector<int16_t> events = Typed("one\ntwo\n\nx");
    line.ProcessEvents(events.data(), static_cast<uint32_t>(events.size()));
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"one", "two", ""}));

    InputLines quiet;
    qmgl::CTextInputLine other;
    other.Attach(buffer, sizeof(buffer));
    other.SetLineCallback(&InputLines::Collect, &quiet, 0);
    other.ProcessEvents(events.data(), static_cast<uint32_t>(events.size()));
    EXPECT_TRUE(quiet.lines.empty());
}

}  // namespace
