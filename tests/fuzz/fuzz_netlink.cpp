// Raw datagrams into the module's netlink receive path, from a sender with
// and without CAP_NET_ADMIN (first byte, bit 0).  Every socket buffer is
// freed again after each input, and so is every module allocation.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_loaded.h"

namespace {

void count_replies(void *ctx, uint32_t, const uint8_t *, uint32_t)
{
    ++*static_cast<uint32_t *>(ctx);
}

uint32_t g_replies = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    np_fuzz::load();
    vxp_user_netlink_set_tap(count_replies, &g_replies);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 65536) {
        return 0;
    }
    int net_admin = data[0] & 1;
    // the datagram exactly as long as the input: the module may read no further
    std::vector<uint8_t> msg(data + 1, data + size);
    int64_t skb_start = vxp_user_netlink_skb_live();
    uint32_t malloc_start = g_vexa_malloc_num;
    g_replies = 0;
    (void)vxp_user_netlink_inject(DPP_NETLINK_UNIT, msg.data(), static_cast<uint32_t>(msg.size()), net_admin);
    if (vxp_user_netlink_skb_live() != skb_start) {
        std::fprintf(stderr, "fuzz: socket buffers not freed after a message\n");
        std::abort();
    }
    if (g_vexa_malloc_num != malloc_start) {
        std::fprintf(stderr, "fuzz: the message left %d module allocations\n",
                     static_cast<int>(g_vexa_malloc_num - malloc_start));
        std::abort();
    }
    if (g_replies > 1 || (!net_admin && g_replies != 0)) {
        std::fprintf(stderr, "fuzz: %u replies to one message (net_admin %d)\n", g_replies, net_admin);
        std::abort();
    }
    np_fuzz::check_registered("message");
    vxp_user_log_clear();
    return 0;
}
