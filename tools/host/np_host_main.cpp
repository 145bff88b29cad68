// np-host: the module loaded on an emulated adapter, in one process.
//
//   np-host [--slots N] [--pfs N] [-q] [--socket PATH] [-c LINE]...
//
// Creates N adapters (slots 0..N-1) with the given number of physical
// functions each (1..64; PF k is vport ((k / 8) << 12) | ((k % 8) << 8):
// endpoint k / 8, PF number k % 8), loads the module with the kernel log
// shown on stderr and registers every PF (dpp_vport_register), runs each -c
// line through the command shell, unregisters the PFs it registered and
// unloads; without -c it serves the netlink socket (PATH, default
// /run/corvane10e_np.sock for root) for np-cmd until SIGINT or SIGTERM,
// then unregisters and unloads.  A PF whose registration fails is reported
// and left out; the exit status is then 1.  A -c line travels the same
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
            if (!parse_count(argv[++i], 1, 64, &pfs)) {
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
        struct HostPf {
            DPP_PF_INFO_T info;
            vxp_pci_dev_t *dev;
            bool registered;
        };
        std::vector<HostPf> host_pfs;
        for (int s = 0; s < slots; s++) {
            for (int k = 0; k < pfs; k++) {
                np_emu::FunctionOptions opt;
                opt.epid = static_cast<uint8_t>(k / 8);
                opt.func_num = static_cast<uint8_t>(k % 8);
                np_emu::PciFunction &fn = bed.add_function(static_cast<uint16_t>(s), opt);
                uint16_t vport = static_cast<uint16_t>(((k / 8) << 12) | ((k % 8) << 8));
                host_pfs.push_back({{static_cast<uint16_t>(s), vport}, fn.dev(), false});
                std::fprintf(stderr, "np-host: slot %d pf %d vport 0x%04x: %s pcie_id 0x%04x\n", s, k, vport,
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
        size_t registered = 0;
        for (HostPf &p : host_pfs) {
            DPP_STATUS reg = dpp_vport_register(&p.info, p.dev);
            if (reg != DPP_NP_RC_OK) {
                std::fprintf(stderr, "np-host: slot %u vport 0x%04x (%s): registration failed: 0x%x\n",
                             static_cast<unsigned>(p.info.slot), static_cast<unsigned>(p.info.vport),
                             vxp_pci_name(p.dev), reg);
                status = 1;
                continue;
            }
            p.registered = true;
            registered++;
            std::fprintf(stderr, "np-host: slot %u vport 0x%04x (%s): registered\n",
                         static_cast<unsigned>(p.info.slot), static_cast<unsigned>(p.info.vport), vxp_pci_name(p.dev));
        }
        std::fprintf(stderr, "np-host: %zu of %zu PFs registered\n", registered, host_pfs.size());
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
        // the main driver's last calls, last PF first
        for (auto it = host_pfs.rbegin(); it != host_pfs.rend(); ++it) {
            if (!it->registered) {
                continue;
            }
            DPP_STATUS unreg = dpp_vport_unregister(&it->info);
            if (unreg != DPP_NP_RC_OK) {
                std::fprintf(stderr, "np-host: slot %u vport 0x%04x: unregistration failed: 0x%x\n",
                             static_cast<unsigned>(it->info.slot), static_cast<unsigned>(it->info.vport), unreg);
                status = 1;
            }
        }
        if (registered != 0) {
            std::fprintf(stderr, "np-host: %zu PFs unregistered\n", registered);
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
        // protocol breaches, and whatever the module left behind (BAR
        // mappings, DMA memory)
        for (const auto &v : bed.teardown_check()) {
            std::fprintf(stderr, "np-host: hardware protocol violation: %s\n", v.c_str());
            status = 1;
        }
    }
    return status;
}
