#include "layout/msg_manager.h"

#include "app/singleton_ptr.h"
#include "menu/option_manager.h"

namespace Message {

MsgManager* MsgManager::GetInstance()
{
    return System::SingletonPtr<MsgManager>::GetInstance();
}

void MsgManager::SetLanguageMap(const MessageFileRow* rows, int32_t count)
{
    m_rows = rows;
    m_rowCount = rows != nullptr ? count : 0;
}

int32_t MsgManager::MapFileToLanguage(int32_t fileIndex) const
{
    const uint16_t language = Menu::OptionManager::GetInstance()->GetTextLanguage();
    if (language >= kMessageLanguageCount)
        return fileIndex;
    for (int32_t i = 0; i < m_rowCount; ++i) {
        if (m_rows[i].files[0] == fileIndex)
            return m_rows[i].files[language];
    }
    return fileIndex;
}

}  // namespace Message
