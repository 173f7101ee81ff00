// One item of an owner-drawn icon menu: its text, its image and its flags.
#pragma once

#include "platform/base/Win32Types.h"
#include "platform/ui/ImageList.h"

#include <memory>
#include <string>

class CIconMenuItem {
public:
    void SetText(std::string gbkText) { m_text = std::move(gbkText); }
    const std::string& GetText() const { return m_text; }

    std::string m_text; // GBK
    int m_imageIndex = -1; // in m_images; -1 none
    int m_imageId = -1; // the resource the image came from; 0 copied from an image list; -1 none
    UINT m_flags = 0; // the item flags as last given
    UINT m_commandId = 0; // or the submenu's handle
    std::unique_ptr<platform::ui::ImageList> m_images;
    const platform::ui::ImageList* m_extraImages = nullptr; // drawn after the caption; not owned
    int m_extraMargin = 4;
    int m_extraOffset = 0;
    int m_extraSpacing = 4;
};
