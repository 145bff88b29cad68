// np-cmd: send one command line to the module's command shell and wait for
// the reply.
//
//   np-cmd [--socket PATH] [--id N] [--timeout SECONDS] LINE...
//
// The words of LINE are joined with blanks.  The request is one netlink
// message (header, message id 100, the 256-byte NUL-terminated line) sent to
// the module's socket (PATH, default as np-host); the reply is read from
// multicast group 1, which the tool joins first.  Exit status: 0 for a
// success reply, 1 for a failure reply (or a refused group join), 2 for a
// usage error, 3 when no host serves the socket or no reply arrives in time.
// The command's output goes to the kernel log, not here.
#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vexa_platform.h"

namespace {

constexpr uint32_t kShellMsgId = 100;
constexpr size_t kLineSize = 256;
constexpr uint32_t kReplyGroup = 1;

// exit statuses
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitUnreachable = 3;

struct ShellRequest {
    nlmsghdr hdr;
    uint32_t msg_id;
    char command[kLineSize];
};
static_assert(sizeof(nlmsghdr) == 16);
static_assert(offsetof(ShellRequest, msg_id) == 16);
static_assert(offsetof(ShellRequest, command) == 20);
static_assert(sizeof(ShellRequest) == 276);
static_assert(sizeof(vxp_nl_membership_t) == 8);

void usage()
{
    std::fprintf(stderr, "usage: np-cmd [--socket PATH] [--id N] [--timeout SECONDS] LINE...\n");
}

class Client {
public:
    ~Client()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }

    bool open(const std::string &path)
    {
        if (path.size() >= sizeof(server_.sun_path)) {
            std::fprintf(stderr, "np-cmd: socket path too long: %s\n", path.c_str());
            return false;
        }
        server_.sun_family = AF_UNIX;
        std::memcpy(server_.sun_path, path.c_str(), path.size() + 1);
        server_len_ = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
        path_ = path;
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // an address of our own (autobind), so that replies can reach us
        sockaddr_un self{};
        self.sun_family = AF_UNIX;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr *>(&self), sizeof(sa_family_t)) != 0) {
            std::fprintf(stderr, "np-cmd: socket: %s\n", std::strerror(errno));
            return false;
        }
        return true;
    }

    bool send(const void *buf, size_t len)
    {
        if (sendto(fd_, buf, len, MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&server_), server_len_) >= 0) {
            return true;
        }
        if (errno == ENOENT || errno == ECONNREFUSED || errno == ENOTSOCK) {
            unreachable_ = true;
            std::fprintf(stderr, "np-cmd: no np-host serves %s\n", path_.c_str());
        } else {
            std::fprintf(stderr, "np-cmd: send to %s: %s\n", path_.c_str(), std::strerror(errno));
        }
        return false;
    }

    // Next datagram from the server; 0 bytes on time-out.
    ssize_t receive(uint8_t *buf, size_t len, std::chrono::steady_clock::time_point deadline)
    {
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                             std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return 0;
            }
            pollfd pf{fd_, POLLIN, 0};
            int r = poll(&pf, 1, static_cast<int>(left.count()));
            if (r < 0 && errno == EINTR) {
                continue;
            }
            if (r <= 0) {
                return r;
            }
            sockaddr_un from{};
            socklen_t from_len = sizeof(from);
            ssize_t n = recvfrom(fd_, buf, len, 0, reinterpret_cast<sockaddr *>(&from), &from_len);
            if (n < 0) {
                return -1;
            }
            // only the server's datagrams count
            if (from_len == server_len_ && std::memcmp(&from, &server_, server_len_) == 0) {
                return n;
            }
        }
    }

    // Join (or leave) a multicast group; false when refused or unanswered.
    bool membership(uint8_t op, std::chrono::steady_clock::time_point deadline)
    {
        vxp_nl_membership_t req{};
        std::memcpy(req.magic, VXP_NL_MEMBERSHIP_MAGIC, 4);
        req.op = op;
        req.group = kReplyGroup;
        if (!send(&req, sizeof(req))) {
            return false;
        }
        uint8_t buf[512];
        for (;;) {
            ssize_t n = receive(buf, sizeof(buf), deadline);
            if (n <= 0) {
                unreachable_ = true;
                std::fprintf(stderr, "np-cmd: no answer from %s\n", path_.c_str());
                return false;
            }
            vxp_nl_membership_t ans{};
            if (static_cast<size_t>(n) != sizeof(ans) || std::memcmp(buf, VXP_NL_MEMBERSHIP_MAGIC, 4) != 0) {
                continue;   // a reply to someone else's request
            }
            std::memcpy(&ans, buf, sizeof(ans));
            if (ans.op != op) {
                continue;
            }
            if (ans.status == VXP_NL_MEMBERSHIP_EPERM) {
                std::fprintf(stderr, "np-cmd: joining group %u needs CAP_NET_ADMIN\n", kReplyGroup);
                return false;
            }
            return ans.status == 0;
        }
    }

    // true once a send found no server or a request went unanswered
    bool unreachable() const { return unreachable_; }

private:
    int fd_ = -1;
    bool unreachable_ = false;
    sockaddr_un server_{};
    socklen_t server_len_ = 0;
    std::string path_;
};

} // namespace

int main(int argc, char **argv)
{
    char def[sizeof(sockaddr_un::sun_path)];
    vxp_user_netlink_default_path(def, sizeof(def));
    std::string path = def;
    uint32_t msg_id = kShellMsgId;
    long timeout_s = 5;
    std::string line;
    int i = 1;
    for (; i < argc; i++) {
        char *end = nullptr;
        if (std::strcmp(argv[i], "--socket") == 0 && i + 1 < argc) {
            path = argv[++i];
        } else if (std::strcmp(argv[i], "--id") == 0 && i + 1 < argc) {
            unsigned long v = std::strtoul(argv[++i], &end, 0);
            if (*end != '\0' || v > 0xFFFFFFFFul) {
                usage();
                return kExitUsage;
            }
            msg_id = static_cast<uint32_t>(v);
        } else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            timeout_s = std::strtol(argv[++i], &end, 0);
            if (*end != '\0' || timeout_s < 1 || timeout_s > 3600) {
                usage();
                return kExitUsage;
            }
        } else if (std::strcmp(argv[i], "--") == 0) {
            i++;
            break;
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            usage();
            return kExitUsage;
        } else {
            break;
        }
    }
    for (; i < argc; i++) {
        if (!line.empty()) {
            line += ' ';
        }
        line += argv[i];
    }
    if (line.empty()) {
        usage();
        return kExitUsage;
    }
    if (line.size() >= kLineSize) {
        std::fprintf(stderr, "np-cmd: the line has %zu characters, at most %zu are allowed\n", line.size(),
                     kLineSize - 1);
        return kExitUsage;
    }

    Client c;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    if (!c.open(path) || !c.membership(VXP_NL_MEMBERSHIP_JOIN, deadline)) {
        return c.unreachable() ? kExitUnreachable : kExitFailure;
    }

    ShellRequest req{};
    req.hdr.nlmsg_len = sizeof(req);
    req.hdr.nlmsg_flags = NLM_F_REQUEST;
    req.hdr.nlmsg_seq = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    req.hdr.nlmsg_pid = static_cast<uint32_t>(getpid());
    req.msg_id = msg_id;
    std::memcpy(req.command, line.data(), line.size());
    if (!c.send(&req, sizeof(req))) {
        return c.unreachable() ? kExitUnreachable : kExitFailure;
    }

    // Replies carry no request id: the first reply on the group is taken
    // as ours (concurrent tools cannot tell theirs apart).
    int status = kExitUnreachable;
    uint8_t buf[65536];
    for (;;) {
        ssize_t n = c.receive(buf, sizeof(buf), deadline);
        if (n <= 0) {
            std::fprintf(stderr, "np-cmd: no reply within %ld s\n", timeout_s);
            break;
        }
        nlmsghdr h{};
        if (static_cast<size_t>(n) < sizeof(h) + 4) {
            continue;
        }
        std::memcpy(&h, buf, sizeof(h));
        if ((h.nlmsg_flags & NLM_F_ACK) == 0 || h.nlmsg_len < sizeof(h) + 4 || h.nlmsg_len > static_cast<size_t>(n)) {
            continue;
        }
        uint32_t result = 0;
        std::memcpy(&result, buf + sizeof(h), sizeof(result));
        if (result == 0) {
            std::printf("success\n");
            status = kExitSuccess;
        } else {
            std::printf("failure (%u)\n", result);
            status = kExitFailure;
        }
        break;
    }
    (void)c.membership(VXP_NL_MEMBERSHIP_LEAVE, std::chrono::steady_clock::now() + std::chrono::seconds(1));
    return status;
}
