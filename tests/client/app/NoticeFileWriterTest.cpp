/*
 * Checks that a downloaded notice appears under its final name only when it is complete, begins
 * with the notify tag and stays within the size cap. Each case feeds pieces to a writer in a fresh
 * temporary folder, finishes it if every piece was taken, and inspects the folder once the writer
 * is gone. Looking after destruction matters, because that is when leftovers of a refused download
 * must have disappeared.
 */
#include "client/notice/NoticeFileWriter.h"

#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The span only points into the text and owns nothing, so it must not outlive the string; a
// temporary lasts just for the call it is passed to.
std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return { reinterpret_cast<const std::uint8_t*>(text.data()), text.size() };
}

std::size_t FilesIn(const std::string& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

} // namespace

TEST(NoticeFileWriter, OnlyAWholeNoticeFileReachesItsName)
{
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        bool stored;
    };
    // The tag is eight bytes and matches in either letter case. With the cap of 64 used below, the
    // last case fails at 8 + 100 = 108 bytes.
    const Case cases[] = {
        { "whole, in one piece", { "<notify>hello" }, true },
        { "tag split over pieces", { "<no", "TIFY>", "text" }, true },
        { "just the tag", { "<notify>" }, true },
        { "too short to tell", { "<noti" }, false },
        { "another file", { "<html><body>" }, false },
        { "nothing", {}, false },
        { "over the cap", { "<notify>", std::string(100, 'x') }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir folder;
        const std::string path = folder.File("1_1001.txt");
        // Kept outside the block so that the result survives the writer, whose destructor runs
        // before the folder is examined.
        bool finished = false;
        {
            CNoticeFileWriter writer(path, 64);
            bool ok = true;
            // The first refused piece stops further appends and also skips Finish().
            for (const std::string& piece : c.pieces)
                ok = ok && writer.Append(Bytes(piece));
            finished = ok && writer.Finish();
        }
        EXPECT_EQ(finished, c.stored);
        EXPECT_EQ(std::filesystem::exists(path), c.stored);
        EXPECT_EQ(FilesIn(folder.Path()), c.stored ? 1u : 0u) << "no partial file stays behind";
        if (c.stored) {
            std::string all;
            for (const std::string& piece : c.pieces)
                all += piece;
            EXPECT_EQ(testing_support::ReadFile(path), all);
            struct stat info { };
            ASSERT_EQ(::stat(path.c_str(), &info), 0);
            // The mask 077 picks out the permission bits of group and others.
            EXPECT_EQ(info.st_mode & 077, 0u) << "the file is the user's alone";
        }
    }
}

TEST(NoticeFileWriter, AnUnfinishedDownloadLeavesNothing)
{
    testing_support::TempDir folder;
    {
        CNoticeFileWriter writer(folder.File("n.txt"));
        EXPECT_TRUE(writer.Append(Bytes("<notify>half")));
    }
    EXPECT_EQ(FilesIn(folder.Path()), 0u);
    // A path that cannot be opened does not throw: the writer reports the failure, and later calls
    // return false.
    CNoticeFileWriter missingFolder(folder.File("no/such/n.txt"));
    EXPECT_TRUE(missingFolder.Failed());
    EXPECT_FALSE(missingFolder.Append(Bytes("<notify>")));
    EXPECT_FALSE(missingFolder.Finish());
}
