// The art book's art work screens: Layout::DABArtWorkBaseLayout (kind 156,
// the frame with its page arrows), Layout::DABArtWorkImageLayout (157) and
// Layout::DABArtWorkCharacterLayout (158, the page windows),
// Layout::DABArtWorkZoomLayout (159, the enlarged view) and
// Layout::DABArtWorkCaptionLayout (163, the caption window of an entry).
//
// STAND-INS until the art book layouts arrive: each keeps the operations
// the art book menus call, logs them (DABStandInLog) and answers IsBusy
// (and the zoom's IsOpen) from settable flags; they draw nothing. The menus'
// names for these operations are in dab_layout_aliases.h.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>

#include "layout/art_book/dab_stand_in.h"

namespace Layout {

class DABArtWorkBaseLayout : public LayoutBase, public DABStandInLog, public DABStandInLookup<DABArtWorkBaseLayout> {
public:
    static constexpr int32_t kKind = 156;
    explicit DABArtWorkBaseLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    void Open() { Log("Open"); }
    void Close() { Log("Close"); }
    bool IsBusy() const { return busy; }
    void SetLeftArrowVisible(bool visible) { Log(Call("SetLeftArrowVisible", {visible ? 1 : 0})); }
    void SetRightArrowVisible(bool visible) { Log(Call("SetRightArrowVisible", {visible ? 1 : 0})); }
    void SetArrowsVisible(bool visible) { Log(Call("SetArrowsVisible", {visible ? 1 : 0})); }
};

// The operations both page window layouts have.
class DABArtWorkWindowStandIn : public LayoutBase, public DABStandInLog {
public:
    explicit DABArtWorkWindowStandIn(LayoutInstance* instance) : LayoutBase(instance) {}
    void Open(int32_t chapter, int32_t page) { Log(Call("Open", {chapter, page})); }
    void Close(int32_t chapter, int32_t page) { Log(Call("Close", {chapter, page})); }
    void SetCursor(int32_t index) { Log(Call("SetCursor", {index})); }
    bool IsBusy() const { return busy; }
};

class DABArtWorkImageLayout : public DABArtWorkWindowStandIn, public DABStandInLookup<DABArtWorkImageLayout> {
public:
    static constexpr int32_t kKind = 157;
    explicit DABArtWorkImageLayout(LayoutInstance* instance) : DABArtWorkWindowStandIn(instance) {}
};

class DABArtWorkCharacterLayout : public DABArtWorkWindowStandIn,
                                  public DABStandInLookup<DABArtWorkCharacterLayout> {
public:
    static constexpr int32_t kKind = 158;
    explicit DABArtWorkCharacterLayout(LayoutInstance* instance) : DABArtWorkWindowStandIn(instance) {}
};

class DABArtWorkZoomLayout : public LayoutBase, public DABStandInLog, public DABStandInLookup<DABArtWorkZoomLayout> {
public:
    static constexpr int32_t kKind = 159;
    explicit DABArtWorkZoomLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    // Opens (and RequestImage switches to) the named image; logged with
    // the name and the flag.
    void Open(const char* image, int32_t width, int32_t height, bool character);
    void RequestImage(const char* image, int32_t width, int32_t height, bool character);
    void Close() { Log("Close"); }
    bool IsOpen() const { return open; }
    bool IsBusy() const { return busy; }
    void SetLeftArrowFlag(bool allowed) { Log(Call("SetLeftArrowFlag", {allowed ? 1 : 0})); }
    bool open = false;
};

class DABArtWorkCaptionLayout : public LayoutBase,
                                public DABStandInLog,
                                public DABStandInLookup<DABArtWorkCaptionLayout> {
public:
    static constexpr int32_t kKind = 163;
    explicit DABArtWorkCaptionLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    void Open() { Log("Open"); }
    void Close() { Log("Close"); }
    bool IsBusy() const { return busy; }
    void SetMessage(int32_t messageId) { Log(Call("SetMessage", {messageId})); }
};

}  // namespace Layout
