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
// (FILE.fmsg, message slot 6); its pages begin at code 00.
constexpr int32_t kDocumentFile = 6;
constexpr int32_t kDocumentIndex = 10;
constexpr int32_t kDocumentTitleIndex = 11;
constexpr int32_t kDocument = kDocumentFile * 1000 + kDocumentIndex;
constexpr int32_t kDocumentTitle = kDocumentFile * 1000 + kDocumentTitleIndex;
constexpr char16_t kDocumentText[] = u"^00~~The house keeps its doors shut.^00~~Listen before you open one.";
constexpr char16_t kDocumentTitleText[] = u"A note";

}  // namespace testsupport::template_texts
