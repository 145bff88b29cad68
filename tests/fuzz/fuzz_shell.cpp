// Arbitrary lines through the command shell: trim, tokenise and convert on
// a copy, then the whole line dispatched against the loaded module.  A line
// is cut to what the netlink request carries (255 characters).  No module
// allocation may outlive a line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dpp_cmd_shell.h"
#include "fuzz_loaded.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    np_fuzz::load();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char line[DPP_CMD_LINE_SIZE];
    size_t n = size < sizeof(line) - 1 ? size : sizeof(line) - 1;
    std::memcpy(line, data, n);
    line[n] = '\0';

    char copy[DPP_CMD_LINE_SIZE];
    std::memcpy(copy, line, sizeof(copy));
    char *trimmed = dpp_cmd_trim(copy);
    char *arg_v[DPP_CMD_TOKEN_MAX];
    uint32_t arg_num = 0;
    if (dpp_cmd_strtok(trimmed, arg_v, &arg_num) == DPP_OK) {
        if (arg_num > DPP_CMD_TOKEN_MAX) {
            __builtin_trap();
        }
        for (uint32_t i = 0; i < arg_num; i++) {
            (void)dpp_cmd_atoi(arg_v[i]);
        }
    }

    uint32_t malloc_start = g_vexa_malloc_num;
    (void)dpp_cmd_exec(dpp_cmd_trim(line));
    if (g_vexa_malloc_num != malloc_start) {
        std::fprintf(stderr, "fuzz: the line left %d module allocations\n",
                     static_cast<int>(g_vexa_malloc_num - malloc_start));
        std::abort();
    }
    np_fuzz::check_registered("line");
    vxp_user_log_clear();
    return 0;
}
