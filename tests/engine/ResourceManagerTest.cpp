// The resource manager's registry: keys, hash rotations, reloading,
// ids, memory blocks, refused names and the fatal path.
#include "engine/core/EngineHash.h"
#include "engine/core/EngineHostHooks.h"
#include "engine/core/ResourceTypes.h"
#include "engine/resources/GrowMemArray.h"
#include "tests/engine/ResourceTestSupport.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(ResourceManager, KeysWhoseFirstHashCollidesAreStoredUnderTheSecondAndFoundByName)
{
    // The test rests on these two names having the same first hash. If the hash function changes,
    // this stops the test before it checks a collision that no longer happens.
    ASSERT_EQ(RSHash("k48146.imge"), RSHash("k101647.imge"));
    ManagerInFolder m;
    // Neither file exists; registering without loading at once does not need them. The first key
    // takes its RSHash as id, and the second finds that id taken and falls back to its JSHash.
    const std::int32_t first = m.manager.RegisterResource("a.png", "k48146", ".imge", false, 1);
    const std::int32_t second = m.manager.RegisterResource("b.png", "k101647", ".imge", false, 1);
    EXPECT_EQ(first, RSHash("k48146.imge"));
    EXPECT_EQ(second, JSHash("k101647.imge"));
    // The three hashes are passed in rotation, starting with the one the record is stored under:
    // JSHash, Hash31, RSHash.
    EXPECT_EQ(m.manager.FindByKeys(second, static_cast<std::int32_t>(Hash31("k101647.imge")), RSHash("k101647.imge")),
        second);
    // Only the name is passed, so the lookup adds the image type itself. For k101647 it must also
    // see that the record under the first hash belongs to another key and go on to the second. An
    // unknown name gives 0.
    EXPECT_EQ(m.manager.FindImageId("k48146"), first);
    EXPECT_EQ(m.manager.FindImageId("k101647"), second);
    EXPECT_EQ(m.manager.FindImageId("k1"), 0);
    EXPECT_EQ(m.manager.GetResourceCount(), 2);
}

TEST(ResourceManager, KeyIsNameOrStemWithTypeAndARegisteredKeyKeepsItsIdWhenRegisteredAgain)
{
    ManagerInFolder m;
    m.Write("one.txt", "first");
    m.Write("two.txt", "second");
    // Without a name the key is the stem with the type in place of the file's ending: one.txt
    // becomes one.text.
    const std::int32_t id = m.manager.RegisterResource("one.txt", nullptr, ".text", false, 1);
    EXPECT_EQ(id, RSHash("one.text"));
    EXPECT_STREQ(static_cast<const char*>(m.manager.GetLoadedObject(id)), "first");
    // The same key again: the first record goes, its id is reused, the new file is read.
    EXPECT_EQ(m.manager.RegisterResource("two.txt", "one", ".text", false, 1), id);
    EXPECT_EQ(m.manager.GetResourceCount(), 1);
    // The lookup needs the whole key with its type. It is still "one", the name given, though the
    // data now comes from two.txt.
    EXPECT_STREQ(static_cast<const char*>(m.manager.GetLoadedObjectByName("one.text")), "second");
    // Keys are case-sensitive.
    EXPECT_EQ(m.manager.FindResourceByName("ONE.text"), 0);
}

TEST(ResourceManager, RawResourcesStayRegisteredWhenTheirFileIsMissingAndLoadOnceItIsThere)
{
    ManagerInFolder m;
    const std::int32_t id = m.manager.RegisterResource("later.bin", nullptr, ".raw", false, 1);
    // A missing raw file gives null and a log line, where a missing image is fatal.
    EXPECT_EQ(m.manager.GetLoadedObject(id), nullptr);
    EXPECT_NE(EngineLogText().find("打开失败!"), std::string::npos);
    // The length is passed because of the zero byte inside; without it the string would end after
    // "ab" and the size check of 5 would fail.
    m.Write("later.bin", std::string("ab\0cd", 5));
    // The earlier failure is not remembered: the same id tries the file again.
    ResourceRecord* record = m.manager.GetResourceRecord(id);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(record->bytes);
    EXPECT_EQ(record->size, 5u);
    EXPECT_EQ(*record->bytes, std::string("ab\0cd", 5));
    // Unloading drops the data but keeps the record, so the pointer may still be read on the next
    // line. Releasing removes the record too, and the pointer must not be used after that.
    m.manager.UnloadResource(id);
    EXPECT_FALSE(record->IsLoaded());
    EXPECT_TRUE(m.manager.IsIdInUse(id));
    m.manager.ReleaseResource(id);
    EXPECT_FALSE(m.manager.IsIdInUse(id));
}

TEST(ResourceManager, NamesThatLeaveTheBaseFolderOrAreTooLongAreRefused)
{
    ManagerInFolder m;
    // Parent steps at the start and in the middle, with either slash, a leading slash of either
    // kind, and a drive letter without a slash.
    for (const char* name :
        { "../secret.png", "skin/../../x.png", "/etc/passwd", "\\x.png", "c:x.png", "a\\..\\b.png" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m.manager.RegisterResource(name, "x", ".imge", false, 1), 0);
    }
    EXPECT_EQ(m.manager.GetResourceCount(), 0);
    // A name with dots that is no parent step is fine.
    EXPECT_NE(m.manager.RegisterResource("a..b.png", "x", ".imge", false, 1), 0);
    // 260 characters are too many for a file name as well as for a base path. A refused base path
    // returns 0 and leaves the old one in place; 259 characters are taken, and the result is 260,
    // one more than the length given.
    EXPECT_EQ(m.manager.RegisterResource(std::string(260, 'n'), "y", ".imge", false, 1), 0);
    const std::string base = m.manager.BasePath();
    EXPECT_EQ(m.manager.SetBasePath(std::string(260, 'b')), 0);
    EXPECT_EQ(m.manager.BasePath(), base);
    EXPECT_EQ(m.manager.SetBasePath(std::string(259, 'b')), 260);
}

TEST(ResourceManager, IdsStartAgainAfterClearing)
{
    ResourceManager manager;
    // Ids are handed out one by one from a fixed start, and clearing goes back to that same start.
    EXPECT_EQ(manager.NewResourceId(), 19840323);
    for (int i = 1; i < 25; ++i) // past the first doubling of the list
        EXPECT_EQ(manager.NewResourceId(), 19840323 + i);
    manager.ClearIds();
    EXPECT_EQ(manager.NewResourceId(), 19840323);
}

TEST(ResourceManager, UnloadAllWithTwoUsersOnlyCountsOneDown)
{
    ManagerInFolder m;
    m.Write("x.txt", "x");
    const std::int32_t id = m.manager.RegisterResource("x.txt", nullptr, ".text", false, 1);
    // Together with the record above and the id below, this gives one of each thing that UnloadAll
    // has to clear.
    void* block = m.manager.NewMemRes(16, nullptr);
    ASSERT_NE(block, nullptr);
    m.manager.NewResourceId();
    m.manager.AddRef();
    m.manager.AddRef();
    // With two users the first call only lowers the count to 1, and the other user keeps its
    // record and block. The second call reaches 0 and clears records, blocks and ids.
    m.manager.UnloadAll();
    EXPECT_EQ(m.manager.UserCount(), 1);
    EXPECT_TRUE(m.manager.IsIdInUse(id));
    EXPECT_EQ(m.manager.GetMemResTotal(), 16u);
    m.manager.UnloadAll();
    EXPECT_EQ(m.manager.UserCount(), 0);
    EXPECT_FALSE(m.manager.IsIdInUse(id));
    EXPECT_EQ(m.manager.GetMemResTotal(), 0u);
    EXPECT_EQ(m.manager.NewResourceId(), 19840323);
}

// At namespace scope because RecordingDeleter is a plain function and has nowhere else to count.
// The test sets it to 0 first, so a repeated run starts afresh.
int g_deleted = 0;
void RecordingDeleter(void* block)
{
    ++g_deleted;
    // The deleter has to free the block itself, as the manager leaves that to it.
    std::free(block);
}

TEST(ResourceManager, MemoryBlocksAreFreedByTheirOwnDeleterAndUnknownPointersAreLeftAlone)
{
    ResourceManager manager;
    g_deleted = 0;
    void* plain = manager.NewMemRes(100, nullptr);
    void* custom = manager.NewMemRes(28, RecordingDeleter);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(custom, nullptr);
    // The last byte is read to show that the whole block is zeroed.
    EXPECT_EQ(static_cast<BYTE*>(plain)[99], 0);
    EXPECT_EQ(manager.GetMemResTotal(), 128u);
    // Freeing returns the size of the block, 28 of the 128 bytes held; 0 means that the pointer
    // was not found.
    EXPECT_EQ(manager.FreeMemRes(custom), 28u);
    EXPECT_EQ(g_deleted, 1);
    int foreign = 0;
    EXPECT_EQ(manager.FreeMemRes(&foreign), 0u); // not ours: not freed (the sanitizer build would see it)
    EXPECT_EQ(manager.GetMemResTotal(), 100u);
    manager.FreeAllMemRes();
    EXPECT_EQ(manager.GetMemResTotal(), 0u);
}

// An allocator that fails for any size, so that the out-of-memory path can be run without using up
// memory.
void* NoMemory(std::size_t)
{
    return nullptr;
}

// Without the memory nothing can go on: the box says so and the main window
// is told to quit, which ends the program's loop.
TEST(ResourceManager, AFailedMemoryBlockShowsTheBoxAndQuitsTheMainWindow)
{
    ResourceManager manager;
    std::vector<std::string> boxes;
    int quits = 0;
    SetMessageBoxHandler([&](std::string_view text, std::string_view) { boxes.emplace_back(text); });
    SetMainWindowQuitter([&] { ++quits; });
    SetMemoryBlockAllocator(NoMemory);
    void* block = manager.NewMemRes(64, nullptr);
    // All three hooks are put back before the checks. The two lambdas refer to boxes and quits,
    // which end with this test, so a later call through them would reach dead variables.
    SetMemoryBlockAllocator(nullptr);
    SetMainWindowQuitter(nullptr);
    SetMessageBoxHandler(nullptr);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(boxes, std::vector<std::string> { "系统内存不足!请重新启动您的电脑。" });
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(manager.GetMemResTotal(), 0u);
    EXPECT_NE(EngineLogText().find("ResourceManager::NewMemRes,内存申请失败"), std::string::npos);
    void* later = manager.NewMemRes(64, nullptr);
    EXPECT_NE(later, nullptr) << "the standard allocator is back";
    EXPECT_EQ(quits, 1);
}

TEST(ResourceManager, GrowMemArrayDoublesOrAddsAndKeepsTheElements)
{
    ResourceManager manager;
    std::size_t count = 4;
    auto* array = static_cast<std::uint64_t*>(manager.NewMemRes(4 * 8, nullptr));
    for (int i = 0; i < 4; ++i)
        array[i] = 1000u + i;
    // A step of 0 doubles the count, 4 to 8, and the count is updated through the reference. The
    // result has to replace the old pointer, whose block is freed.
    array = static_cast<std::uint64_t*>(GrowMemArray(manager, array, 8, count, 0));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(array[3], 1003u);
    EXPECT_EQ(array[7], 0u);
    EXPECT_EQ(manager.GetMemResTotal(), 64u); // the old block went
    // Any other step is added: 8 + 3 = 11 elements of 8 bytes, 88 in all.
    array = static_cast<std::uint64_t*>(GrowMemArray(manager, array, 8, count, 3));
    EXPECT_EQ(count, 11u);
    EXPECT_EQ(array[0], 1000u);
    EXPECT_EQ(manager.GetMemResTotal(), 88u);
    // Doubling this gives 0x100000000, which no longer fits in 32 bits. The call returns null and
    // leaves the count as it was.
    std::size_t huge = 0x80000000u;
    EXPECT_EQ(GrowMemArray(manager, array, 8, huge, 0), nullptr);
    EXPECT_EQ(huge, 0x80000000u);
}

TEST(ResourceManager, AMissingResourceNeededAtOnceIsFatalAndTheLockIsLetGo)
{
    ThrowingFatalErrors fatal;
    ManagerInFolder m;
    try {
        // The fourth argument asks for loading at once, so the missing file is fatal already while
        // registering. Below, with false, the error comes only at the first lookup.
        m.manager.RegisterResource("missing.png", nullptr, ".imge", true, 1);
        FAIL() << "no fatal error";
    } catch (const FatalErrorRaised& error) {
        EXPECT_NE(error.text.find("missing.png"), std::string::npos);
    }
    const std::string log = EngineLogText();
    EXPECT_NE(log.find("资源载入错误:"), std::string::npos);
    EXPECT_NE(log.find("图片"), std::string::npos);

    m.manager.RegisterResource("gone.png", nullptr, ".imge", false, 1);
    EXPECT_THROW(m.manager.GetResourceRecordByName("gone.imge"), FatalErrorRaised);
    // Another thread can take the lock the failed lookup held.
    auto other = std::async(std::launch::async, [&] { return m.manager.GetResourceRecordByName("none.imge"); });
    // The lookup runs on another thread because a lock that its owner may take again would not
    // show here that it was still held. The time limit turns a wait on that lock into a failed
    // check.
    ASSERT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // A key that was not registered gives null; only a registered image whose file is missing is
    // fatal.
    EXPECT_EQ(other.get(), nullptr);
}

TEST(ResourceManagerDeathTest, FatalErrorEndsTheProcessWithAFailureCode)
{
    // In this style the child process runs the test program anew instead of going on from a fork,
    // which suits a program that has started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No ThrowingFatalErrors here, so the real fatal path runs and ends the child. The empty
    // pattern matches any error output; only the exit code 1 is checked.
    EXPECT_EXIT(
        {
            ResourceManager manager;
            manager.FatalError("x.png");
        },
        ::testing::ExitedWithCode(1), "");
}

} // namespace
