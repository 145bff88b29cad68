// The netlink channel over the local socket: file permissions, group
// membership, replies to members, the sender's credentials, stale and busy
// socket files, and np-host with np-cmd end to end.
#include "netlink_test_util.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <thread>

// Passed to posix_spawn so that the spawned tools inherit the test's environment.
extern char **environ;

using namespace nl_test;

namespace {

// mkdtemp rewrites the template in place and returns null on failure. An empty string then tells
// callers that no directory was made.
std::string temp_dir()
{
    char tmpl[] = "/tmp/np_nl_XXXXXX";
    const char *d = mkdtemp(tmpl);
    return d != nullptr ? d : "";
}

// Copies the path together with its terminating NUL into sun_path.
sockaddr_un unix_addr(const std::string &path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    return a;
}

// A client socket with an address of its own.
class Client {
public:
    // Binding with only the family's length makes the kernel autobind a unique address, so the
    // server has somewhere to send its replies.
    explicit Client(const std::string &server) : server_(unix_addr(server))
    {
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un self{};
        self.sun_family = AF_UNIX;
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr *>(&self), sizeof(sa_family_t)), 0);
    }
    ~Client() { close(fd_); }

    // Returns 0 or the negative errno from sendto.
    int send(const void *p, size_t n)
    {
        ssize_t r = sendto(fd_, p, n, 0, reinterpret_cast<const sockaddr *>(&server_), sizeof(server_));
        return r < 0 ? -errno : 0;
    }
    // One datagram, or empty after timeout_ms.
    std::vector<uint8_t> receive(int timeout_ms = 2000)
    {
        // Returns empty if nothing arrives in time or the poll fails. A failed recv also yields an
        // empty vector.
        pollfd pf{fd_, POLLIN, 0};
        if (poll(&pf, 1, timeout_ms) <= 0) {
            return {};
        }
        std::vector<uint8_t> b(65536);
        ssize_t n = recv(fd_, b.data(), b.size(), 0);
        b.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return b;
    }
    // Join or leave group 1; the server's answer status, or -1 for none.
    int membership(uint8_t op)
    {
        // Sends the membership message for group 1. A valid answer has the same size, begins with
        // the magic text, and echoes the op and group. Its status byte at offset 6 is returned,
        // and the tests expect 0 for success.
        vxp_nl_membership_t m{};
        std::memcpy(m.magic, VXP_NL_MEMBERSHIP_MAGIC, 4);
        m.op = op;
        m.group = 1;
        if (send(&m, sizeof(m)) != 0) {
            return -1;
        }
        auto a = receive();
        if (a.size() != sizeof(m) || std::memcmp(a.data(), "VXNL", 4) != 0 || a[4] != op || a[5] != 1) {
            return -1;
        }
        return a[6];
    }

private:
    int fd_ = -1;
    sockaddr_un server_;
};

// The socket's receive thread runs the module's input callback beside the
// test's own thread.
class SocketThreads : public Loaded {
protected:
    // The socket path is set before Loaded::SetUp because the load opens the socket at
    // options().netlink_path. path_ stays alive for the whole fixture.
    void SetUp() override
    {
        dir_ = temp_dir();
        ASSERT_FALSE(dir_.empty());
        path_ = dir_ + "/np.sock";
        options().netlink_path = path_.c_str();
        Loaded::SetUp();
    }
    void TearDown() override
    {
        // Unloading must remove the socket file, which also leaves the directory empty for rmdir.
        Loaded::TearDown();
        struct stat st {};
        EXPECT_NE(lstat(path_.c_str(), &st), 0) << "unload removes the socket file";
        rmdir(dir_.c_str());
    }
    std::string dir_;
    std::string path_;
};

// The load creates a socket file readable and writable only by its owner, the effective user.
TEST_F(SocketThreads, FileIsOwnerOnly)
{
    struct stat st {};
    ASSERT_EQ(lstat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());
}

// A member of group 1 receives each reply. A malformed request produces none, and a member that
// leaves receives nothing more.
TEST_F(SocketThreads, MembersGetTheReply)
{
    Client c(path_);
    ASSERT_EQ(c.membership('+'), 0);
    auto req = shell_request("dpp_dtb_prt_enable");
    ASSERT_EQ(c.send(req.data(), req.size()), 0);
    std::vector<uint8_t> want = {20, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(c.receive(), want);
    EXPECT_EQ(g_dtb_print_en, 1u);

    // a malformed request is dropped: no reply
    auto bad = frame(20, 0, {100, 0, 0, 0});
    vxp_user_log_clear();
    ASSERT_EQ(c.send(bad.data(), bad.size()), 0);
    // a second, well-formed request tells when the first was handled
    auto fail = request(2047);
    ASSERT_EQ(c.send(fail.data(), fail.size()), 0);
    auto r = c.receive();
    ASSERT_EQ(r.size(), 20u);
    EXPECT_EQ(get32(r, 16), 1u);
    EXPECT_EQ(log_exact("dpp_netlink_recv_msg: nlmsg_flags 0x0000 invalid.\n"), 1u);

    // after leaving, replies go elsewhere only
    ASSERT_EQ(c.membership('-'), 0);
    tap_.take();
    ASSERT_EQ(c.send(req.data(), req.size()), 0);
    // Waits 300 ms and must receive nothing, while the tap, still a member, gets the one reply.
    EXPECT_TRUE(c.receive(300).empty());
    EXPECT_EQ(tap_.take().size(), 1u) << "the tap still listens";
}

// A non-member sends, and both members receive the reply while the sender does not.
TEST_F(SocketThreads, EveryMemberGetsEachReply)
{
    Client a(path_);
    Client b(path_);
    Client quiet(path_);   // sends, never joins
    ASSERT_EQ(a.membership('+'), 0);
    ASSERT_EQ(b.membership('+'), 0);
    auto req = shell_request("dpp_dtb_debug_fun_enable");
    ASSERT_EQ(quiet.send(req.data(), req.size()), 0);
    EXPECT_EQ(a.receive().size(), 20u);
    EXPECT_EQ(b.receive().size(), 20u);
    EXPECT_TRUE(quiet.receive(300).empty());
}

// The member closes its socket as it leaves scope, and the tap is removed. Both replies then fail
// to multicast and are logged twice, with the closed member no longer counting as a listener.
TEST_F(SocketThreads, GoneMemberIsDropped)
{
    {
        Client gone(path_);
        ASSERT_EQ(gone.membership('+'), 0);
    }
    vxp_user_netlink_set_tap(nullptr, nullptr);
    vxp_user_log_clear();
    Client c(path_);
    auto req = shell_request("dpp_dtb_prt_enable");
    ASSERT_EQ(c.send(req.data(), req.size()), 0);
    ASSERT_EQ(c.send(req.data(), req.size()), 0);
    // both requests handled once the membership answer below arrives
    ASSERT_EQ(c.membership('-'), 0);
    EXPECT_EQ(log_exact("dpp_netlink_send_ack_msg: nlmsg_multicast failed, rtn -3.\n"), 2u);
}

// The sender's credentials decide: a process without CAP_NET_ADMIN can
// neither join group 1 nor run a command, even when the file lets it send.
TEST_F(SocketThreads, UnprivilegedPeer)
{
    // Changing to another uid needs root, so the test is skipped without it.
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to drop to another user";
    }
    auto req = shell_request("vexa_comm_set_print_level 4");
    auto run_as_nobody = [&](bool expect_eacces) {
        // The child drops to uid and gid 65534 and reports through its exit status: 20 if the send
        // was refused with EACCES, 30 if the join was answered with EPERM and the command was
        // sent, and other codes for other failures.
        pid_t pid = fork();
        if (pid == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
                _exit(10);
            }
            int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_un self{};
            self.sun_family = AF_UNIX;
            bind(fd, reinterpret_cast<sockaddr *>(&self), sizeof(sa_family_t));
            sockaddr_un srv = unix_addr(path_);
            vxp_nl_membership_t m{};
            std::memcpy(m.magic, VXP_NL_MEMBERSHIP_MAGIC, 4);
            m.op = '+';
            m.group = 1;
            if (sendto(fd, &m, sizeof(m), 0, reinterpret_cast<sockaddr *>(&srv), sizeof(srv)) < 0) {
                _exit(errno == EACCES ? 20 : 11);
            }
            pollfd pf{fd, POLLIN, 0};
            uint8_t ans[8] = {};
            if (poll(&pf, 1, 2000) <= 0 || recv(fd, ans, sizeof(ans), 0) != 8) {
                _exit(12);
            }
            if (ans[6] != VXP_NL_MEMBERSHIP_EPERM) {
                _exit(13);
            }
            if (sendto(fd, req.data(), req.size(), 0, reinterpret_cast<sockaddr *>(&srv), sizeof(srv)) < 0) {
                _exit(14);
            }
            _exit(30);
        }
        int st = 0;
        waitpid(pid, &st, 0);
        ASSERT_TRUE(WIFEXITED(st));
        EXPECT_EQ(WEXITSTATUS(st), expect_eacces ? 20 : 30);
    };
    // the owner-only file stops it at the door (the directory is open)
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    // The directory is opened to others but the socket file is still 0600, so the send fails with
    // EACCES.
    run_as_nobody(true);
    // with the file opened up, the credential check stops it
    ASSERT_EQ(chmod(path_.c_str(), 0666), 0);
    vxp_user_log_clear();
    tap_.take();
    // With the file at 0666 the send gets through, and the credential check refuses both the join
    // and the command.
    run_as_nobody(false);
    // a privileged request after it shows when it was handled
    Client c(path_);
    // The privileged client's reply marks the point at which the unprivileged request has already
    // been processed.
    ASSERT_EQ(c.membership('+'), 0);
    auto probe = shell_request("dpp_dtb_prt_enable");
    ASSERT_EQ(c.send(probe.data(), probe.size()), 0);
    ASSERT_EQ(c.receive().size(), 20u);
    // Exactly one dropped-request line is logged, and the print level is unchanged.
    EXPECT_EQ(log_exact("dpp_netlink_recv_msg: sender lacks CAP_NET_ADMIN, request dropped.\n"), 1u);
    EXPECT_EQ(vexa_comm_get_print_level(), VEXA_TRACE_LEVEL_ERROR);
    EXPECT_EQ(tap_.take().size(), 1u) << "only the privileged request was answered";
}

// A load that serves the socket starts its receive thread.
class SocketFileThreads : public np_test::Fixture {
protected:
    // These tests set the socket path, then load and unload within the test itself.
    SocketFileThreads() : Fixture({.load = np_test::Load::none, .pfs = 0}) {}

    void SetUp() override
    {
        Fixture::SetUp();
        dir_ = temp_dir();
        ASSERT_FALSE(dir_.empty());
        path_ = dir_ + "/np.sock";
    }
    void TearDown() override
    {
        // Clears the path option and removes whatever file and directory the test left.
        vxp_user_netlink_set_path(nullptr);
        unlink(path_.c_str());
        rmdir(dir_.c_str());
        Fixture::TearDown();
    }
    std::string dir_;
    std::string path_;
};

// A socket file left behind by a dead server is replaced.
TEST_F(SocketFileThreads, StaleSocketIsReplaced)
{
    // Binding and then closing leaves a socket file behind with no server on it.
    int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un a = unix_addr(path_);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a)), 0);
    close(fd);
    vxp_user_netlink_set_path(path_.c_str());
    // The load replaces that stale file, and the answered membership request shows the new server
    // is listening.
    ASSERT_EQ(dpp_np_init(), 0);
    Client c(path_);
    EXPECT_EQ(c.membership('+'), 0);
    dpp_np_exit();
}

// A live server's socket, or a file that is not a socket, is left alone and
// the load fails.
TEST_F(SocketFileThreads, BusyPathFailsTheLoad)
{
    // This socket stays bound and open, so the path belongs to a live server.
    int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un a = unix_addr(path_);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a)), 0);
    vxp_user_netlink_set_path(path_.c_str());
    vxp_user_log_clear();
    // The load fails with -5, logs the socket creation failure, and leaves the file in place.
    EXPECT_EQ(dpp_np_init(), -5);
    EXPECT_EQ(log_exact("dpp_netlink_init: create socket failed.\n"), 1u);
    struct stat st {};
    EXPECT_EQ(lstat(path_.c_str(), &st), 0) << "the live server keeps its socket";
    close(fd);
    unlink(path_.c_str());

    // A regular file at the path also fails the load, and the file is left as a regular file.
    int f = open(path_.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(f, 0);
    close(f);
    EXPECT_EQ(dpp_np_init(), -5);
    ASSERT_EQ(lstat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "a regular file is never removed";
}

// np-host serves the socket; np-cmd sends a line and exits with the reply.
class Tools : public np_test::Fixture {
protected:
    // Runs the built tools as separate processes, with no adapter and nothing loaded.
    Tools() : Fixture({.adapter = false, .load = np_test::Load::none, .pfs = 0}) {}

    void SetUp() override
    {
        Fixture::SetUp();
        // readlink does not add a NUL, so the string is built from the returned length. The tools
        // are looked for next to the test binary.
        char self[PATH_MAX] = {};
        ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
        ASSERT_GT(n, 0);
        std::string bin(self, static_cast<size_t>(n));
        bin = bin.substr(0, bin.rfind('/'));
        host_ = bin + "/np-host";
        cmd_ = bin + "/np-cmd";
        // The test is skipped when either tool is missing or not executable.
        if (access(host_.c_str(), X_OK) != 0 || access(cmd_.c_str(), X_OK) != 0) {
            GTEST_SKIP() << "np-host or np-cmd not built";
        }
        dir_ = temp_dir();
        path_ = dir_ + "/np.sock";
    }
    void TearDown() override
    {
        if (!dir_.empty()) {
            unlink(path_.c_str());
            rmdir(dir_.c_str());
        }
        Fixture::TearDown();
    }

    // Spawns args[0] with the given arguments and sends its stdout and stderr to /dev/null. The
    // argv pointers refer to the caller's strings, which live through the call.
    pid_t spawn(const std::vector<std::string> &args)
    {
        std::vector<char *> argv;
        for (const auto &a : args) {
            argv.push_back(const_cast<char *>(a.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        return pid;
    }

    // Returns the exit status, or 128 plus the signal number if the process was killed by a
    // signal.
    static int wait_exit(pid_t pid)
    {
        int st = 0;
        waitpid(pid, &st, 0);
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }

    std::string host_, cmd_, dir_, path_;
};

TEST_F(Tools, HostAndCmdOverTheSocket)
{
    pid_t host = spawn({host_, "-q", "--serve", "--socket", path_});
    struct stat st {};
    // Waits up to 500 × 10 ms, five seconds, for np-host to create its socket file.
    for (int i = 0; i < 500 && lstat(path_.c_str(), &st) != 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(lstat(path_.c_str(), &st), 0) << "np-host did not open " << path_;

    struct Case {
        const char *what;
        std::vector<std::string> args;
        int exit;
    } cases[] = {
        // the host may still be loading on a busy machine: the replies get time
        {"a command: success reply", {"--socket", path_, "--timeout", "60", "vexa_comm_set_print_level", "2"}, 0},
        {"an unknown command still gets the success word",
         {"--socket", path_, "--timeout", "60", "no_such_command"}, 0},
        {"an id without handler: failure reply", {"--socket", path_, "--timeout", "60", "--id", "7", "dpp_cmd_help"}, 1},
        {"no server at the path", {"--socket", dir_ + "/none.sock", "dpp_cmd_help"}, 3},
        {"a line of 256 characters", {"--socket", path_, std::string(256, 'x')}, 2},
        {"no line", {"--socket", path_}, 2},
    };
    // Each np-cmd run must exit with the code in its case: 0 for a success reply, 1 for a failure
    // reply, 2 for a missing or 256-character line, and 3 for no server at the path.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{cmd_};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(wait_exit(spawn(args)), c.exit);
    }

    // On SIGINT np-host must exit 0 and remove its socket file.
    kill(host, SIGINT);
    EXPECT_EQ(wait_exit(host), 0) << "np-host unloads cleanly";
    EXPECT_NE(lstat(path_.c_str(), &st), 0);
}

TEST_F(Tools, HostRunsLinesInProcess)
{
    // Each -c line runs in process. A 300-character line makes np-host exit with 1.
    EXPECT_EQ(wait_exit(spawn({host_, "-q", "-c", "vexa_comm_set_print_level 3", "-c", "dpp_cmd_help"})), 0);
    EXPECT_EQ(wait_exit(spawn({host_, "-q", "-c", std::string(300, 'y')})), 1);
}

} // namespace
