// np-host: the module loaded on an emulated adapter, in one process.
//
//   np-host [--slots N] [--pfs N] [-q] [--log-level N] [--socket PATH]
//           [--serve] [-c LINE]...
//
// Creates N adapters (slots 0..N-1) with the given number of physical
// functions each (1..64; PF k is vport ((k / 8) << 12) | ((k % 8) << 8):
// endpoint k / 8, PF number k % 8), loads the module with the kernel log
// shown on stderr (records of level N and below with --log-level N, none
// with -q) and registers every PF (dpp_vport_register), then:
//  - with -c: runs each line through the command shell;
//  - with --serve: serves the netlink socket (PATH, default
//    /run/corvane10e_np.sock for root) for np-cmd until SIGINT or SIGTERM;
//  - otherwise, standard input a terminal: serves the socket and reads
//    lines at a prompt (line editing, history in ~/.np_host_history,
//    completion of command names with Tab, "help NAME" for a command's
//    arguments, "quit" or Ctrl-D to leave);
//  - otherwise: serves the socket and runs one line per input line (blank
//    lines and lines starting with '#' skipped) until the end of input;
// and at last unregisters the PFs it registered and unloads.  A PF whose
// registration fails is reported and left out; the exit status is then 1.
// Every line travels the same netlink path as np-cmd's, in-process: a
// request (message id 100) to the module's socket, and its reply read from
// group 1.  The exit status is 0 only when the load, every command line and
// the unload succeeded and nothing leaked.
#include <histedit.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dpp_np_api.h"
#include "dpp_np_host.h"
#include "np_emu.h"

namespace {

void usage()
{
    std::fprintf(stderr, "usage: np-host [--slots N] [--pfs N] [-q] [--log-level N] [--socket PATH] [--serve] "
                         "[-c LINE]...\n");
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

// The kernel log as records arrive: records of the chosen level and below
// go to stderr; while a capture is on, the records are kept instead.
struct LogView {
    std::mutex lock;
    int max_level = 7;   // -1: none shown
    bool capturing = false;
    std::vector<std::string> captured;
};

void log_tap(void *ctx, int level, const char *text)
{
    auto *view = static_cast<LogView *>(ctx);
    std::lock_guard<std::mutex> lk(view->lock);
    if (view->capturing) {
        view->captured.emplace_back(text);
        return;
    }
    if (level > view->max_level) {
        return;
    }
    size_t n = std::strlen(text);
    std::fprintf(stderr, "<%d>%s%s", level, text, (n == 0 || text[n - 1] != '\n') ? "\n" : "");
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
int run_line(ReplyTap &tap, const std::string &line, bool report = true)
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
    // Served sockets multicast their replies to np-cmd clients too; the
    // tap sees every reply, so one line runs at a time here.
    static std::mutex one_at_a_time;
    std::lock_guard<std::mutex> serial(one_at_a_time);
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
    if (report) {
        std::fprintf(stderr, "np-host: reply %s: %s\n", result == DPP_NETLINK_RESULT_OK ? "success" : "failure",
                     line.c_str());
    }
    return result == DPP_NETLINK_RESULT_OK ? 0 : 1;
}

// One row of the module's command table, as its help command prints it.
struct CommandRow {
    std::string name;
    std::string args;
};

std::string strip(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return "";
    }
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The command table, read from the module's own help output ("NAME | ARGS"
// per row), so that the host keeps no copy of its own.
std::vector<CommandRow> read_command_table(ReplyTap &tap, LogView &view)
{
    {
        std::lock_guard<std::mutex> lk(view.lock);
        view.capturing = true;
        view.captured.clear();
    }
    int rc = run_line(tap, "dpp_cmd_help", false);
    std::vector<std::string> records;
    {
        std::lock_guard<std::mutex> lk(view.lock);
        view.capturing = false;
        records.swap(view.captured);
    }
    std::vector<CommandRow> rows;
    if (rc != 0) {
        return rows;
    }
    for (const std::string &r : records) {
        size_t bar = r.find(" | ");
        if (bar == std::string::npos) {
            continue;
        }
        std::string name = strip(r.substr(0, bar));
        // a record may carry a prefix before the name; the name is its last word
        size_t sp = name.find_last_of(" \t]:");
        if (sp != std::string::npos) {
            name = name.substr(sp + 1);
        }
        if (name.empty()) {
            continue;
        }
        rows.push_back({name, strip(r.substr(bar + 3))});
    }
    return rows;
}

// Stop requests (SIGINT, SIGTERM) while lines are read: a thread waits for
// the signals, which every thread blocks, and writes to a pipe that the
// line readers poll beside standard input.
class StopWatch {
public:
    explicit StopWatch(const sigset_t &set) : set_(set)
    {
        if (pipe(fds_) != 0) {
            fds_[0] = fds_[1] = -1;
            return;
        }
        thread_ = std::thread([this] {
            int sig = 0;
            sigwait(&set_, &sig);
            if (!done_) {
                char c = 1;
                (void)!write(fds_[1], &c, 1);
            }
        });
    }
    ~StopWatch()
    {
        if (thread_.joinable()) {
            done_ = true;
            pthread_kill(thread_.native_handle(), SIGTERM);
            thread_.join();
        }
        if (fds_[0] >= 0) {
            close(fds_[0]);
            close(fds_[1]);
        }
    }
    int fd() const { return fds_[0]; }

private:
    sigset_t set_;
    int fds_[2] = {-1, -1};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Waits until standard input can be read: false when a stop was asked for.
bool wait_input(int stop_fd)
{
    for (;;) {
        pollfd pf[2] = {{STDIN_FILENO, POLLIN, 0}, {stop_fd, POLLIN, 0}};
        int r = poll(pf, stop_fd >= 0 ? 2 : 1, -1);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0 || (stop_fd >= 0 && (pf[1].revents & POLLIN) != 0)) {
            return false;
        }
        if (pf[0].revents != 0) {
            return true;
        }
    }
}

// What the reader does with one line; false: leave.
struct LineRunner {
    ReplyTap &tap;
    LogView &view;
    std::vector<CommandRow> table;
    bool table_read = false;
    int failed = 0;

    const std::vector<CommandRow> &rows()
    {
        if (!table_read) {
            table = read_command_table(tap, view);
            table_read = true;
        }
        return table;
    }

    bool run(const std::string &raw)
    {
        std::string line = strip(raw);
        if (line.empty() || line[0] == '#') {
            return true;
        }
        if (line == "quit" || line == "exit") {
            return false;
        }
        if (line == "help" || line.rfind("help ", 0) == 0 || line.rfind("help\t", 0) == 0) {
            std::string name = strip(line.substr(4));
            for (const CommandRow &r : rows()) {
                if (name.empty()) {
                    std::printf("%-40s | %s\n", r.name.c_str(), r.args.c_str());
                } else if (r.name == name) {
                    std::printf("%s %s\n", r.name.c_str(), r.args.c_str());
                    return true;
                }
            }
            if (!name.empty()) {
                std::printf("no command %s\n", name.c_str());
                failed++;
            }
            std::fflush(stdout);
            return true;
        }
        if (run_line(tap, line) != 0) {
            failed++;
        }
        return true;
    }
};

// Lines from a pipe or file, one command each, until the end of input.
void read_lines_plain(LineRunner &runner, int stop_fd)
{
    std::string pending;
    char buf[4096];
    for (;;) {
        if (!wait_input(stop_fd)) {
            return;
        }
        ssize_t n = read(STDIN_FILENO, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        pending.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (!runner.run(line)) {
                return;
            }
        }
    }
    if (!pending.empty()) {
        (void)runner.run(pending);
    }
}

// ---- the terminal: libedit -------------------------------------------------

struct EditContext {
    LineRunner *runner;
    int stop_fd;
};

EditContext *edit_context(EditLine *el)
{
    void *p = nullptr;
    el_get(el, EL_CLIENTDATA, &p);
    return static_cast<EditContext *>(p);
}

// Reads a character for libedit, giving up when a stop was asked for.
int edit_getc(EditLine *el, wchar_t *out)
{
    EditContext *ctx = edit_context(el);
    for (;;) {
        if (!wait_input(ctx->stop_fd)) {
            return -1;
        }
        unsigned char c = 0;
        ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return static_cast<int>(n);
        }
        *out = static_cast<wchar_t>(c);
        return 1;
    }
}

// Tab: completes the command name under the cursor (the first word, or the
// word after "help"); lists the candidates when several remain.
unsigned char edit_complete(EditLine *el, int)
{
    EditContext *ctx = edit_context(el);
    const LineInfo *li = el_line(el);
    std::string before(li->buffer, static_cast<size_t>(li->cursor - li->buffer));
    size_t start = before.find_last_of(" \t");
    std::string word = start == std::string::npos ? before : before.substr(start + 1);
    std::string head = strip(start == std::string::npos ? std::string() : before.substr(0, start));
    if (!head.empty() && head != "help") {
        return CC_ERROR;
    }
    std::vector<std::string> names;
    if (head.empty()) {
        for (const char *local : {"help", "quit"}) {
            if (std::strncmp(local, word.c_str(), word.size()) == 0) {
                names.emplace_back(local);
            }
        }
    }
    for (const CommandRow &r : ctx->runner->rows()) {
        if (r.name.compare(0, word.size(), word) == 0) {
            names.push_back(r.name);
        }
    }
    if (names.empty()) {
        return CC_ERROR;
    }
    if (names.size() == 1) {
        std::string rest = names[0].substr(word.size()) + " ";
        return el_insertstr(el, rest.c_str()) == 0 ? CC_REFRESH : CC_ERROR;
    }
    std::string common = names[0];
    for (const std::string &n : names) {
        size_t k = 0;
        while (k < common.size() && k < n.size() && common[k] == n[k]) {
            k++;
        }
        common.resize(k);
    }
    if (common.size() > word.size()) {
        return el_insertstr(el, common.substr(word.size()).c_str()) == 0 ? CC_REFRESH : CC_ERROR;
    }
    std::sort(names.begin(), names.end());
    std::fputc('\n', stdout);
    for (const std::string &n : names) {
        std::printf("%s\n", n.c_str());
    }
    std::fflush(stdout);
    return CC_REDISPLAY;
}

const char *edit_prompt(EditLine *)
{
    return "np> ";
}

std::string history_path()
{
    if (const char *p = std::getenv("NP_HOST_HISTORY")) {
        return p;
    }
    const char *home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.np_host_history";
}

// The prompt on a terminal: line editing, history kept across runs.
void read_lines_terminal(LineRunner &runner, int stop_fd, const char *argv0)
{
    EditContext ctx{&runner, stop_fd};
    EditLine *el = el_init(argv0, stdin, stdout, stderr);
    History *hist = history_init();
    if (el == nullptr || hist == nullptr) {
        std::fprintf(stderr, "np-host: no line editor; reading plain lines\n");
        if (el != nullptr) {
            el_end(el);
        }
        if (hist != nullptr) {
            history_end(hist);
        }
        read_lines_plain(runner, stop_fd);
        return;
    }
    HistEvent ev;
    history(hist, &ev, H_SETSIZE, 1000);
    history(hist, &ev, H_SETUNIQUE, 1);
    const std::string hpath = history_path();
    history(hist, &ev, H_LOAD, hpath.c_str());
    el_set(el, EL_CLIENTDATA, &ctx);
    el_set(el, EL_EDITOR, "emacs");
    el_set(el, EL_HIST, history, hist);
    el_set(el, EL_PROMPT, edit_prompt);
    el_set(el, EL_GETCFN, edit_getc);
    el_set(el, EL_ADDFN, "np-complete", "complete a command name", edit_complete);
    el_set(el, EL_BIND, "^I", "np-complete", nullptr);
    el_source(el, nullptr);   // ~/.editrc, if any
    std::fprintf(stderr, "np-host: Tab completes a command name; help NAME shows its arguments; quit or Ctrl-D "
                         "leaves\n");
    for (;;) {
        int count = 0;
        const char *text = el_gets(el, &count);
        if (text == nullptr || count <= 0) {
            std::fputc('\n', stdout);
            break;
        }
        std::string line = strip(text);
        if (!line.empty()) {
            history(hist, &ev, H_ENTER, line.c_str());
        }
        if (!runner.run(line)) {
            break;
        }
    }
    history(hist, &ev, H_SAVE, hpath.c_str());
    history_end(hist);
    el_end(el);
}

enum class Mode { Lines, Serve, Terminal, Input };

} // namespace

int main(int argc, char **argv)
{
    int slots = 1;
    int pfs = 2;
    int log_level = 7;
    bool serve = false;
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
        } else if (std::strcmp(argv[i], "--log-level") == 0 && i + 1 < argc) {
            if (!parse_count(argv[++i], 0, 7, &log_level)) {
                usage();
                return 2;
            }
        } else if (std::strcmp(argv[i], "--socket") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
            socket_path = argv[++i];
        } else if (std::strcmp(argv[i], "--serve") == 0) {
            serve = true;
        } else if (std::strcmp(argv[i], "-q") == 0) {
            log_level = -1;
        } else {
            usage();
            return 2;
        }
    }
    if (serve && !lines.empty()) {
        usage();
        return 2;
    }
    Mode mode = !lines.empty() ? Mode::Lines : serve ? Mode::Serve : isatty(STDIN_FILENO) ? Mode::Terminal : Mode::Input;

    // Block the stop signals before any thread exists, then wait for them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    LogView view;
    view.max_level = log_level;
    vxp_user_log_echo(0);
    vxp_user_log_set_tap(log_tap, &view);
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
        // The socket file for np-cmd is served unless the lines come from -c.
        if (mode != Mode::Lines) {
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
        if (mode != Mode::Serve) {
            vxp_user_netlink_set_tap(reply_tap, &tap);
        }
        uint32_t malloc_start = g_vexa_malloc_num;
        int rc = dpp_np_init();
        if (rc != 0) {
            std::fprintf(stderr, "np-host: load failed: %d\n", rc);
            vxp_user_netlink_set_tap(nullptr, nullptr);
            vxp_user_log_set_tap(nullptr, nullptr);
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
        switch (mode) {
        case Mode::Serve: {
            std::fprintf(stderr, "np-host: loaded; serving %s until SIGINT\n", socket_path.c_str());
            int sig = 0;
            sigwait(&stop, &sig);
            break;
        }
        case Mode::Lines:
            for (const auto &l : lines) {
                if (run_line(tap, l) != 0) {
                    status = 1;
                }
            }
            break;
        case Mode::Terminal:
        case Mode::Input: {
            std::fprintf(stderr, "np-host: loaded; serving %s; reading lines from standard input\n",
                         socket_path.c_str());
            StopWatch watch(stop);
            LineRunner runner{tap, view, {}, false, 0};
            if (mode == Mode::Terminal) {
                read_lines_terminal(runner, watch.fd(), argv[0]);
            } else {
                read_lines_plain(runner, watch.fd());
            }
            if (runner.failed != 0) {
                std::fprintf(stderr, "np-host: %d lines failed\n", runner.failed);
                status = 1;
            }
            break;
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
        vxp_user_log_set_tap(nullptr, nullptr);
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
