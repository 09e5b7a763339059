// Layout::LayoutCommonWindow (kind 4): the common modal message window. It
// shows a message of the message files formatted with printf arguments, as
// a plain message that only code closes (type 1), with an "ok" button (2), a
// yes/no question (3) or a choice of up to three labelled items (4); it
// reads pad 0 itself, plays its own sounds, closes itself when the player
// decides and keeps result flags that callers poll after it has closed. A
// black screen part is drawn behind it unless noBackdrop is set.
//
// Mode word: bits 0-15 the type, 16-23 the initial cursor + 1, 24-27 the
// automatic choice + 1 taken when the auto timer runs out.
// States: 0 closed, 1 opening, 4 waiting, 5 close requested, 6 closing.
//
// Layout::LayoutCommonWindowDAB (kind 5) is the same window on its own
// copies of the part layouts; its animations are made when first played.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "layout/text/format_text.h"
#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class LayoutCommonWindow : public LayoutBase {
public:
    enum State : int32_t { kClosed = 0, kOpening = 1, kWaiting = 4, kCloseRequested = 5, kClosing = 6 };
    enum Type : int32_t { kMessage = 1, kOk = 2, kYesNo = 3, kChoices = 4 };
    static constexpr int32_t kKind = 4;
    static constexpr int32_t kTextCapacity = 512;
    using Args = std::initializer_list<FormatArg>;

    explicit LayoutCommonWindow(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutCommonWindow() override;

    void Open(int32_t messageId, uint32_t modeWord, int32_t autoTimer, int32_t holdTimer, int32_t choiceId1,
              int32_t choiceId2, int32_t choiceId3, Args args);
    template <class... A>
    void OpenVariadic(int32_t messageId, uint32_t modeWord, int32_t autoTimer, int32_t holdTimer, int32_t choiceId1,
                      int32_t choiceId2, int32_t choiceId3, const A&... args)
    {
        Open(messageId, modeWord, autoTimer, holdTimer, choiceId1, choiceId2, choiceId3, {FormatArg(args)...});
    }
    // As Open, with the yes/no labels of label set 0-5; other sets leave
    // the labels as they are.
    void OpenLabeled(int32_t labelSet, int32_t messageId, uint32_t modeWord, int32_t autoTimer, int32_t holdTimer,
                     int32_t choiceId1, int32_t choiceId2, int32_t choiceId3, Args args);
    // As OpenLabeled with the label set of a text language (0-5), the
    // message taken from that language's file where the message manager
    // holds it (Message::MsgManager::GetTextInLanguage).
    void OpenInLanguage(int32_t language, int32_t messageId, uint32_t modeWord, int32_t autoTimer, int32_t holdTimer);
    // Immediately or without a hold timer the close starts on the next
    // step; otherwise it waits for the hold timer. Only while open.
    void Close(bool immediately);
    // Closes an open window and remembers it (with its cursor) for Resume.
    void Suspend();
    // Opens the remembered window again, without printf arguments.
    void Resume();
    bool IsOpen() const { return m_windowType != 0; }
    // 1 + the line feeds of the raw text, control sequences skipped.
    int32_t CountMessageLines() const;

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    bool firstResult = false;
    bool secondResult = false;
    bool thirdResult = false;
    // True hides the black screen (callers with their own dimmed screen).
    bool noBackdrop = false;

    int32_t GetState() const { return m_state; }
    // The message of the last opening (-1 before any).
    int32_t GetMessageId() const { return m_messageId; }
    int32_t GetCursor() const { return m_cursor; }
    int32_t GetItemCount() const { return m_itemCount; }
    const char16_t* GetText() const { return m_text; }

protected:
    struct PartKinds {
        int32_t yesNo;
        int32_t choices;
        int32_t backdrop;
    };
    // The window's steps over the part layouts of `parts`; `prepare`
    // prepares the animations.
    void SetupWindow(int32_t kind, const PartKinds& parts, bool prepare);

private:
    struct SavedWindow {
        int32_t messageId = -1;
        uint32_t modeWord = 0;
        int32_t autoTimer = -1;
        int32_t holdTimer = 0;
        int32_t choiceIds[3] = {-1, -1, -1};
    };
    void ResetFields();
    // The message from the loaded files, or (textLanguage 0 or more) as
    // GetTextInLanguage gives it.
    void OpenWith(int32_t labelSet, int32_t textLanguage, int32_t messageId, uint32_t modeWord, int32_t autoTimer,
                  int32_t holdTimer, const int32_t (&choiceIds)[3], Args args);
    void LayOut(int32_t labelSet);
    void RequestClose();
    void StartClosing();
    void HandleInput();
    void ShowCursorPane();
    LayoutInstance* PartInstance(int32_t partKind) const;

    int32_t m_state = kClosed;
    bool m_setUp = false;
    uint32_t m_modeWord = 0;
    int32_t m_windowType = 0;
    int32_t m_cursor = 0;
    int32_t m_prevCursor = 0;
    int32_t m_itemCount = 0;
    bool m_decided = false;
    int32_t m_messageId = -1;
    int32_t m_autoTimer = -1;
    int32_t m_holdTimer = 0;
    bool m_closePending = false;
    int32_t m_choiceIds[3] = {-1, -1, -1};
    SavedWindow m_saved;
    int32_t m_kind = kKind;
    PartKinds m_parts{151, 149, 144};
    LayoutObject m_mainHandle;
    LayoutObject m_yesNoHandles[2];
    LayoutObject m_choiceHandles[3];
    LayoutObject m_backdropHandle;
    char16_t m_text[kTextCapacity] = {};
};

class LayoutCommonWindowDAB : public LayoutCommonWindow {
public:
    static constexpr int32_t kKind = 5;
    explicit LayoutCommonWindowDAB(LayoutInstance* instance) : LayoutCommonWindow(instance) {}
    ~LayoutCommonWindowDAB() override = default;
    void Setup() override;
};

// The window of kind 4, or null while it is not loaded. The free functions
// do nothing, or answer false, while it is not.
LayoutCommonWindow* GetCommonWindow();
// Installs `window` in place of the manager's (null takes it away), for tools
// and tests that drive its callers without layout files; the caller keeps
// ownership.
void SetCommonWindow(LayoutCommonWindow* window);
template <class... A>
void OpenCommonWindow(int32_t messageId, uint32_t modeWord, int32_t autoTimer, int32_t holdTimer, const A&... args)
{
    if (LayoutCommonWindow* window = GetCommonWindow())
        window->Open(messageId, modeWord, autoTimer, holdTimer, -1, -1, -1, {FormatArg(args)...});
}
template <class... A>
void OpenCommonWindowChoices(int32_t messageId, uint32_t modeWord, int32_t autoTimer, int32_t holdTimer,
                             int32_t choiceId1, int32_t choiceId2, int32_t choiceId3, const A&... args)
{
    if (LayoutCommonWindow* window = GetCommonWindow())
        window->Open(messageId, modeWord, autoTimer, holdTimer, choiceId1, choiceId2, choiceId3, {FormatArg(args)...});
}
template <class... A>
void OpenCommonWindowLabeled(int32_t labelSet, int32_t messageId, uint32_t modeWord, int32_t autoTimer,
                             int32_t holdTimer, const A&... args)
{
    if (LayoutCommonWindow* window = GetCommonWindow())
        window->OpenLabeled(labelSet, messageId, modeWord, autoTimer, holdTimer, -1, -1, -1, {FormatArg(args)...});
}
// The window of `type` in a text language: its yes/no labels and its
// message (LayoutCommonWindow::OpenInLanguage); nothing without the window.
inline void OpenCommonWindowInLanguage(int32_t language, int32_t messageId, int32_t type, int32_t autoTimer,
                                       int32_t holdTimer)
{
    if (LayoutCommonWindow* window = GetCommonWindow())
        window->OpenInLanguage(language, messageId, static_cast<uint32_t>(type), autoTimer, holdTimer);
}
void CloseCommonWindow(bool immediately);
bool IsCommonWindowOpen();
bool GetCommonWindowResultFlag();
bool IsCommonWindowFirstChoice();
bool IsCommonWindowNo();
bool IsCommonWindowSecondChoice();
bool IsCommonWindowThirdChoice();
void SuspendCommonWindow();
void ResumeCommonWindow();

// The art book's window (kind 5): the installed one, else the manager's.
LayoutCommonWindowDAB* GetCommonWindowDAB();
// Installs `window` in place of the manager's (null takes it away), as
// SetCommonWindow does.
void SetCommonWindowDAB(LayoutCommonWindowDAB* window);
template <class... A>
void OpenCommonWindowDAB(int32_t messageId, uint32_t modeWord, int32_t autoTimer, int32_t holdTimer, const A&... args)
{
    if (LayoutCommonWindowDAB* window = GetCommonWindowDAB())
        window->Open(messageId, modeWord, autoTimer, holdTimer, -1, -1, -1, {FormatArg(args)...});
}
bool IsCommonWindowDABOpen();
bool IsCommonWindowDABYes();
bool IsCommonWindowDABNo();

}  // namespace Layout
