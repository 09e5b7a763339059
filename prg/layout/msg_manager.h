// Message::MsgManager: the message manager as far as the load sets need it:
// the language map that turns a message file of the Japanese folder into
// the same file of the current text language. The map (six columns in the
// option record's language order: Japanese, English, French, German,
// traditional and simplified Chinese) is content, installed by its owner.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

namespace Message {

constexpr int32_t kMessageLanguageCount = 6;

struct MessageFileRow {
    int32_t files[kMessageLanguageCount];
};

class MsgManager {
public:
    static MsgManager* GetInstance();

    // Installs the rows (static storage; null: none).
    void SetLanguageMap(const MessageFileRow* rows, int32_t count);
    // The file of the current text language for a file of column 0; any
    // index that column 0 does not list (0xFFFF too) comes back unchanged.
    int32_t MapFileToLanguage(int32_t fileIndex) const;

private:
    const MessageFileRow* m_rows = nullptr;
    int32_t m_rowCount = 0;
};

}  // namespace Message
