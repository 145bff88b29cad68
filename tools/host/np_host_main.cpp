// np-host: the module loaded on an emulated adapter, in one process.
//
//   np-host [--slots N] [--pfs N] [-q] [-c LINE]...
//
// Creates N adapters (slots 0..N-1) with the given number of physical
// functions each, loads the module with the kernel log shown on stderr, runs
// each -c line through the command shell and unloads; without -c it serves
// until SIGINT or SIGTERM, then unloads.  The exit status is 0 only when the
// load, every command and the unload succeeded and nothing leaked.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dpp_np_api.h"
#include "np_emu.h"
#include "vexa_comm_print.h"

namespace {

void usage()
{
    std::fprintf(stderr, "usage: np-host [--slots N] [--pfs N] [-q] [-c LINE]...\n");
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

// Runs one command line through the module's command shell.
int run_line(const std::string &line)
{
    std::fprintf(stderr, "np-host: the command shell is not part of this build; not run: %s\n", line.c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    int slots = 1;
    int pfs = 2;
    bool quiet = false;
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
        uint32_t malloc_start = g_vexa_malloc_num;
        int rc = dpp_np_init();
        if (rc != 0) {
            std::fprintf(stderr, "np-host: load failed: %d\n", rc);
            return 1;
        }
        if (lines.empty()) {
            std::fprintf(stderr, "np-host: loaded; serving until SIGINT\n");
            int sig = 0;
            sigwait(&stop, &sig);
        } else {
            for (const auto &l : lines) {
                if (run_line(l) != 0) {
                    status = 1;
                }
            }
        }
        dpp_np_exit();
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
