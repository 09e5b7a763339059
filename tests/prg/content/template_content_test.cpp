// Every file of the template content set goes through the reader the game
// uses for it, so that a writer and its reader cannot drift apart: the set is
// written into a temporary folder, each file is matched to the one rule of
// the table below that takes its path, and the rule's reader must accept it.
// A file that no rule takes fails the test (a new kind of file needs its
// reader here).
#include "support/content/template_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/postfx/post_effect_param_container.h"
#include "layout/message/msg_file_view.h"
#include "support/arena_scope.h"
#include "support/temp_directory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A reader's verdict on one file: empty when it took the file, else why not.
using ReaderCheck = std::function<std::string(const std::string& relative, Bytes& bytes)>;

struct ReaderRule {
    // The rule takes a path that ends with `suffix` (and starts with
    // `prefix`, when given).
    const char* prefix;
    const char* suffix;
    const char* reader;
    ReaderCheck check;
};

std::string ReadMessages(const std::string&, Bytes& bytes)
{
    // Message images are read as 16-bit units.
    std::vector<uint16_t> aligned((bytes.size() + 1) / 2);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    const Message::MsgFileView view(reinterpret_cast<const uint8_t*>(aligned.data()), bytes.size());
    if (view.GetCount() <= 0)
        return "no message";
    for (int32_t n = 0; n < view.GetCount(); ++n) {
        if (view.GetText(n) == nullptr)
            return "message " + std::to_string(n) + " unreadable";
    }
    return "";
}

std::string ReadPostEffects(const std::string&, Bytes& bytes)
{
    Graphics::PostEffectParamContainer container;
    return container.Load(bytes.data(), bytes.size()) ? "" : "refused";
}

// Files the game takes whole, without a format of their own to check.
std::string TakenWhole(const std::string&, Bytes& bytes)
{
    return bytes.empty() ? "empty" : "";
}

const std::vector<ReaderRule>& Rules()
{
    static const std::vector<ReaderRule> rules = {
        {"text/", ".fmsg", "message file view", ReadMessages},
        {"post_effect/", ".psf", "post-effect parameters", ReadPostEffects},
        {"font/", ".g1n", "font file (taken whole)", TakenWhole},
        {"layout/btn_texture/", ".qslt", "button texture (taken whole)", TakenWhole},
        {"boot/", ".xml", "boot XML (taken whole)", TakenWhole},
        {"sound/se/", ".sed", "sound-effect bank (taken whole)", TakenWhole},
        {"sound/voice/", ".vcpk", "voice pack (taken whole)", TakenWhole},
    };
    return rules;
}

const ReaderRule* RuleFor(const std::string& relative)
{
    const ReaderRule* found = nullptr;
    for (const ReaderRule& rule : Rules()) {
        const std::string prefix = rule.prefix;
        const std::string suffix = rule.suffix;
        if (relative.rfind(prefix, 0) == 0 && relative.size() >= suffix.size() &&
            relative.compare(relative.size() - suffix.size(), suffix.size(), suffix) == 0)
            found = &rule;
    }
    return found;
}

TEST(TemplateContent, EveryFileOfTheSetIsTakenByItsReader)
{
    testsupport::ArenaScope arenas;
    testsupport::TempDirectory folder;
    testsupport::TemplateContent content(folder.Path());
    content.WriteAll();

    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const std::string relative = std::filesystem::relative(entry.path(), folder.Path()).generic_string();
        const ReaderRule* rule = RuleFor(relative);
        if (rule == nullptr) {
            ADD_FAILURE() << relative << ": no reader rule takes this file";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(rule->check(relative, bytes), "") << relative << " (" << rule->reader << ")";
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
