/*
 * Checks how the current skin is chosen, stored, loaded and read, with each test working in a
 * temporary program folder of its own. A test writes skin folders and sometimes a stored path,
 * drives CSkinManager, then compares its answers with the settings file on disk and with the
 * process-wide SkinLibrary. Manager and library hold separate state: SavePath records a choice in
 * the manager and the settings file, while Load also fills the library. The library outlives a
 * single test, so the fixture unloads it afterwards. One menu test answers a real popup from
 * inside its event loop.
 */
#include "client/ui/SkinManager.h"

#include "client/ui/IconMenuItem.h"
#include "client/ui/SkinLibrary.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiText.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using testing_support::Gbk;

namespace {

// COLORREF keeps red in the low byte, so Rgb(1, 2, 3) is 0x030201 and not 0x010203.
constexpr COLORREF Rgb(int r, int g, int b)
{
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

// A program folder of its own: the game's settings file and the "skins" folder.
class SkinManagerTest : public ::testing::Test {
protected:
    // The loaded skin belongs to the process and not to the fixture, so without this a skin loaded
    // here would still be loaded in the next test.
    void TearDown() override { SkinUnload(); }

    // folder and contents are GBK; returns the skin.ini path as the manager spells it.
    std::string AddSkin(const std::string& folder, const std::string& iniText, const std::string& iniName = "skin.ini")
    {
        const std::string skinFolder = dir.Path() + "skins/" + folder + "/";
        EXPECT_TRUE(platform::CreateFolders(skinFolder));
        EXPECT_TRUE(platform::WriteFileBytes(skinFolder + iniName, iniText));
        // The returned path ends in the lower-case name even when iniName wrote the file under
        // another spelling, because that is the form GetSkinPathOfIndex hands out.
        return skinFolder + "skin.ini";
    }
    std::string StoredPath() const { return platform::ReadProfileString("SKIN", "Path", "<none>", gameIni); }
    void StorePath(const std::string& path) { platform::WriteProfileString("SKIN", "Path", path, gameIni); }
    std::string Skin1() const { return dir.Path() + "skins/skin1/skin.ini"; }

    // Members are initialised in the order of declaration: gameIni needs dir, and skins needs
    // both, so this order must stay.
    testing_support::TempDir dir;
    std::string gameIni = dir.File("Korvo.ini");
    CSkinManager skins { gameIni, dir.Path() };
};

// With a current skin whose skin.ini holds the given text.
class CurrentSkinTest : public SkinManagerTest {
protected:
    // Makes the skin current through SavePath alone, without Load, which is enough for the readers
    // of skin.ini. The ASSERT ends this helper and not the calling test, and it needs a void
    // return type.
    void UseSkin(const std::string& iniText)
    {
        skins.SavePath(AddSkin("skin1", iniText));
        ASSERT_TRUE(skins.IsLoaded());
    }
};

} // namespace

// Only skin1 serves as the default. Another folder is listed but not picked, and a failed Load
// must not create the settings file.
TEST_F(SkinManagerTest, WithoutStoredPathOrDefaultSkinNothingIsLoadedAndNothingWritten)
{
    AddSkin("Blue", "[SKIN]\r\nName=Blue\r\n"); // a folder, but not skin1

    EXPECT_EQ(skins.Load(), 0);
    EXPECT_FALSE(skins.IsLoaded());
    EXPECT_EQ(skins.GetPath(), "");
    EXPECT_EQ(skins.GetSkinDir(), "");
    EXPECT_FALSE(platform::PathExists(gameIni));
    EXPECT_FALSE(SkinLibrary::Process().IsLoaded());
    EXPECT_EQ(skins.GetSkinPathOfIndex(0), dir.Path() + "skins/Blue/skin.ini"); // the folders are listed all the same
}

// On a first run Load falls back to skin1, writes that choice to the settings file and loads it,
// so manager, file and library agree afterwards.
TEST_F(SkinManagerTest, WithoutStoredPathTheDefaultSkinIsStoredAndLoaded)
{
    AddSkin("skin1", "[SKIN]\r\nName=One\r\n");

    EXPECT_EQ(skins.Load(), 1);
    EXPECT_EQ(skins.GetPath(), Skin1());
    EXPECT_EQ(StoredPath(), Skin1());
    EXPECT_EQ(SkinLibrary::Process().CurrentPath(), Skin1());
    EXPECT_EQ(skins.GetSkinDir(), dir.Path() + "skins/skin1/");
    EXPECT_EQ(skins.FindCurrentIndex(), 0);
}

// A stored path whose file exists beats the default, although skin1 is there as well.
TEST_F(SkinManagerTest, AStoredPathThatExistsIsLoadedAsItStands)
{
    AddSkin("skin1", "");
    const std::string green = AddSkin("Green", "");
    StorePath(green);

    EXPECT_EQ(skins.Load(), 1);
    EXPECT_EQ(skins.GetPath(), green);
    EXPECT_EQ(StoredPath(), green);
    EXPECT_EQ(SkinLibrary::Process().CurrentPath(), green);
    EXPECT_EQ(skins.FindCurrentIndex(), 0); // Green sorts before skin1
}

// The stored path names a folder that was never created here, which to Load is the same as a
// deleted one. The fallback replaces the stale value, so the next run starts from skin1 directly.
TEST_F(SkinManagerTest, AStoredPathWhoseFileWasDeletedFallsBackToSkin1AndIsWrittenBack)
{
    AddSkin("skin1", "");
    StorePath(dir.Path() + "skins/Gone/skin.ini");

    EXPECT_EQ(skins.Load(), 1);
    EXPECT_EQ(skins.GetPath(), Skin1());
    EXPECT_EQ(StoredPath(), Skin1());
}

// With nothing to fall back to, the stale value stays in the file instead of being cleared. A skin
// that is put back later can then be found again.
TEST_F(SkinManagerTest, AStoredPathWhoseFileWasDeletedWithoutSkin1KeepsTheStoredValue)
{
    const std::string gone = dir.Path() + "skins/Gone/skin.ini";
    StorePath(gone);

    EXPECT_EQ(skins.Load(), 0);
    EXPECT_FALSE(skins.IsLoaded());
    EXPECT_EQ(StoredPath(), gone);
}

TEST_F(SkinManagerTest, StoredPathsAndFolderNamesMatchTheDiskWithoutRegardToCase)
{
    // The system's files were named in every case; the disk's spelling wins.
    AddSkin("SKIN1", "[SKIN]\r\nName=Upper\r\n", "Skin.INI");
    // Differs from the disk in the case of all three parts and in its slashes, yet must still find
    // skins/SKIN1/Skin.INI.
    StorePath(dir.Path() + "Skins\\skin1\\SKIN.ini");

    EXPECT_EQ(skins.Load(), 1);
    // The current path keeps the spelling it was stored with. The listed path takes the folder
    // name from the disk and adds the fixed "skin.ini", so the two strings differ and have to be
    // matched through IsCurrent, not with ==.
    EXPECT_EQ(skins.GetPath(), dir.Path() + "Skins\\skin1\\SKIN.ini");
    EXPECT_EQ(skins.GetSkinPathOfIndex(0), dir.Path() + "skins/SKIN1/skin.ini");
    EXPECT_EQ(skins.FindCurrentIndex(), 0);
    EXPECT_TRUE(skins.IsCurrent(skins.GetSkinPathOfIndex(0)));
    EXPECT_EQ(Gbk(skins.GetSkinName(skins.GetSkinPathOfIndex(0))), Gbk("Upper"));
}

// A folder takes an index only if it holds a skin.ini: Alpha is 0, beta is passed over, delta is 1
// and Gamma 2. That order also shows that sorting ignores case, since by plain bytes Gamma would
// come before delta.
TEST_F(SkinManagerTest, FoldersWithoutSkinIniGetNoIndexAndIndicesStayDense)
{
    AddSkin("Alpha", "");
    ASSERT_TRUE(platform::CreateFolders(dir.Path() + "skins/beta/"));
    ASSERT_TRUE(platform::WriteFileBytes(dir.Path() + "skins/beta/readme.txt", "no skin here"));
    AddSkin("delta", "");
    // A skin.ini lying directly in "skins" belongs to no folder and must not become an entry.
    ASSERT_TRUE(platform::WriteFileBytes(dir.Path() + "skins/skin.ini", "a file, not a folder"));
    AddSkin("Gamma", "");

    skins.EnumerateSkins();

    EXPECT_EQ(skins.GetSkinPathOfIndex(0), dir.Path() + "skins/Alpha/skin.ini");
    EXPECT_EQ(skins.GetSkinPathOfIndex(1), dir.Path() + "skins/delta/skin.ini");
    EXPECT_EQ(skins.GetSkinPathOfIndex(2), dir.Path() + "skins/Gamma/skin.ini");
    // An index past the end or below zero gives an empty path, so a caller can count up from 0
    // until it meets one.
    EXPECT_EQ(skins.GetSkinPathOfIndex(3), "");
    EXPECT_EQ(skins.GetSkinPathOfIndex(-1), "");
    EXPECT_EQ(skins.FindCurrentIndex(), -1);
}

// Folder names and skin names pass through as GBK bytes, from the settings file to the disk lookup
// and back. Gbk() wraps both sides of a comparison so that a failure prints readably.
TEST_F(SkinManagerTest, AGbkFolderAndSkinNameAreListedLoadedAndNamed)
{
    const std::string classic = AddSkin("经典", "[SKIN]\r\nName=经典皮肤\r\n");
    StorePath(classic);

    EXPECT_EQ(skins.Load(), 1);
    EXPECT_EQ(Gbk(skins.GetPath()), Gbk(classic));
    EXPECT_EQ(Gbk(skins.GetSkinPathOfIndex(0)), Gbk(classic));
    EXPECT_EQ(Gbk(skins.GetSkinName(classic)), Gbk("经典皮肤"));
    EXPECT_EQ(Gbk(skins.GetSkinDir()), Gbk(dir.Path() + "skins/经典/"));
}

// None of these paths exists on disk, so the comparison works on the text alone. An empty path
// does not match the current skin.
TEST_F(SkinManagerTest, IsCurrentIgnoresCaseAndSlashSpelling)
{
    skins.SavePath("/games/Skins/Blue/skin.ini");

    EXPECT_TRUE(skins.IsCurrent("/games/Skins/Blue/skin.ini"));
    EXPECT_TRUE(skins.IsCurrent("/GAMES/skins/blue/SKIN.INI"));
    EXPECT_TRUE(skins.IsCurrent("\\games\\Skins\\Blue\\skin.ini"));
    EXPECT_FALSE(skins.IsCurrent("/games/Skins/Red/skin.ini"));
    EXPECT_FALSE(skins.IsCurrent(""));
}

TEST_F(SkinManagerTest, SavePathStoresTheSkinAndUnloadForgetsIt)
{
    const std::string blue = AddSkin("Blue", "");
    skins.SavePath(blue);
    EXPECT_EQ(StoredPath(), blue);
    EXPECT_EQ(skins.GetPath(), blue);

    // The library is loaded by hand here, so that Unload has something to release besides the
    // manager's own path.
    ASSERT_EQ(SkinLoad(blue.c_str(), 1), 1);
    skins.Unload();
    EXPECT_FALSE(skins.IsLoaded());
    EXPECT_FALSE(SkinLibrary::Process().IsLoaded());
    EXPECT_EQ(StoredPath(), blue); // the choice outlives the run
}

// Unload releases the library only if the manager has a current skin. Here the skin was loaded
// past the manager, so it has to stay.
TEST_F(SkinManagerTest, UnloadWithoutACurrentSkinLeavesTheLibraryAlone)
{
    const std::string blue = AddSkin("Blue", "");
    ASSERT_EQ(SkinLoad(blue.c_str(), 1), 1);

    skins.Unload();

    EXPECT_TRUE(SkinLibrary::Process().IsLoaded());
}

// Enumerating again writes from index 0 upwards and does not shorten the list. A, B, C becomes B,
// C, C once A is gone: B and C move down one place, and the old entry at 2 remains.
TEST_F(SkinManagerTest, AFolderListedAgainOverwritesItsIndexAndNeverDropsOne)
{
    AddSkin("A", "");
    AddSkin("B", "");
    const std::string c = AddSkin("C", "");
    skins.EnumerateSkins();
    // std::remove knows nothing of the platform layer's path rules, so the path is resolved to its
    // real spelling first.
    std::remove(platform::ResolvePath(dir.Path() + "skins/A/skin.ini").c_str());

    skins.EnumerateSkins();

    EXPECT_EQ(skins.GetSkinPathOfIndex(0), dir.Path() + "skins/B/skin.ini");
    EXPECT_EQ(skins.GetSkinPathOfIndex(1), c);
    EXPECT_EQ(skins.GetSkinPathOfIndex(2), c); // the frame tests the file before it takes one
}

// The pending path is a slot of its own beside the current path; setting it changes neither
// GetPath nor the loaded skin.
TEST_F(SkinManagerTest, PendingPathIsKeptForTheFrame)
{
    EXPECT_EQ(skins.GetPendingPath(), "");
    skins.SetPendingPath("/games/skins/Red/skin.ini");
    EXPECT_EQ(skins.GetPendingPath(), "/games/skins/Red/skin.ini");
    EXPECT_EQ(skins.GetPath(), ""); // only the frame's timer makes it current
}

// With no skins to set apart, the separator is left out too, and the one item carries the base
// command 20000.
TEST_F(SkinManagerTest, WithoutSkinFoldersTheMenuHoldsOnlyMoreSkins)
{
    const std::vector<SkinMenuItem> menu = skins.BuildSkinMenu();

    ASSERT_EQ(menu.size(), 1u);
    EXPECT_FALSE(menu[0].separator);
    EXPECT_EQ(Gbk(menu[0].text), Gbk("更多皮肤..."));
    EXPECT_EQ(menu[0].command, 20000u);
    EXPECT_FALSE(menu[0].checked);
}

// A skin's command is 20001 plus its index, so Autumn at 0 gets 20001 and Winter at 2 gets 20003.
// A separator and the closing item follow, which makes five entries for three skins.
TEST_F(SkinManagerTest, TheMenuListsTheFoldersInIndexOrderWithTheCurrentOneChecked)
{
    AddSkin("Autumn", "[SKIN]\r\nName=秋意\r\n");
    AddSkin("skin1", "[SKIN]\r\nName=经典\r\n");
    AddSkin("Winter", "[SKIN]\r\nColor=1\r\n"); // no name
    // Spelled unlike the folder on disk, so the check mark below also proves that the current skin
    // is matched without regard to case.
    StorePath(dir.Path() + "skins/SKIN1/skin.ini");
    ASSERT_EQ(skins.Load(), 1);

    const std::vector<SkinMenuItem> menu = skins.BuildSkinMenu();

    ASSERT_EQ(menu.size(), 5u);
    // Winter's skin.ini has no Name, so its row expects the general text in place of a name.
    const struct {
        const char* text;
        UINT command;
        bool checked;
    } expected[] = { { "秋意", 20001, false }, { "经典", 20002, true }, { "方案", 20003, false } };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(menu[i].separator);
        EXPECT_EQ(Gbk(menu[i].text), Gbk(expected[i].text));
        EXPECT_EQ(menu[i].command, expected[i].command);
        EXPECT_EQ(menu[i].checked, expected[i].checked);
    }
    // The separator has command 0, the same value ShowSkinMenu returns for a cancelled menu.
    EXPECT_TRUE(menu[3].separator);
    EXPECT_EQ(menu[3].command, 0u);
    EXPECT_EQ(Gbk(menu[4].text), Gbk("更多皮肤..."));
    EXPECT_EQ(menu[4].command, 20000u);
}

TEST_F(SkinManagerTest, ShowSkinMenuReturnsTheChosenCommandAndZeroWhenCancelled)
{
    AddSkin("Autumn", "[SKIN]\r\nName=秋意\r\n");
    AddSkin("skin1", "[SKIN]\r\nName=经典\r\n");
    ASSERT_EQ(skins.Load(), 1);

    // Filled in while the menu is open and compared after it has closed, when its window can no
    // longer be asked.
    QRect shownAt;
    QStringList texts;
    QList<bool> checks;
    // Acts on the menu once it is up: triggers the item with that command, or cancels with 0.
    auto answerWith = [&](UINT command) {
        // ShowSkinMenu does not return until the menu is answered, so the answer is queued
        // beforehand and runs in the menu's own event loop. The command is captured by value
        // because answerWith has already returned by then.
        QTimer::singleShot(0, [&, command] {
            QWidget* window = platform::ui::ActivePopupMenuWindow();
            const platform::ui::HMENU menu = platform::ui::ActivePopupMenu();
            ASSERT_NE(window, nullptr);
            shownAt = window->geometry();
            texts.clear();
            checks.clear();
            // Stays -1 if no item has the command; the loop below then sends no Down key and
            // Escape is pressed.
            int steps = -1;
            for (int i = 0; i < platform::ui::GetMenuItemCount(menu); ++i) {
                const UINT state = platform::ui::GetMenuState(menu, i, platform::ui::MF_BYPOSITION);
                const bool separator = state & platform::ui::MF_SEPARATOR;
                const auto* item = static_cast<const CIconMenuItem*>(
                    platform::ui::GetMenuItemData(menu, i, platform::ui::MF_BYPOSITION));
                EXPECT_NE(state & platform::ui::MF_OWNERDRAW, 0u) << "drawn by the icon menu";
                texts << (separator ? QStringLiteral("-") : platform::ui::ToQString(item->GetText()));
                checks << ((state & platform::ui::MF_CHECKED) != 0);
                // Separators are ruled out first, or answering with 0 could match the separator's
                // own command 0. With two skins the separator sits at 2 and the last item at 3, so
                // 20000 gives steps = 2, which means three Down presses: rows 0, 1 and 3.
                if (!separator && platform::ui::GetMenuItemID(menu, i) == command)
                    steps = i - (i >= 3 ? 1 : 0); // the separator is stepped over
            }
            // As the user does: down to the item, then Enter; or Escape.
            for (int i = 0; i <= steps; ++i) {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QApplication::sendEvent(window, &down);
            }
            QKeyEvent key(QEvent::KeyPress, steps >= 0 ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(window, &key);
        });
    };

    answerWith(20001);
    EXPECT_EQ(skins.ShowSkinMenu(600, 40, nullptr), 20001u);
    // Qt is given UTF-8 here, while the plain literals elsewhere in these tests are GBK.
    EXPECT_EQ(texts,
        QStringList({ QString::fromUtf8(u8"秋意"), QString::fromUtf8(u8"经典"), QStringLiteral("-"),
            QString::fromUtf8(u8"更多皮肤...") }));
    EXPECT_EQ(checks, QList<bool>({ false, true, false, false }));
    // QRect::right() is the last column inside the rectangle, hence the + 1 to get the edge. The x
    // passed in is the menu's right edge and y its top.
    EXPECT_EQ(shownAt.right() + 1, 600); // hangs to the left of x
    EXPECT_EQ(shownAt.top(), 40);

    answerWith(20000);
    EXPECT_EQ(skins.ShowSkinMenu(600, 40, nullptr), 20000u);

    answerWith(0);
    EXPECT_EQ(skins.ShowSkinMenu(600, 40, nullptr), 0u);
}

TEST_F(CurrentSkinTest, ColoursReadAsRedGreenBlueWithDefaultsForEmptyOrMissingValues)
{
    UseSkin("[CommColors]\r\nGrey=128\r\nRed=255 0 0\r\nPadded=  0 128 255  \r\nTwo=10 20\r\n"
            "Empty=\r\nBlanks=   \r\nWide=300 0 0\r\n");
    // Missing components repeat the last number given: "128" becomes 128, 128, 128 and "10 20"
    // becomes 10, 20, 20. Each component is cut to one byte, so 300 turns into 300 - 256 = 44.
    // Empty, blank and absent values give the caller's default.
    const struct {
        const char* key;
        COLORREF expected;
    } cases[] = {
        { "Grey", Rgb(128, 128, 128) },
        { "Red", Rgb(255, 0, 0) },
        { "Padded", Rgb(0, 128, 255) },
        { "Two", Rgb(10, 20, 20) },
        { "Empty", 0x123456 },
        { "Blanks", 0x123456 },
        { "Missing", 0x123456 },
        { "Wide", Rgb(44, 0, 0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(skins.ReadColor("CommColors", c.key, 0x123456), c.expected);
    }
}

TEST_F(SkinManagerTest, WithoutASkinEveryReaderGivesItsDefault)
{
    EXPECT_EQ(skins.ReadColor("CommColors", "TableColor", 0x004000), 0x004000u);
    EXPECT_EQ(skins.GetSplitterWidth(), 8);
    // Without a skin there is no folder to name, so the path is empty; with one, a missing key
    // gives the folder instead.
    EXPECT_EQ(skins.GetBitmapResourcePath("CommDlgBK"), "");
    FrameColors colors;
    skins.GetFrameColors(colors);
    EXPECT_EQ(colors.leftOut, 0x808080u);
}

TEST_F(CurrentSkinTest, FrameColoursAndLayoutNumbersHaveTheirDefaults)
{
    UseSkin("[SKIN]\r\nName=x\r\n");

    FrameColors colors;
    skins.GetFrameColors(colors);
    EXPECT_EQ(colors.leftIn, 0x000000u);
    EXPECT_EQ(colors.leftOut, 0x808080u);
    // As a COLORREF this is red 0xD4, green 0xD0 and blue 0xC8, the reverse of how the digits
    // read.
    EXPECT_EQ(colors.rightIn, 0xC8D0D4u);
    EXPECT_EQ(colors.rightOut, 0xFFFFFFu);
    EXPECT_EQ(skins.GetDlgBarBkLeftWidth(), 0);
    EXPECT_EQ(skins.GetAdvertLeft(), 3);
    EXPECT_EQ(skins.GetAdvertTop(), 3);
    EXPECT_EQ(skins.GetButtonWidth(), 0);
    EXPECT_EQ(skins.GetButtonHeight(), 0);
    EXPECT_EQ(skins.GetSplitterWidth(), 8);
    EXPECT_EQ(skins.GetSplitterHeight(), 6);
}

TEST_F(CurrentSkinTest, FrameColoursAndLayoutNumbersAreReadFromTheSkin)
{
    // The values differ from one another and from the defaults, so a key read under the wrong name
    // or section shows up. DlgBarBKLeftWidth is under [BitmapResource], not beside the other
    // [DLGBAR] numbers.
    UseSkin("[FRAMECOLOR]\r\nLeftOut=1 2 3\r\nLeftIn=4\r\nRightIn=5 6 7\r\nRightOut=8 9 10\r\n"
            "[DLGBAR]\r\nAdvertLeft=11\r\nAdvertTop=12\r\nBTNWidth=70\r\nBTNHeight=24\r\n"
            "[BitmapResource]\r\nDlgBarBKLeftWidth=15\r\n[SPLITTER]\r\nVerWidth=4\r\nHorHeight=5\r\n");

    FrameColors colors;
    skins.GetFrameColors(colors);
    EXPECT_EQ(colors.leftIn, Rgb(4, 4, 4));
    EXPECT_EQ(colors.leftOut, Rgb(1, 2, 3));
    EXPECT_EQ(colors.rightIn, Rgb(5, 6, 7));
    EXPECT_EQ(colors.rightOut, Rgb(8, 9, 10));
    EXPECT_EQ(skins.GetDlgBarBkLeftWidth(), 15);
    EXPECT_EQ(skins.GetAdvertLeft(), 11);
    EXPECT_EQ(skins.GetAdvertTop(), 12);
    EXPECT_EQ(skins.GetButtonWidth(), 70);
    EXPECT_EQ(skins.GetButtonHeight(), 24);
    EXPECT_EQ(skins.GetSplitterWidth(), 4);
    EXPECT_EQ(skins.GetSplitterHeight(), 5);
}

// None of the pictures is created, so the path is put together without looking at the disk. Blanks
// around the value go, while the backslash inside it stays as written.
TEST_F(CurrentSkinTest, PicturePathsAreTheSkinFolderFollowedByTheTrimmedValue)
{
    UseSkin("[BitmapResource]\r\nCommDlgBK=  commbk.bmp  \r\n[JPGResource]\r\nAdvert=ad\\top.jpg\r\n");
    const std::string folder = dir.Path() + "skins/skin1/";

    EXPECT_EQ(skins.GetBitmapResourcePath("CommDlgBK"), folder + "commbk.bmp");
    // A caller cannot tell a missing key by an empty string: it gets the folder with its closing
    // slash.
    EXPECT_EQ(skins.GetBitmapResourcePath("Missing"), folder);
    EXPECT_EQ(skins.GetJpgResourcePath("Advert"), folder + "ad\\top.jpg");
    EXPECT_EQ(skins.GetJpgResourcePath("CommDlgBK"), folder); // each section its own
}

// A value may not lead out of the skin's own folder. Going up twice from skins/skin1/ reaches the
// program folder, and ad/../../x.jpg ends in skins/, one level too high. An absolute path and a
// drive letter are refused likewise, with either kind of slash.
TEST_F(CurrentSkinTest, APictureNamedOutsideTheSkinsFolderGivesTheFolderAlone)
{
    UseSkin("[BitmapResource]\r\nUp=..\\..\\keys.ini\r\nRoot=/etc/passwd\r\n"
            "[JPGResource]\r\nDeep=ad/../../x.jpg\r\nDrive=C:\\x.jpg\r\n");
    const std::string folder = dir.Path() + "skins/skin1/";
    EXPECT_EQ(skins.GetBitmapResourcePath("Up"), folder);
    EXPECT_EQ(skins.GetBitmapResourcePath("Root"), folder);
    EXPECT_EQ(skins.GetJpgResourcePath("Deep"), folder);
    EXPECT_EQ(skins.GetJpgResourcePath("Drive"), folder);
}

TEST_F(SkinManagerTest, TheSkinIconIsReadFromItsFolderAtItsOwnSize)
{
    const std::string blue = AddSkin("Blue", "");
    const std::string red = AddSkin("Red", "");
    QImage icon(24, 24, QImage::Format_ARGB32);
    icon.fill(QColor(200, 10, 20));
    // Saved as Skin.ico although the other icon below is skin.ico, so the lookup must ignore case.
    // QImage writes through Qt, which needs the resolved path.
    ASSERT_TRUE(icon.save(QString::fromStdString(platform::ResolvePath(dir.Path() + "skins/Blue/Skin.ico")), "ICO"));

    // The argument is the path of the skin.ini, and the icon is looked up beside it. The 24 x 24
    // size must come back unscaled.
    const QImage loaded = skins.LoadSkinIcon(blue);
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.size(), QSize(24, 24));
    EXPECT_EQ(QColor(loaded.pixel(5, 5)), QColor(200, 10, 20));
    // A folder without an icon gives a null image, and so does a file that is no icon.
    EXPECT_TRUE(skins.LoadSkinIcon(red).isNull());

    ASSERT_TRUE(platform::WriteFileBytes(dir.Path() + "skins/Red/skin.ico", "not an icon"));
    EXPECT_TRUE(skins.LoadSkinIcon(red).isNull());
}
