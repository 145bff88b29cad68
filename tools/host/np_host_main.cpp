// np-host: the module loaded on an emulated adapter, in one process.
//
//   np-host [--slots N] [--pfs N] [-q] [--socket PATH] [-c LINE]...
//
// Creates N adapters (slots 0..N-1) with the given number of physical
// functions each, loads the module with the kernel log shown on stderr, runs
// each -c line through the command shell and unloads; without -c it serves
// the netlink socket (PATH, default /run/corvane10e_np.sock for root) for
// np-cmd until SIGINT or SIGTERM, then unloads.  A -c line travels the same
// netlink path in-process: a request (message id 100) to the module's
// socket, and its reply read from group 1.  The exit status is 0 only when
// the load, every command and the unload succeeded and nothing leaked.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "dpp_np_api.h"
#include "dpp_np_host.h"
#include "np_emu.h"

namespace {

void usage()
{
    std::fprintf(stderr, "usage: np-host [--slots N] [--pfs N] [-q] [--socket PATH] [-c LINE]...\n");
}

bool parse_count(const char *s, int lo, int hi, int *out)
{
    char *end = nullptr;
    long v = std::strtol(s, &end, 0);
    if (end == s || *end != '\0' || v < lo || v > hi) {
        return false;
    }
    *out = static_cast<int>(v);
    return true;
}

// Replies seen on group 1 while a line runs.
struct ReplyTap {
    std::mutex lock;
    std::vector<std::vector<uint8_t>> replies;
};

void reply_tap(void *ctx, uint32_t group, const uint8_t *msg, uint32_t len)
{
    auto *tap = static_cast<ReplyTap *>(ctx);
    if (group != DPP_NETLINK_GROUP) {
        return;
    }
    std::lock_guard<std::mutex> lk(tap->lock);
    tap->replies.emplace_back(msg, msg + len);
}

// Runs one command line through the module's command shell: one netlink
// request (message id 100) from a sender holding CAP_NET_ADMIN; 0 when the
// reply on group 1 carries the success word.
int run_line(ReplyTap &tap, const std::string &line)
{
    struct Request {
        DPP_NETLINK_NLMSGHDR_T hdr;
        T_MSG_CMD_SHELL body;
    } req{};
    static_assert(sizeof(Request) == DPP_NETLINK_NLMSG_HDRLEN + sizeof(T_MSG_CMD_SHELL));
    if (line.size() >= sizeof(req.body.command)) {
        std::fprintf(stderr, "np-host: line longer than %zu characters: %s\n", sizeof(req.body.command) - 1,
                     line.c_str());
        return 1;
    }
    req.hdr.nlmsg_len = sizeof(req);
    req.hdr.nlmsg_flags = DPP_NETLINK_NLM_F_REQUEST;
    req.body.msgId = DPP_CMD_MSG_ID;
    std::memcpy(req.body.command, line.c_str(), line.size());
    {
        std::lock_guard<std::mutex> lk(tap.lock);
        tap.replies.clear();
    }
    if (vxp_user_netlink_inject(DPP_NETLINK_UNIT, &req, sizeof(req), 1) != 0) {
        std::fprintf(stderr, "np-host: the module's netlink socket is not open\n");
        return 1;
    }
    std::lock_guard<std::mutex> lk(tap.lock);
    if (tap.replies.size() != 1 || tap.replies[0].size() < DPP_NETLINK_NLMSG_HDRLEN + 4) {
        std::fprintf(stderr, "np-host: %zu replies to: %s\n", tap.replies.size(), line.c_str());
        return 1;
    }
    uint32_t result = 0;
    std::memcpy(&result, tap.replies[0].data() + DPP_NETLINK_NLMSG_HDRLEN, sizeof(result));
    std::fprintf(stderr, "np-host: reply %s: %s\n", result == DPP_NETLINK_RESULT_OK ? "success" : "failure",
                 line.c_str());
    return result == DPP_NETLINK_RESULT_OK ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    int slots = 1;
    int pfs = 2;
    bool quiet = false;
    std::string socket_path;
    std::vector<std::string> lines;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-c") == 0 && i + 1 < argc) {
            lines.emplace_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--slots") == 0 && i + 1 < argc) {
            if (!parse_count(argv[++i], 1, 64, &slots)) {
                usage();
                return 2;
            }
        } else if (std::strcmp(argv[i], "--pfs") == 0 && i + 1 < argc) {
            if (!parse_count(argv[++i], 1, 8, &pfs)) {
                usage();
                return 2;
            }
        } else if (std::strcmp(argv[i], "--socket") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
            socket_path = argv[++i];
        } else if (std::strcmp(argv[i], "-q") == 0) {
            quiet = true;
        } else {
            usage();
            return 2;
        }
    }

    // Block the stop signals before any thread exists, then wait for them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    vxp_user_log_echo(quiet ? 0 : 1);
    int status = 0;
    {
        np_emu::Bed bed;
        for (int s = 0; s < slots; s++) {
            for (int f = 0; f < pfs; f++) {
                np_emu::FunctionOptions opt;
                opt.epid = 0;
                opt.func_num = static_cast<uint8_t>(f);
                np_emu::PciFunction &fn = bed.add_function(static_cast<uint16_t>(s), opt);
                std::fprintf(stderr, "np-host: slot %d pf %d: %s pcie_id 0x%04x\n", s, f,
                             vxp_pci_name(fn.dev()), fn.pcie_id());
            }
        }
        // Served mode opens the socket file for np-cmd; -c lines need none.
        if (lines.empty()) {
            if (socket_path.empty()) {
                char def[108];
                vxp_user_netlink_default_path(def, sizeof(def));
                socket_path = def;
            }
            vxp_user_netlink_set_path(socket_path.c_str());
        } else {
            vxp_user_netlink_set_path(nullptr);
        }
        ReplyTap tap;
        if (!lines.empty()) {
            vxp_user_netlink_set_tap(reply_tap, &tap);
        }
        uint32_t malloc_start = g_vexa_malloc_num;
        int rc = dpp_np_init();
        if (rc != 0) {
            std::fprintf(stderr, "np-host: load failed: %d\n", rc);
            vxp_user_netlink_set_tap(nullptr, nullptr);
            return 1;
        }
        if (lines.empty()) {
            std::fprintf(stderr, "np-host: loaded; serving %s until SIGINT\n", socket_path.c_str());
            int sig = 0;
            sigwait(&stop, &sig);
        } else {
            for (const auto &l : lines) {
                if (run_line(tap, l) != 0) {
                    status = 1;
                }
            }
        }
        dpp_np_exit();
        vxp_user_netlink_set_tap(nullptr, nullptr);
        if (vxp_user_netlink_skb_live() != 0) {
            std::fprintf(stderr, "np-host: %lld socket buffers not freed\n",
                         static_cast<long long>(vxp_user_netlink_skb_live()));
            status = 1;
        }
        if (g_vexa_malloc_num != malloc_start) {
            std::fprintf(stderr, "np-host: %u module allocations not freed at unload\n",
                         g_vexa_malloc_num - malloc_start);
            status = 1;
        }
        for (const auto &v : bed.violations()) {
            std::fprintf(stderr, "np-host: hardware protocol violation: %s\n", v.c_str());
            status = 1;
        }
    }
    return status;
}
