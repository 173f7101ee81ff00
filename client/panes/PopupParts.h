// What the request pop-ups of the player list share: the default portrait
// bitmap, the requester's portrait from the hall's portrait folder, and the
// dialog's statics turned into the answer links and the name.
#pragma once

#include "platform/base/Win32Types.h"

#include <QImage>
#include <cstdint>

class CHyperLink;

namespace platform::ui {
class Dialog;
}

namespace popup_parts {

inline constexpr int kDefaultPortraitBitmap = 162;
inline constexpr COLORREF kAnswerLinkColor = 0x000000;
inline constexpr COLORREF kAnswerHoverColor = 0xFFFFFF;
inline constexpr COLORREF kNameColor = 0xFFFFFF;
inline constexpr std::size_t kMaxPathChars = 260;

// The program's default portrait (bitmap 162); a null picture, logged with
// who asked, when it cannot be loaded.
QImage LoadDefaultPortrait(const char* who);
// The portrait file "<portrait folder><portrait id>_0.bmp"; the fallback
// when there is no application, no such file, or it does not decode.
QImage LoadPortraitFile(std::int32_t portraitId, const QImage& fallback);
// The portrait file of the user's portrait id at the table.
QImage LoadPlayerPortrait(std::int32_t userId, const QImage& fallback);
// The picture into the dialog's static of that id, when both exist.
void ShowPortrait(platform::ui::Dialog* window, int id, const QImage& portrait);
// The link in place of the dialog's static of that id; null when the dialog
// has none. The dialog owns it.
CHyperLink* SubclassLink(platform::ui::Dialog* window, int id);
// The answer links black (also once visited), white under the pointer; the
// name plain white, without a hover colour or a hand of its own.
void StyleAnswerLinks(CHyperLink* agree, CHyperLink* refuse, CHyperLink* name);

} // namespace popup_parts
