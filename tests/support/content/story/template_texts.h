// The template game's texts that its stories show, as numbers that the
// message files (template_boot.cpp), the stories and the tests share: a
// message id is its file's message slot x 1000 + its place in the file.
//
// Header-only constants.
#pragma once
#include <cstdint>

namespace testsupport::template_texts {

// A tutorial line (TUTO.fmsg, message slot 2) with a button icon in it:
// the icon of button 0 (the tag "^20~0~").
constexpr int32_t kTutorialFile = 2;
constexpr int32_t kIconMessageIndex = 10;
constexpr int32_t kIconMessage = kTutorialFile * 1000 + kIconMessageIndex;
constexpr char16_t kIconMessageText[] = u"Press ^20~0~ to read on.";
// A document of two pages read as a full-window text, and its title
// (FILE.fmsg, message slot 6); its pages begin at code 00. The pages carry
// what the game's documents do: a centred title line (the "CENTER" tag), a
// line break, a paragraph wider than the page, whose first line fills the
// page's 900 pixels (75 characters of 12) just before a comma, which may
// not begin a line and so takes the word's last letter along, and whose
// later words are moved to the next line whole; a word in the colour of the
// colour table's entry 5 (tag 17) and back to entry 0, a word with its
// reading above it (the "RUBY" tag) and a word on a dark background (the
// "BGCOLOR" tag).
constexpr int32_t kDocumentFile = 6;
constexpr int32_t kDocumentIndex = 10;
constexpr int32_t kDocumentTitleIndex = 11;
constexpr int32_t kDocument = kDocumentFile * 1000 + kDocumentIndex;
constexpr int32_t kDocumentTitle = kDocumentFile * 1000 + kDocumentTitleIndex;
constexpr char16_t kDocumentText[] =
    u"^00~~^FE~CENTER~The house keeps its doors shut.^FF~CENTER~\n"
    u"Each door of the house was shut by someone who wanted its visitors to knock, twice before they went in, so "
    u"that whatever waited behind each door had time to hide away from them."
    u"^00~~^11~5~Listen^11~0~ before you open one: ^FE~RUBY~hush^FF~RUBY,quiet~, and the "
    u"^FE~BGCOLOR,0,0,128,255~dark^FF~BGCOLOR~ answers.";
constexpr char16_t kDocumentTitleText[] = u"A note";

}  // namespace testsupport::template_texts
