/*
 * Loads portrait bitmaps and prepares dialog controls for pop-up windows. A player's portrait goes
 * from user id to portrait id through the application's seats, then to a file in the portrait
 * folder, and the caller's fallback stands in wherever that chain breaks. The control helpers
 * accept a null window and skip missing controls, so a pop-up can call them without checks of its
 * own.
 */
#include "client/panes/PopupParts.h"

#include "client/app/GameApp.h"
#include "client/ui/HyperLink.h"
#include "foundation/DailyLog.h"
#include "platform/base/Paths.h"
#include "platform/ui/Dialog.h"
#include "resources/ResourceFiles.h"

#include <QLabel>
#include <QPixmap>
#include <QString>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace popup_parts {

namespace {

QImage LoadBitmapFile(const std::string& gbkPath)
{
    if (!platform::FileExists(gbkPath))
        return QImage();
    QImage picture;
    if (!picture.load(QString::fromStdString(platform::ResolvePath(gbkPath)), "BMP"))
        return QImage();
    return picture;
}

} // namespace

QImage LoadDefaultPortrait(const char* who)
{
    QImage portrait;
    const std::optional<std::string> file
        = resources::FindResourceFile(resources::kBitmapResourceType, kDefaultPortraitBitmap);
    if (file)
        portrait = LoadBitmapFile(*file);
    // Covers both a resource file that was not found and one that did not decode; callers get the
    // null picture and must cope with it.
    if (portrait.isNull())
        WriteLog("%s: the default portrait (bitmap %d) cannot be loaded", who, kDefaultPortraitBitmap);
    return portrait;
}

QImage LoadPortraitFile(std::int32_t portraitId, const QImage& fallback)
{
    QImage portrait;
    if (const CGameApp* app = CGameApp::Current()) {
        // The hall's portrait id is a number: it cannot change what the path names.
        char path[kMaxPathChars];
        const int length = std::snprintf(
            path, sizeof path, "%s%d_0.bmp", app->GetPortraitDir().c_str(), static_cast<int>(portraitId));
        // snprintf returns the length the whole path needs, without the terminator, so 259 still
        // fits the 260-byte buffer while 260 means it was cut. A cut path is never opened, as it
        // could name another file.
        if (length > 0 && static_cast<std::size_t>(length) < sizeof path)
            portrait = LoadBitmapFile(path);
        else
            WriteLog("LoadPortraitFile: the portrait path is longer than %zu characters", sizeof path);
    }
    return portrait.isNull() ? fallback : portrait;
}

QImage LoadPlayerPortrait(std::int32_t userId, const QImage& fallback)
{
    const CGameApp* app = CGameApp::Current();
    return app ? LoadPortraitFile(app->Seats().GetPortraitId(userId), fallback) : fallback;
}

void ShowPortrait(platform::ui::Dialog* window, int id, const QImage& portrait)
{
    auto* picture = window ? qobject_cast<QLabel*>(window->Control(id)) : nullptr;
    // A null portrait leaves the static's present picture in place instead of clearing it.
    if (picture != nullptr && !portrait.isNull())
        picture->setPixmap(QPixmap::fromImage(portrait));
}

CHyperLink* SubclassLink(platform::ui::Dialog* window, int id)
{
    if (window == nullptr)
        return nullptr;
    auto link = std::make_unique<CHyperLink>();
    // When the dialog lacks the control, the unique_ptr frees the link on return; after success it
    // must be released, or the dialog's link would be deleted twice.
    if (!link->SubclassDlgItem(*window, id))
        return nullptr;
    return link.release(); // the dialog owns it now
}

void StyleAnswerLinks(CHyperLink* agree, CHyperLink* refuse, CHyperLink* name)
{
    for (CHyperLink* answer : { agree, refuse })
        if (answer != nullptr)
            answer->SetColors(kAnswerLinkColor, kAnswerLinkColor, kAnswerHoverColor);
    if (name != nullptr) {
        name->SetColors(kNameColor, kNameColor, kNameColor);
        name->SetLinkCursor(nullptr);
    }
}

} // namespace popup_parts
