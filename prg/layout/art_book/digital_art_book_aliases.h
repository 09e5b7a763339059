// Other names the menus and layouts use for the art book's services.
#pragma once
#include "layout/art_book/digital_art_book_manager.h"
#include "layout/layout_system.h"
#include "layout/message/msg_manager.h"

namespace Layout {

inline DigitalArtBookManager* GetDigitalArtBookManager()
{
    return DigitalArtBookManager::GetInstance();
}

inline bool IsTextLoaded(const DigitalArtBookManager& manager)
{
    return manager.AreMessagesReady();
}

// Builds the catalogue of a book after the caller has written chapter and book.
inline void GetCatalogue(DigitalArtBookManager& manager, int32_t book)
{
    manager.SelectBook(book);
}

inline void PrepareCategory(DigitalArtBookManager& manager, int32_t chapter)
{
    manager.PrepareChapterCover(chapter);
}

inline void ReleaseAllPageTextures(DigitalArtBookManager& manager)
{
    manager.ReleaseAllTextures();
}

inline void BindPageTextures(const DigitalArtBookManager& manager, qmgl::scl::CLayout* layout)
{
    manager.RegisterCurrentPageTextures(layout);
}

inline const char* GetRegisterName(const DigitalArtBookManager& manager, const char* imageName)
{
    return manager.GetRegisteredTextureName(imageName);
}

inline bool IsPageLoaded(const DigitalArtBookManager& manager)
{
    return manager.IsCurrentPageReady();
}

// Takes over the caller's reference on `list` and drops it.
inline bool RegisterTextureList(qmgl::scl::CLayout* layout, ExternalTextureDataResource* list, const char* name)
{
    return LayoutSystem::GetInstance()->BindExternalTexture(layout, list, name);
}

}  // namespace Layout

namespace Message {

inline void UnloadFile(int32_t slot)
{
    MsgManager::GetInstance()->ReleaseFile(slot);
}

}  // namespace Message
