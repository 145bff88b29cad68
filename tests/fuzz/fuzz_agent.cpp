// Arbitrary firmware replies on the agent channel.  The platform's message
// transport (crvx_bar_chan_sync_msg_send) is served by this program: it
// answers each message with the input's bytes.  Byte 0 picks the request,
// byte 1 a transport failure (odd: the transport returns an error), the
// rest is the reply as the transport writes it, cut at the buffer length.
// No allocation may outlive one request.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dpp_agent_channel.h"
#include "dpp_np_host.h"
#include "vexa_platform.h"

namespace {

// Points into the current fuzz input and is only valid during one LLVMFuzzerTestOneInput call,
// which sets it before issuing any request.
const uint8_t *g_reply = nullptr;
size_t g_reply_len = 0;
bool g_transport_fail = false;
// Reset for each input and incremented once for each message the transport carries; nothing in
// this program reads it back.
uint32_t g_sends = 0;

// The MMIO hooks are inert: mapping succeeds, reads return zero and writes are dropped, so fuzz
// bytes reach the module only as message replies.
int map_ok(void *, uint64_t, uint64_t) { return 0; }
uint32_t read_zero(void *, uint64_t) { return 0; }
void write_none(void *, uint64_t, uint32_t) {}

// Aborts on a null message or receive buffer. Fails with -110 when the input's byte 1 is odd.
// Otherwise copies min(reply length, buffer_len) bytes: a 40-byte input with a 16-byte buffer
// copies the first 16 of its 38 reply bytes.
int answer(void *, uint64_t, crvx_pci_bar_msg *in, crvx_msg_recviver_mem *result)
{
    g_sends++;
    if (in == nullptr || result == nullptr || result->recv_buffer == nullptr) {
        std::abort();
    }
    if (g_transport_fail) {
        return -110;
    }
    size_t n = g_reply_len < result->buffer_len ? g_reply_len : result->buffer_len;
    std::memcpy(result->recv_buffer, g_reply, n);
    return 0;
}

// Built during static initialisation so it is complete before LLVMFuzzerInitialize installs it.
vxp_backend_t g_backend = [] {
    vxp_backend_t b{};
    b.ioremap_check = map_ok;
    b.mmio_read32 = read_zero;
    b.mmio_write32 = write_none;
    b.bar_msg_send = answer;
    return b;
}();

DPP_DEV_T g_dev{};
void *g_bar = nullptr;

// Registered with atexit. It unmaps the BAR first, then removes the backend.
void release()
{
    vxp_iounmap(g_bar);
    vxp_user_set_backend(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vxp_user_log_echo(0);
    vxp_user_set_backend(&g_backend);
    // Every request goes through the channel whose base address comes from this mapping, so
    // fuzzing cannot go on without it.
    g_bar = vxp_ioremap(0x40000000ull, 0x10000);
    if (g_bar == nullptr) {
        std::fprintf(stderr, "fuzz: no BAR mapping\n");
        std::abort();
    }
    g_dev.pcie_channel.is_used = 1;
    g_dev.pcie_channel.pcie_id = 0x0100;
    g_dev.pcie_channel.base_addr = reinterpret_cast<uintptr_t>(g_bar);
    g_dev.pcie_channel.offset_addr = 0x6000;
    std::atexit(release);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An input shorter than 2 bytes has no transport-failure byte and is ignored.
    if (size < 2) {
        return 0;
    }
    uint8_t pick = data[0];
    g_transport_fail = (data[1] & 1) != 0;
    g_reply = data + 2;
    g_reply_len = size - 2;
    g_sends = 0;
    // Snapshot of the module allocation counter. The check after the switch aborts if one request
    // leaves it changed.
    uint32_t malloc_start = g_vexa_malloc_num;
    DPP_DEV_T *dev = &g_dev;

    uint32_t words[32] = {};
    uint64_t id = 0;
    uint32_t queue = 0;
    uint32_t rsk[10] = {};
    DPP_STATUS rc = DPP_OK;
    // The low residue picks the request and the high bits vary its arguments. For example, pick
    // 0x60 (96) gives 96 % 12 = 0, a register read with pick >> 4 = 6 and length 4 << 1 = 8.
    switch (pick % 12) {
    case 0: rc = dpp_agent_channel_reg_read(dev, 0, pick >> 4, 4u << (pick >> 6), 0x100, words); break;
    case 1: rc = dpp_agent_channel_reg_write(dev, 0, pick >> 4, 4u << (pick >> 6), 0x100, words); break;
    case 2: rc = dpp_agent_channel_dtb_queue_request(dev, "fuzz", 0x100, &queue); break;
    case 3: rc = dpp_agent_channel_dtb_queue_release(dev, "fuzz", 3); break;
    case 4: rc = dpp_agent_channel_tm_seid_request(dev, 0, 0x100, 1, 0, 4, &id); break;
    case 5: rc = dpp_agent_channel_tm_seid_release(dev, 0, 0x100, 1, 0, 4, 7); break;
    case 6: rc = dpp_agent_channel_tm_base_node_get(dev, 0, 0x100, &id); break;
    case 7: rc = dpp_agent_channel_plcr_profileid_request(dev, 0x100, pick >> 4 & 3, &id); break;
    case 8: rc = dpp_agent_channel_plcr_profileid_release(dev, 0x100, pick >> 4 & 3, 5); break;
    case 9: rc = dpp_agent_channel_tm_flow_shape(dev, 1, 1000, 64, 0, 0, 0); break;
    case 10: rc = dpp_agent_channel_ppu_thash_rsk(dev, 0, rsk); break;
    default: rc = dpp_agent_channel_ppu_thash_rsk(dev, 1, rsk); break;
    }
    (void)rc;
    if (g_vexa_malloc_num != malloc_start) {
        std::fprintf(stderr, "fuzz: %u allocations left by one agent request\n", g_vexa_malloc_num - malloc_start);
        std::abort();
    }
    // Clears the log so its records do not pile up across inputs.
    vxp_user_log_clear();
    return 0;
}
