// The art book's top screens: Layout::DABCaptionLayout (kind 153, the guide
// caption), Layout::DABTopLayout (kind 154, the four packages and their
// chapter rows) and Layout::DABChapterTopLayout (kind 155, a chapter's
// cover).
//
// STAND-INS until the art book layouts arrive: each keeps the operations
// the art book menus call, logs them (DABStandInLog) and answers IsBusy
// from its settable flag; they draw nothing. The menus' names for these
// operations are in dab_layout_aliases.h.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>

#include "layout/art_book/dab_stand_in.h"

namespace Layout {

class DABCaptionLayout : public LayoutBase, public DABStandInLog, public DABStandInLookup<DABCaptionLayout> {
public:
    static constexpr int32_t kKind = 153;
    explicit DABCaptionLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    void Open() { Log("Open"); }
    void Close() { Log("Close"); }
    bool IsBusy() const { return busy; }
    // The text the caption shows; logged as "SetText".
    void SetText(const char16_t* text);
    const std::u16string& GetText() const { return m_text; }

private:
    std::u16string m_text;
};

class DABTopLayout : public LayoutBase, public DABStandInLog, public DABStandInLookup<DABTopLayout> {
public:
    static constexpr int32_t kKind = 154;
    explicit DABTopLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    void Open() { Log("Open"); }
    void Close() { Log("Close"); }
    bool IsBusy() const { return busy; }
    void SelectPackage(int32_t package) { Log(Call("SelectPackage", {package})); }
    void SetChapterRow(int32_t row) { Log(Call("SetChapterRow", {row})); }
    void MoveChapterRow(int32_t row) { Log(Call("MoveChapterRow", {row})); }
};

class DABChapterTopLayout : public LayoutBase, public DABStandInLog, public DABStandInLookup<DABChapterTopLayout> {
public:
    static constexpr int32_t kKind = 155;
    explicit DABChapterTopLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    void Open(int32_t category, int32_t chapter) { Log(Call("Open", {category, chapter})); }
    void Close() { Log("Close"); }
    bool IsBusy() const { return busy; }
};

}  // namespace Layout
