/*
 * Checks that a hall link is refused when the other end belongs to another user, once from the
 * listening side and once from the connecting side. Each test forks a child that gives up root and
 * plays the foreign peer with raw socket calls, while the parent runs the platform class and looks
 * for the child's user id in the error text. The parent reaps the child at the end but leaves its
 * exit status unread.
 */
#include "platform/hall/HallLink.h"
#include "platform/hall/HallListener.h"
#include "tests/support/TempDir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// A peer of another user can only be arranged when the tests may change user.
class ForeignPeerTest : public ::testing::Test {
protected:
    static constexpr uid_t kOtherUser = 65534; // nobody

    void SetUp() override
    {
        // The skip also returns from SetUp, so the folder is opened to everyone only when a child
        // of another user will need it.
        if (::getuid() != 0)
            GTEST_SKIP() << "only root can start a peer that runs as another user";
        ::chmod(folder.Path().c_str(), 0777);
    }

    static sockaddr_un Address(const std::string& path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        return address;
    }

    static void WaitForChild(pid_t child)
    {
        int status = 0;
        ::waitpid(child, &status, 0);
    }

    testing_support::TempDir folder;
};

TEST_F(ForeignPeerTest, HallRefusesAClientOfAnotherUser)
{
    std::string error;
    auto listener = platform::CHallListener::ListenPath(folder.File("hall-9.sock"), &error);
    ASSERT_TRUE(listener) << error;
    ::chmod(listener->Path().c_str(), 0777);
    // Built before the fork, since the child must not allocate memory.
    const sockaddr_un address = Address(listener->Path());

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only calls that are safe after fork in a threaded process.
        if (::setuid(kOtherUser) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(3);
        // Holds the connection open for a second, so the parent examines a peer that is still
        // alive.
        const timespec pause { 1, 0 };
        ::nanosleep(&pause, nullptr);
        ::_exit(0);
    }
    auto link = listener->Accept(3000, 0x777, &error);
    EXPECT_FALSE(link);
    // The id in the text tells a refusal of this user from a plain time-out.
    EXPECT_NE(error.find("65534"), std::string::npos) << error;
    WaitForChild(child);
}

TEST_F(ForeignPeerTest, ClientRefusesAHallOfAnotherUser)
{
    const std::string path = folder.File("hall-10.sock");
    const sockaddr_un address = Address(path);
    // The child says through a pipe when it listens: the socket file exists
    // from its bind on, and a connect before the listen would be refused.
    int listening[2];
    ASSERT_EQ(::pipe(listening), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(listening[0]);
        if (::setuid(kOtherUser) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::listen(fd, 1) != 0)
            ::_exit(3);
        ::fchmod(fd, 0777);
        const char ready = 1;
        if (::write(listening[1], &ready, 1) != 1)
            ::_exit(5);
        const int client = ::accept(fd, nullptr, nullptr);
        const timespec pause { 1, 0 };
        ::nanosleep(&pause, nullptr);
        ::_exit(client >= 0 ? 0 : 4);
    }
    ::close(listening[1]);
    // The parent's write end is closed by now; were it still open, the read would wait forever for
    // a child that failed before writing.
    char ready = 0;
    const bool listens = ::read(listening[0], &ready, 1) == 1; // end of file: the child failed
    ::close(listening[0]);
    ASSERT_TRUE(listens) << "the peer of another user could not listen";
    std::string error;
    auto link = platform::CHallLink::ConnectPath(path, 4660, &error);
    EXPECT_FALSE(link);
    EXPECT_NE(error.find("65534"), std::string::npos) << error;
    WaitForChild(child);
}
