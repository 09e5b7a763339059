#include "app/run_control/pad_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

namespace Game {
namespace {

struct PadButtonName {
    const char* name;
    uint16_t bit;
};

constexpr PadButtonName kPadButtonNames[] = {
    {"a", host::pad::kGamepadA},
    {"b", host::pad::kGamepadB},
    {"x", host::pad::kGamepadX},
    {"y", host::pad::kGamepadY},
    {"start", host::pad::kGamepadStart},
    {"back", host::pad::kGamepadBack},
    {"lb", host::pad::kGamepadLeftShoulder},
    {"rb", host::pad::kGamepadRightShoulder},
    {"ls", host::pad::kGamepadLeftThumb},
    {"rs", host::pad::kGamepadRightThumb},
    {"up", host::pad::kGamepadDpadUp},
    {"down", host::pad::kGamepadDpadDown},
    {"left", host::pad::kGamepadDpadLeft},
    {"right", host::pad::kGamepadDpadRight},
};

enum class PadAxisKind { kStick, kTrigger };

struct PadAxisName {
    const char* name;
    PadAxisKind kind;
    size_t index;  // into the step's axis slots below
};

constexpr PadAxisName kPadAxisNames[] = {
    {"lx", PadAxisKind::kStick, 0}, {"ly", PadAxisKind::kStick, 1}, {"rx", PadAxisKind::kStick, 2},
    {"ry", PadAxisKind::kStick, 3}, {"lt", PadAxisKind::kTrigger, 4}, {"rt", PadAxisKind::kTrigger, 5},
};
constexpr size_t kPadAxisCount = std::size(kPadAxisNames);

// Full deflection of a stick and a trigger in the gamepad record.
constexpr double kPadStickFull = 32767.0;
constexpr double kPadTriggerFull = 255.0;

bool ParsePadNumber(std::string_view text, double* value)
{
    // from_chars takes a leading '-' but no '+': refuse it as well.
    if (text.empty() || text.front() == '+')
        return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, *value, std::chars_format::fixed);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(*value);
}

// 'text', quoted for a message.
std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted.append(text);
    quoted += '\'';
    return quoted;
}

bool IsPadDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// A moment's number of frames: digits, or a decimal time with "s".
bool ParsePadMoment(std::string_view text, uint64_t* frames)
{
    if (text.size() > 1 && text.back() == 's') {
        double seconds = 0.0;
        if (!ParsePadNumber(text.substr(0, text.size() - 1), &seconds) || seconds < 0.0)
            return false;
        const double value = std::round(seconds * kPadScriptFramesPerSecond);
        if (value > static_cast<double>(kPadScriptMaxFrame))
            return false;
        *frames = static_cast<uint64_t>(value);
        return true;
    }
    // Digits beyond the bound are refused before they could overflow.
    if (!IsPadDigits(text) || text.size() > 12)
        return false;
    std::from_chars(text.data(), text.data() + text.size(), *frames);
    return *frames <= kPadScriptMaxFrame;
}

// A step given as taps: held for `hold` passes, then released, `count`
// times, one every `period` passes (count 0: a plain step).
struct PadTaps {
    uint64_t hold = 0;
    uint64_t period = 0;
    uint64_t count = 0;
};

std::vector<std::string_view> SplitPadWords(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

class PadLineReader {
public:
    PadLineReader(std::string_view name, uint32_t line, std::string* error)
        : m_name(name), m_line(line), m_error(error)
    {
    }

    bool Fail(const std::string& reason) const
    {
        *m_error = std::string(m_name) + ":" + std::to_string(m_line) + ": " + reason;
        return false;
    }

    // One step from the words of a line; `previous` is the last step's
    // frame in its segment, or -1 before the first step of the script;
    // `afterWait`: the step's segment opens with a wait (whose milestone is
    // frame 0 when `previous` is 0).
    bool ReadStep(const std::vector<std::string_view>& words, int64_t previous, bool afterWait,
                  PadScriptStep* step, PadTaps* taps) const
    {
        std::string_view when = words[0];
        const bool relative = when.front() == '+';
        if (relative)
            when.remove_prefix(1);
        uint64_t frames = 0;
        if (!ParsePadMoment(when, &frames))
            return Fail(Quoted(words[0]) + " is no moment (a frame, a time like 2s, either after +)");
        if (afterWait && !relative)
            return Fail("a step after a wait counts from its milestone: its moment is written with '+'");
        const uint64_t base = relative && previous >= 0 ? static_cast<uint64_t>(previous) : 0;
        const uint64_t frame = base + frames;
        if (frame > kPadScriptMaxFrame)
            return Fail("the moment lies past " + std::to_string(kPadScriptMaxFrame) + " frames");
        if (afterWait && frame == 0)
            return Fail("a step after a wait comes at least one frame after its milestone");
        if (previous >= 0 && frame <= static_cast<uint64_t>(previous))
            return Fail("the moment (frame " + std::to_string(frame) +
                        ") is not after the previous step's (frame " + std::to_string(previous) +
                        ")");
        step->frame = static_cast<uint32_t>(frame);

        bool released = false;
        bool axisGiven[kPadAxisCount] = {};
        for (size_t n = 1; n < words.size(); ++n) {
            const std::string_view word = words[n];
            if (word == "for") {
                if (!ReadTaps(words, n, step, taps))
                    return false;
                break;
            }
            if (word == "-") {
                released = true;
            } else if (word == "close") {
                if (step->closeWindow)
                    return Fail("'close' given twice");
                step->closeWindow = true;
            } else if (word.find('=') != std::string_view::npos) {
                if (!ReadAxis(word, axisGiven, &step->input))
                    return false;
            } else if (!ReadButton(word, &step->input)) {
                return false;
            }
        }
        if (released && (step->input.buttons != 0 || std::find(std::begin(axisGiven),
                                                                std::end(axisGiven),
                                                                true) != std::end(axisGiven)))
            return Fail("'-' releases everything: it stands without buttons or axes");
        return true;
    }

    // 'after "LINE" within LIMIT' from `line`, which starts with the word
    // "after".
    bool ReadWait(std::string_view line, PadScriptWait* wait) const
    {
        const size_t open = line.find_first_not_of(" \t", kWaitWord.size());
        if (open == std::string_view::npos || line[open] != '"')
            return Fail("a wait is written 'after \"MILESTONE\" within LIMIT'");
        const size_t close = line.find('"', open + 1);
        if (close == std::string_view::npos)
            return Fail("the milestone's closing '\"' is missing");
        const std::string_view milestone = line.substr(open + 1, close - open - 1);
        if (milestone.empty())
            return Fail("the milestone is empty");
        for (const char c : milestone) {
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("the milestone holds a control character");
        }
        std::string_view rest = line.substr(close + 1);
        rest = rest.substr(0, rest.find('#'));
        const std::vector<std::string_view> words = SplitPadWords(rest);
        if (words.size() != 2 || words[0] != "within")
            return Fail("a wait is bounded: 'after \"MILESTONE\" within LIMIT'");
        uint64_t within = 0;
        if (!ParsePadMoment(words[1], &within) || within == 0)
            return Fail(Quoted(words[1]) + " is no bound of at least one frame");
        wait->milestone.assign(milestone);
        wait->within = static_cast<uint32_t>(within);
        wait->line = m_line;
        return true;
    }

    static constexpr std::string_view kWaitWord = "after";

private:
    // "for HOLD [every PERIOD times COUNT]" from words[at] to the end.
    bool ReadTaps(const std::vector<std::string_view>& words, size_t at, const PadScriptStep* step,
                  PadTaps* taps) const
    {
        const size_t left = words.size() - at;
        if (left != 2 && !(left == 6 && words[at + 2] == "every" && words[at + 4] == "times"))
            return Fail("taps are written 'for HOLD' or 'for HOLD every PERIOD times COUNT'");
        if (step->closeWindow)
            return Fail("'close' is no input to tap");
        if (!ParsePadMoment(words[at + 1], &taps->hold) || taps->hold == 0)
            return Fail(Quoted(words[at + 1]) + " is no hold of at least one frame");
        taps->period = 0;
        taps->count = 1;
        if (left == 6) {
            if (!ParsePadMoment(words[at + 3], &taps->period) || taps->period <= taps->hold)
                return Fail(Quoted(words[at + 3]) + " is no period longer than the hold");
            const std::string_view count = words[at + 5];
            // Seven digits at most: the count stays far below any overflow.
            if (!IsPadDigits(count) || count.size() > 7)
                return Fail(Quoted(count) + " is no count of taps");
            std::from_chars(count.data(), count.data() + count.size(), taps->count);
            if (taps->count == 0)
                return Fail(Quoted(count) + " is no count of taps");
        }
        const uint64_t last = step->frame + (taps->count - 1) * taps->period + taps->hold;
        if (last > kPadScriptMaxFrame)
            return Fail("the taps last past " + std::to_string(kPadScriptMaxFrame) + " frames");
        return true;
    }

    bool ReadButton(std::string_view word, host::pad::GamepadState* input) const
    {
        for (const PadButtonName& button : kPadButtonNames) {
            if (word != button.name)
                continue;
            if ((input->buttons & button.bit) != 0)
                return Fail(Quoted(word) + " given twice");
            input->buttons = static_cast<uint16_t>(input->buttons | button.bit);
            return true;
        }
        return Fail(std::string("unknown button ") + Quoted(word));
    }

    bool ReadAxis(std::string_view word, bool* given, host::pad::GamepadState* input) const
    {
        const size_t equals = word.find('=');
        const std::string_view key = word.substr(0, equals);
        const std::string_view text = word.substr(equals + 1);
        for (const PadAxisName& axis : kPadAxisNames) {
            if (key != axis.name)
                continue;
            if (given[axis.index])
                return Fail(Quoted(key) + " given twice");
            given[axis.index] = true;
            const bool stick = axis.kind == PadAxisKind::kStick;
            double value = 0.0;
            if (!ParsePadNumber(text, &value) || value > 1.0 || value < (stick ? -1.0 : 0.0))
                return Fail(Quoted(key) + " takes a value in " +
                            (stick ? "-1..1" : "0..1") + ", not " + Quoted(text));
            const double scaled = std::round(value * (stick ? kPadStickFull : kPadTriggerFull));
            switch (axis.index) {
            case 0: input->thumbLeftX = static_cast<int16_t>(scaled); break;
            case 1: input->thumbLeftY = static_cast<int16_t>(scaled); break;
            case 2: input->thumbRightX = static_cast<int16_t>(scaled); break;
            case 3: input->thumbRightY = static_cast<int16_t>(scaled); break;
            case 4: input->leftTrigger = static_cast<uint8_t>(scaled); break;
            default: input->rightTrigger = static_cast<uint8_t>(scaled); break;
            }
            return true;
        }
        return Fail(std::string("unknown axis ") + Quoted(key) + " (lx ly rx ry lt rt)");
    }

    std::string_view m_name;
    uint32_t m_line;
    std::string* m_error;
};

// The first word of a wait's line: "after", or "after" and its quote.
bool IsPadWaitWord(std::string_view word)
{
    constexpr std::string_view kWait = PadLineReader::kWaitWord;
    return word.substr(0, kWait.size()) == kWait && (word.size() == kWait.size() || word[kWait.size()] == '"');
}

void Clear(PadScript* script)
{
    script->name.clear();
    script->steps.clear();
    script->waits.clear();
}

}  // namespace

bool ReadPadScript(std::string_view text, std::string_view name, PadScript* script,
                   std::string* error)
{
    Clear(script);
    script->name.assign(name);
    int64_t previous = -1;
    uint32_t lineNumber = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        const PadLineReader reader(name, lineNumber, error);
        if (line.size() > kPadScriptMaxLineLength) {
            Clear(script);
            return reader.Fail("the line is longer than " +
                               std::to_string(kPadScriptMaxLineLength) + " characters");
        }
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) {
            Clear(script);
            return reader.Fail("the line holds a zero byte");
        }
        // A milestone may hold '#': a wait's line is cut at its comment by
        // the wait's reader, after the quotes.
        const std::vector<std::string_view> words = SplitPadWords(line.substr(0, line.find('#')));
        if (words.empty())
            continue;
        if (script->steps.size() + script->waits.size() >= kPadScriptMaxSteps) {
            Clear(script);
            return reader.Fail("more than " + std::to_string(kPadScriptMaxSteps) + " steps");
        }
        if (IsPadWaitWord(words[0])) {
            PadScriptWait wait;
            if (!reader.ReadWait(line.substr(line.find_first_not_of(" \t")), &wait)) {
                Clear(script);
                return false;
            }
            script->waits.push_back(std::move(wait));
            previous = 0;
            continue;
        }
        PadScriptStep step;
        step.line = lineNumber;
        step.segment = static_cast<uint32_t>(script->waits.size());
        PadTaps taps;
        if (!reader.ReadStep(words, previous, !script->waits.empty(), &step, &taps)) {
            Clear(script);
            return false;
        }
        if (taps.count == 0) {
            previous = step.frame;
            script->steps.push_back(step);
            continue;
        }
        if (script->steps.size() + script->waits.size() + 2 * taps.count > kPadScriptMaxSteps) {
            Clear(script);
            return reader.Fail("more than " + std::to_string(kPadScriptMaxSteps) + " steps");
        }
        PadScriptStep release;
        release.line = lineNumber;
        release.segment = step.segment;
        for (uint64_t n = 0; n < taps.count; ++n) {
            step.frame = static_cast<uint32_t>(step.frame + (n == 0 ? 0 : taps.period));
            release.frame = static_cast<uint32_t>(step.frame + taps.hold);
            script->steps.push_back(step);
            script->steps.push_back(release);
        }
        previous = release.frame;
    }
    return true;
}

bool LoadPadScript(const std::string& path, PadScript* script, std::string* error)
{
    Clear(script);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = path + ": the pad script cannot be opened";
        return false;
    }
    std::string text;
    char chunk[4096];
    while (file.read(chunk, sizeof(chunk)) || file.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(file.gcount()));
        if (text.size() > kPadScriptMaxFileSize) {
            *error = path + ": the pad script is larger than " +
                     std::to_string(kPadScriptMaxFileSize) + " bytes";
            return false;
        }
    }
    if (file.bad()) {
        *error = path + ": the pad script cannot be read";
        return false;
    }
    return ReadPadScript(text, path, script, error);
}

}  // namespace Game
