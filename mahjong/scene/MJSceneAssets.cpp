// CMJScene's assets: the image and sound folders, the skin's table images
// and tile metrics, the bars' skins, the music, the screenshot and the
// look-on request.
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundPlayer.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/scene/LookOnRequest.h"
#include "mahjong/scene/MJScene.h"
#include "mahjong/scene/SceneContext.h"
#include "platform/base/Paths.h"
#include "resources/SoundIds.h"

#include <cstdio>
#include <filesystem>

using namespace mjscene;

namespace mjscene {

// Compacts the array in place: values above the threshold move to the front in their old order,
// and the freed tail is filled with the threshold itself. With threshold 2, {5, 1, 7, 2} becomes
// {5, 7, 2, 2} and the result is 2.
int KeepAbove(std::int32_t* values, int count, std::int32_t threshold)
{
    if (values == nullptr || count <= 0)
        return 0;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        // The write index never passes the read index, so no unread value is overwritten. A value
        // equal to the threshold is dropped.
        if (values[i] > threshold)
            values[kept++] = values[i];
    }
    for (int i = kept; i < count; ++i)
        values[i] = threshold;
    return kept;
}

// Date and time are packed as plain numbers without leading zeros: code "mj", user 7 and 5 March
// 2024 at 09:08:07 give the parts 305 and 90807, hence "mj_7_2024305_90807.jpg".
std::string ScreenshotFileName(
    const std::string& gameCode, int userId, int year, int month, int day, int hour, int minute, int second)
{
    char name[160];
    std::snprintf(name, sizeof name, "%s_%d_%d%d_%d.jpg", gameCode.c_str(), userId, year, month * 100 + day,
        hour * 10000 + minute * 100 + second);
    return name;
}

std::string SafeStyleName(const std::string& name)
{
    // A style names a folder under skins\ and sound\: nothing may lead out of them.
    const bool plain = !name.empty() && name != "." && name != ".." && name.size() < 256
        && name.find_first_of("\\/:") == std::string::npos;
    // An unfit name is replaced without any report: an empty name and "a\b" both come back as
    // "Classic".
    return plain ? name : std::string("Classic");
}

} // namespace mjscene

void CMJScene::SetImageDir(const std::string& name)
{
    // The program folder is joined without a separator, so it must already end with one. The
    // closing backslash is needed because the loaders pass bare file names.
    GetResourceManager().SetBasePath(Context().GetExeDir() + "skins\\" + name + "\\");
}

void CMJScene::SetSoundDir(const std::string& name)
{
    GetObjectManager().GetSoundPlayer().SetSoundDir(Context().GetExeDir() + "sound\\" + name + "\\");
}

std::int32_t CMJScene::LoadNamed(const char* file, const char* name, COLORREF key)
{
    return LoadImage(file, true, name, key, 1);
}

// The number goes into both strings: stem "mj_middle" with number 2 loads "mj_middle2.bmp" under
// the prefix followed by 2. Both strings are locals, so the pointers handed on hold only during
// the call.
std::int32_t CMJScene::LoadNumbered(
    const char* stem, int number, const char* extension, const char* namePrefix, COLORREF key)
{
    const std::string file = stem + std::to_string(number) + extension;
    const std::string name = namePrefix + std::to_string(number);
    return LoadNamed(file.c_str(), name.c_str(), key);
}

void CMJScene::LoadImageList(std::span<const NamedImage> images)
{
    // The loaded id is kept under the row's entry, which is how FillBarSkins later reaches its
    // pictures through ImageId.
    for (const NamedImage& image : images)
        SetImageId(image.entry, LoadNamed(image.file, image.name, image.key));
}

void CMJScene::MakeBarSkins()
{
    m_operateBarSkin = NewPictureList(0);
    m_systemBarSkin = NewPictureList(0);
}

// Only the large tile's size depends on the screen. It has to stay in step with the large image
// LoadTableImages picks: 42 x 60 goes with mj_large800, 54 x 77 with mj_large1024.
void CMJScene::SetTileMetrics(bool compact)
{
    // Large tile, side walls, front walls, the four middle faces, the three
    // side views, one word unused, the operation and toolbar buttons.
    static constexpr std::int32_t kShared[] = { 13, 22, 17, 16, 10, 21, 33, 11, 26, 25, 11, 21, 33, 11, 26, 25, 11, 26,
        23, 19, 26, 25, 12, 26, 23, 19, 0, 40, 40, 30, 30 };
    // The shared values are written from index 2 on, so a value added or removed without changing
    // kTileMetrics stops the build instead of overrunning the array or leaving a gap.
    static_assert(std::size(kShared) + 2 == kTileMetrics);
    m_metrics[MET_LARGE_W] = compact ? 42 : 54;
    m_metrics[MET_LARGE_H] = compact ? 60 : 77;
    for (std::size_t i = 0; i < std::size(kShared); ++i)
        m_metrics[i + 2] = kShared[i];
}

// The image entries run left, middle, right, but a list takes left, right, middle, hence first,
// first + 2, first + 1. The bar images must be loaded before this runs.
void CMJScene::FillBarSkins()
{
    const auto fill = [this](PictureList* list, int first) {
        if (list == nullptr)
            return;
        // The old cells go first, so that loading another skin replaces the three pictures instead
        // of adding three more behind them.
        list->cells.clear();
        list->cells.shrink_to_fit();
        // Left, right, middle.
        for (const int entry : { first, first + 2, first + 1 })
            list->cells.push_back(GetPicture(ImageId(entry), 0));
    };
    fill(m_operateBarSkin, IMG_OPBAR_LEFT);
    fill(m_systemBarSkin, IMG_SYSBAR_LEFT);
}

// The order matters: the folders are set before the first load, since the tables hold bare file
// names, and the bar skins are filled last, from ids stored by the loads above.
void CMJScene::LoadTableImages(const std::string& style)
{
    m_skinName = style;
    SetSoundDir(style);
    SetImageDir(style);
    const bool compact = Context().IsSmallScreen() != 0;
    static constexpr NamedImage kBacks[] = {
        { IMG_CLOTH, "TableCloth0.bmp", "桌面", 0xFF00FF },
        { IMG_WALL_BACK0, "mj_smallback0.bmp", "牌墙背面0", 0xFF00FF },
        { IMG_WALL_BACK1, "mj_smallback1.bmp", "牌墙背面1", 0xFF00FF },
        { IMG_WALL_FACE0, "mj_small0.bmp", "牌墙正面0", 0xFF00FF },
        { IMG_WALL_FACE1, "mj_small1.bmp", "牌墙正面1", 0xFF00FF },
        { IMG_BACK0, "mj_back0.bmp", "背面0", 0xFF00FF },
        { IMG_BACK1, "mj_back1.bmp", "背面1", 0xFF00FF },
    };
    LoadImageList(kBacks);
    SetImageId(IMG_LARGE, LoadNamed(compact ? "mj_large800.bmp" : "mj_large1024.bmp", "正面大图", 0xFF00FF));
    // The entries for the middle faces, like those for the side views below, must be consecutive,
    // because the loop index is added to the first one.
    for (int i = 0; i < 4; ++i)
        SetImageId(IMG_MIDDLE0 + i, LoadNumbered("mj_middle", i, ".bmp", "正面中图", 0xFF00FF));
    for (int i = 0; i < 3; ++i)
        SetImageId(IMG_SIDE0 + i, LoadNumbered("mj_side", i, ".bmp", "侧面", 0xFF00FF));
    static constexpr NamedImage kPieces[] = {
        { IMG_CLOCK, "clock.bmp", "计时钟", 0xFF00FF },
        { IMG_CLOCK_HAND, "clock_hand.bmp", "钟指针", 0xFF00FF },
        { IMG_JOKER_MARK, "mj_joker.bmp", "财神", 0xFF00FF },
        { IMG_OPERATIONS, "PGCHG.png", "碰杠吃胡过", 0xFF00FF },
        { IMG_OPBAR_LEFT, "frame0_left.bmp", "操作栏左", 0xFF00FF },
        { IMG_OPBAR_LEFT + 1, "frame0_main.bmp", "操作栏中", 0xFF00FF },
        { IMG_OPBAR_LEFT + 2, "frame0_right.bmp", "操作栏右", 0xFF00FF },
        { IMG_SYSBAR_LEFT, "frame1_left.bmp", "系统栏左", 0xFF00FF },
        { IMG_SYSBAR_LEFT + 1, "frame1_main.bmp", "系统栏中", 0xFF00FF },
        { IMG_SYSBAR_LEFT + 2, "frame1_right.bmp", "系统栏右", 0xFF00FF },
    };
    LoadImageList(kPieces);
    SetTileMetrics(compact);
    FillBarSkins();
}

// Music stops only when it is both open and playing; in every other case the default track is set
// and started anew. The flag follows the branch taken, not the player's later state.
void CMJScene::ToggleMusic()
{
    CSoundPlayer& player = GetObjectManager().GetSoundPlayer();
    if (player.IsMusicOpen() && player.IsMusicPlaying()) {
        player.CloseMusic();
        m_musicFlag = 0;
        return;
    }
    player.SetMusic("default.mp3");
    player.PlayMusic();
    m_musicFlag = 1;
}

void CMJScene::SaveScreenshot()
{
    const std::tm now = LocalTime();
    // std::tm counts years from 1900 and months from 0, so both are shifted to calendar values
    // here.
    const std::string name = ScreenshotFileName(Context().GetGameCode(), Context().GetUserId(), now.tm_year + 1900,
        now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    const std::string folder = Context().GetExeDir() + "temp";
    const std::string path = folder + "\\" + name;
    // The folder is made when it is missing, so that the first shot is kept too.
    std::error_code error;
    // The error_code overload reports failure without throwing. The code is not examined: a folder
    // that could not be made shows up as a failed save below.
    std::filesystem::create_directories(platform::ResolvePath(folder), error);
    if (!Context().SaveWindowJpeg(path, 75))
        WriteLog("the screenshot could not be written");
    // The player reads the path as this system writes it.
    const std::string shown = platform::ToSlashes(path);
    char line[512];
    // The colour is written into the chat tag in decimal, so 0xFF0000 appears as 16711680.
    std::snprintf(
        line, sizeof line, "<c=255>[系统]：<c=%d>游戏截图已保存到%s\r\n", static_cast<int>(0xFF0000), shown.c_str());
    Context().AppendChatText(line);
}

void CMJScene::AskToWatch()
{
    const TileRecord& shown = Hand(kOwnPosition, 1);
    // The qualified name is needed because this method hides the free function of the same name. A
    // watch request depends on the own hand's slot 1 showing a tile, which takes both a tile id
    // and the present mark. The two callbacks start the timer and disable the button, and send the
    // request.
    mjscene::AskToWatch(Context(), GetTableDesc(), shown.nTile != kNoTile && shown.bPresent != 0,
        { [this] {
             Context().SetWindowTimer(TIMER_ASK_WATCH, kAskWatchMs);
             SetIconButtonEnabled(AskWatchButton(), 0);
         },
            [this] { RequestKanPaiAsk(); } });
}
