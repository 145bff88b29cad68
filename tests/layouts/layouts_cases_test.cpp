// Worked examples of the entry formats with their literal images, the
// buffers' byte order, what each unpacker leaves alone, and the refusal of
// null pointers.
#include "layouts_test_util.h"

namespace layouts_test {
namespace {

// ---- direct tables -----------------------------------------------------------------------

struct DirectCase {
    // Names the case in the SCOPED_TRACE output.
    const char *what;
    // Packs one record into the four-word buffer it is given and returns the packer's status; the
    // buffer arrives zeroed.
    std::function<DPP_STATUS(uint32_t *buf)> pack;
    Words want;   // all four words of the adapter's image
};

TEST_F(Layouts, DirectEntriesPackToTheseWords)
{
    // Each case sets a few fields on a zeroed record, so the expected words show only the bits
    // those fields reach; a value wider than its field shows what is cut away.
    const DirectCase cases[] = {
        {"vport: only hit_flag is w0.31",
         [](uint32_t *buf) {
             crvx_sriov_vport_t r{};
             r.hit_flag = 1;
             // hit_flag alone leaves w1..w3 at zero.
             return dpp_apt_set_vport_data(&r, buf);
         },
         {0x80000000u, 0, 0, 0}},
        {"vport: mtu 0x12345 keeps 0x2345 in w1.15..0, port_base_qid untouched",
         [](uint32_t *buf) {
             crvx_sriov_vport_t r{};
             // Only the low sixteen bits reach w1; the 1 above them is dropped.
             r.mtu = 0x12345;
             return dpp_apt_set_vport_data(&r, buf);
         },
         {0, 0x00002345u, 0, 0}},
        {"vport: virtio_version 3 is w0.14 and w0.13",
         [](uint32_t *buf) {
             crvx_sriov_vport_t r{};
             // 3 is binary 11, so the two-bit field sets bits 14 and 13: 0x4000 + 0x2000 = 0x6000.
             r.virtio_version = 3;
             return dpp_apt_set_vport_data(&r, buf);
         },
         {0x00006000u, 0, 0, 0}},
        {"vport: pf_vqm_vfid 0x480 is w2 0x48000000",
         [](uint32_t *buf) {
             crvx_sriov_vport_t r{};
             // 0x480 << 20 = 0x48000000, so the field's lowest bit is w2.20.
             r.pf_vqm_vfid = 0x480;
             return dpp_apt_set_vport_data(&r, buf);
         },
         {0, 0, 0x48000000u, 0}},
        {"vport: every attribute id k set to 1 through the record's words",
         [](uint32_t *buf) {
             crvx_sriov_vport_t r{};
             // Every 32-bit word of the record is set to 1, so each field holds 1 and the image
             // shows its lowest bit; virtio_version, two bits wide, sets only bit 13, which is why
             // w0 lacks bit 14.
             uint32_t words[45];
             std::fill(std::begin(words), std::end(words), 1u);
             std::memcpy(&r, words, sizeof(r));
             return dpp_apt_set_vport_data(&r, buf);
         },
         // the lowest bit of every field: w0 all 32 one-bit fields but
         // virtio_version (bit 13 only); w1 bits 0, 16, 28, 31; w2 bits 0, 8,
         // 12, 16, 19, 20, 31; w3 bits 0, 16, 26
         {0xFFFFBFFFu, 0x90010001u, 0x80191101u, 0x04010001u}},
        {"uplink: tm_base_queue 4096 and trust_mode 16 pack to 0 beside hit_flag",
         [](uint32_t *buf) {
             crvx_uplink_phy_port_t r{};
             // 4096 is 0x1000; the field at w1.31..20 keeps twelve bits, all 0 here, as 0xABC <<
             // 20 = 0xABC00000 in the next case shows.
             r.tm_base_queue = 4096;
             // 16 is 0x10 and none of it reaches the entry, so trust_mode keeps at most four bits.
             r.trust_mode = 16;
             r.hit_flag = 1;
             return dpp_apt_set_uplink_phy_port_data(&r, buf);
         },
         {0x80000000u, 0, 0, 0}},
        {"uplink: tm_base_queue 0xABC is w1.31..20",
         [](uint32_t *buf) {
             crvx_uplink_phy_port_t r{};
             r.tm_base_queue = 0xABC;
             return dpp_apt_set_uplink_phy_port_data(&r, buf);
         },
         {0, 0xABC00000u, 0, 0}},
        {"dscp_to_up: up 16 packs to 0 beside hit_flag",
         [](uint32_t *buf) {
             crvx_dscp_to_up_t r{};
             // As with trust_mode, 16 packs to nothing, so up keeps at most four bits.
             r.up = 16;
             r.hit_flag = 1;
             return dpp_apt_set_dscp_to_up_data(&r, buf);
         },
         {0x80000000u, 0, 0, 0}},
        {"up_to_tc: tc 5 is w0.2..0",
         [](uint32_t *buf) {
             crvx_up_to_tc_t r{};
             // 5 is binary 101 in w0.2..0 under hit_flag: 0x80000000 | 5 = 0x80000005.
             r.tc = 5;
             r.hit_flag = 1;
             return dpp_apt_set_up_to_tc_data(&r, buf);
         },
         {0x80000005u, 0, 0, 0}},
        {"lag: rsv2 0xABCDEF spans w0.7..0 (0xAB) and w1.31..16 (0xCDEF)",
         [](uint32_t *buf) {
             crvx_lag_t r{};
             // The top byte 0xAB of 0xABCDEF lands in w0.7..0 and its low sixteen bits 0xCDEF in
             // w1.31..16.
             r.rsv2 = 0xABCDEF;
             return dpp_apt_set_lag_data(&r, buf);
         },
         {0x000000ABu, 0xCDEF0000u, 0, 0}},
        {"lag: members 0x8001, 2 members, bond mode 4, hash factor 0x5A",
         [](uint32_t *buf) {
             crvx_lag_t r{};
             // member_bitmap 0x8001 fills w1.15..0, beneath the rsv2 bits of the case above;
             // hash_factor 0x5A shows as 0x5A00 in w0.15..8, just above rsv2's top byte.
             r.member_bitmap = 0x8001;
             r.member_num = 2;
             r.bond_mode = 4;
             r.hash_factor = 0x5A;
             r.hit_flag = 1;
             return dpp_apt_set_lag_data(&r, buf);
         },
         {0x82045A00u, 0x00008001u, 0, 0}},
        {"bc: the bitmap's upper half is w2, its lower half w3",
         [](uint32_t *buf) {
             crvx_bc_t r{};
             // The upper 32 bits 0x01234567 go to w2 and the lower 32 bits 0x89ABCDEF to w3.
             r.bc_bitmap = 0x0123456789ABCDEFull;
             r.hit_flag = 1;
             return dpp_apt_set_bc_data(&r, buf);
         },
         {0x80000000u, 0, 0x01234567u, 0x89ABCDEFu}},
        {"promisc: pf_enable w0.30, bitmap bit 63 is w2.31",
         [](uint32_t *buf) {
             crvx_promisc_t r{};
             // Bit 63 goes to w2.31 and bit 0 to w3.0; hit_flag and pf_enable make w0 0x80000000 |
             // 0x40000000 = 0xC0000000.
             r.bitmap = 0x8000000000000001ull;
             r.pf_enable = 1;
             r.hit_flag = 1;
             return dpp_apt_set_promisc_data(&r, buf);
         },
         {0xC0000000u, 0, 0x80000000u, 0x00000001u}},
        {"rss: queue ids from the top down, id 0 fifteen bits",
         [](uint32_t *buf) {
             crvx_rss_to_vqid_t r{};
             // q[0] 0xFFFF is cut to fifteen bits, 0x7FFF at w0.30..16, and with hit_flag at w0.31
             // the top half still reads 0xFFFF; ids 1..7 fill the remaining sixteen-bit halves in
             // order.
             const uint32_t q[8] = {0xFFFF, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777};
             std::copy(std::begin(q), std::end(q), r.vqm_qid);
             r.hit_flag = 1;
             return dpp_apt_set_rss_to_vqid_data(&r, buf);
         },
         {0xFFFF1111u, 0x22223333u, 0x44445555u, 0x66667777u}},
        {"vlan filter: vlan 0 is entry bit 119, vlan 119 entry bit 0",
         [](uint32_t *buf) {
             crvx_vlan_filter_t r{};
             // Byte 0 is 0x80, whose top bit is w0.23 (0x00800000); with hit_flag w0 becomes
             // 0x80800000.
             r.vport_bitmap[0] = 0x80;
             // The low bit of byte 14 is w3.0, so the bitmap runs over bytes 0..14, 120 bits.
             r.vport_bitmap[14] = 0x01;
             r.hit_flag = 1;
             return dpp_apt_set_vlan_filter_data(&r, buf);
         },
         {0x80800000u, 0, 0, 0x00000001u}},
        {"vlan filter: bitmap byte 3 is the top byte of w1, byte 11 of w3",
         [](uint32_t *buf) {
             crvx_vlan_filter_t r{};
             // Bytes 0..2 fill w0.23..0, so byte 3 takes w1.31..24 and byte 11 takes w3.31..24.
             r.vport_bitmap[3] = 0xA5;
             r.vport_bitmap[11] = 0x5A;
             // rsv sits at w0.30..24, between hit_flag and bitmap byte 0: 0x7F << 24 = 0x7F000000.
             r.rsv = 0x7F;
             return dpp_apt_set_vlan_filter_data(&r, buf);
         },
         {0x7F000000u, 0xA5000000u, 0, 0x5A000000u}},
        {"vhca: vqm_vfid 0x7FF under valid",
         [](uint32_t *buf) {
             crvx_vhca_t r{};
             // 0xFFFF is cut to eleven bits, 0x7FF, with valid at w0.31.
             r.vqm_vfid = 0xFFFF;
             r.valid = 1;
             return dpp_apt_set_vhca_data(&r, buf);
         },
         {0x800007FFu, 0, 0, 0}},
        {"vqm_vfid_vlan: tpid and tci in w1, business tpid and switches in w0",
         [](uint32_t *buf) {
             crvx_vqm_vfid_vlan_t r{};
             // w1 is tpid << 16 | tci: 0x8100 << 16 | 0x0123 = 0x81000123.
             r.sriov_vlan_tci = 0x0123;
             r.sriov_vlan_tpid = 0x8100;
             // The business tpid 0x88A8 fills w0.15..0; hit_flag and the two switches set w0 bits
             // 31, 30 and 28 (0xD0000000).
             r.sriov_business_vlan_tpid = 0x88A8;
             r.sriov_business_vlan_strip_offload = 1;
             r.sriov_business_vlan_filter = 1;
             r.hit_flag = 1;
             return dpp_apt_set_vqm_vfid_vlan_data(&r, buf);
         },
         {0xD00088A8u, 0x81000123u, 0, 0}},
        {"network attr: only w0.31..27",
         [](uint32_t *buf) {
             crvx_network_attr_t r{};
             // rsv, all ones, packs to nothing; the three one-bit fields set give 0xC8000000, bits
             // 31, 30 and 27 of the five at w0.31..27.
             r.rsv = 0xFFFFFFFF;
             r.upf = 1;
             r.single_pipe = 1;
             r.hit_flag = 1;
             return dpp_apt_set_network_attr_data(&r, buf);
         },
         {0xC8000000u, 0, 0, 0}},
        {"traffic attr: is_passthrough and uplink_vqm_vfid 0x7FFF keep apart",
         [](uint32_t *buf) {
             crvx_vport_traffic_attr_t r{};
             r.ovs_attr.is_passthrough = 1;
             // 0x7FFF << 15 = 0x3FFF8000 fills w0.29..15; is_passthrough and hit_flag add
             // 0xC0000000, giving 0xFFFF8000.
             r.ovs_attr.uplink_vqm_vfid = 0x7FFF;
             r.hit_flag = 1;
             return dpp_apt_set_vport_traffic_attr_data(&r, buf);
         },
         {0xFFFF8000u, 0, 0, 0}},
        {"traffic attr: uplink_vqm_vfid 0x8000 does not reach is_passthrough",
         [](uint32_t *buf) {
             crvx_vport_traffic_attr_t r{};
             // 0x8000 is bit 15, one above the fifteen-bit field, so it is cut away; the all-ones
             // rsv0 and rsv1 reach nothing either, leaving all four words zero.
             r.ovs_attr.uplink_vqm_vfid = 0x8000;
             r.ovs_attr.rsv1 = 0xFFFFFFFF;
             r.ovs_attr.rsv0 = 0xFFFFFFFF;
             return dpp_apt_set_vport_traffic_attr_data(&r, buf);
         },
         {0, 0, 0, 0}},
        {"traffic attr: the upf view packs the same words",
         [](uint32_t *buf) {
             crvx_vport_traffic_attr_t r{};
             // offload_raw_lb lands where is_passthrough does (w0.30) and offload_raw_vfw 0x0481
             // where uplink_vqm_vfid does (0x0481 << 15); offload_eio_vfw and normal, all ones,
             // reach no bit, and hit_flag is left 0.
             r.upf_attr.offload_raw_lb = 1;
             r.upf_attr.offload_raw_vfw = 0x0481;
             r.upf_attr.offload_eio_vfw = 0xFFFFFFFF;
             r.upf_attr.normal = 0xFFFFFFFF;
             return dpp_apt_set_vport_traffic_attr_data(&r, buf);
         },
         {0x40000000u | (0x0481u << 15), 0, 0, 0}},
    };
    for (const DirectCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Zeroed so that every set bit comes from the packer.
        uint32_t buf[4] = {};
        ASSERT_EQ(c.pack(buf), DPP_OK);
        // The hex print shows the packed words whenever they differ from the expected ones.
        EXPECT_EQ(Words(buf, buf + 4), c.want) << std::hex << buf[0] << " " << buf[1] << " " << buf[2] << " "
                                               << buf[3];
    }
    // None of the packers may log a failure.
    EXPECT_EQ(log_count("Fail!"), 0u);
}

TEST_F(Layouts, DirectUnpackClearsWhatTheEntryDoesNotHold)
{
    {
        crvx_network_attr_t r;
        // Starting from 0xA5 bytes and an all-ones entry, the unpack must clear rsv and set each
        // of the five one-bit fields at w0.31..27 to 1.
        std::memset(&r, 0xA5, sizeof(r));
        const uint32_t buf[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        ASSERT_EQ(dpp_apt_get_network_attr_data(&r, buf), DPP_OK);
        EXPECT_EQ(r.rsv, 0u);
        // Five one-bit fields, each 1, sum to 5.
        EXPECT_EQ(r.upf + r.sdn_dyn_sriov_cni + r.three_plane_aggr + r.single_pipe + r.hit_flag, 5u);
    }
    {
        crvx_vport_traffic_attr_t r;
        std::memset(&r, 0xA5, sizeof(r));
        const uint32_t buf[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        // From all-ones words the OVS view reads is_passthrough 1 and the fifteen-bit
        // uplink_vqm_vfid 0x7FFF, while each upf_attr member checked below reads 0, neither the
        // 0xA5 fill nor ones.
        ASSERT_EQ(dpp_apt_get_vport_traffic_attr_data(&r, buf), DPP_OK);
        EXPECT_EQ(r.hit_flag, 1u);
        EXPECT_EQ(r.ovs_attr.is_passthrough, 1u);
        EXPECT_EQ(r.ovs_attr.uplink_vqm_vfid, 0x7FFFu);
        EXPECT_EQ(r.upf_attr.offload_eio_vfw, 0u);
        EXPECT_EQ(r.upf_attr.offload_eion_lb, 0u);
        EXPECT_EQ(r.upf_attr.offload_eio, 0u);
        EXPECT_EQ(r.upf_attr.offload_raw, 0u);
        EXPECT_EQ(r.upf_attr.normal, 0u);
    }
    {
        // the vport read-back the attribute get tests: hit_flag from w0.31
        crvx_sriov_vport_t r;
        std::memset(&r, 0xA5, sizeof(r));
        // The words of the first, second and fourth pack cases combined.
        const uint32_t buf[4] = {0x80000000u, 0x00002345u, 0x48000000u, 0};
        ASSERT_EQ(dpp_apt_get_vport_data(&r, buf), DPP_OK);
        crvx_sriov_vport_t want{};
        want.hit_flag = 1;
        want.mtu = 0x2345;
        want.pf_vqm_vfid = 0x480;
        // memcmp over the whole record: every byte of the 0xA5 fill is overwritten, and every
        // field but the three set comes back 0.
        EXPECT_EQ(std::memcmp(&r, &want, sizeof(r)), 0);
    }
}

TEST_F(Layouts, VxlanEntryIsEightBytesUnchanged)
{
    const uint8_t in[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    // Words 2 and 3 hold a marker, so the test sees that the set writes only the first eight
    // bytes.
    uint32_t buf[4] = {0, 0, 0xC3C3C3C3u, 0xC3C3C3C3u};
    ASSERT_EQ(dpp_apt_set_vxlan_data(in, buf), DPP_OK);
    // The eight bytes are copied as they stand, with no word swap.
    EXPECT_EQ(std::memcmp(buf, in, 8), 0);
    EXPECT_EQ(buf[2], 0xC3C3C3C3u);
    EXPECT_EQ(buf[3], 0xC3C3C3C3u);

    uint8_t out[12];
    // out is four bytes longer than the entry; the 0xEE fill in bytes 8..11 must survive the get.
    std::memset(out, 0xEE, sizeof(out));
    ASSERT_EQ(dpp_apt_get_vxlan_data(out, buf), DPP_OK);
    EXPECT_EQ(std::memcmp(out, in, 8), 0);
    for (size_t i = 8; i < sizeof(out); i++) {
        EXPECT_EQ(out[i], 0xEE) << i;
    }
}

// ---- hash tables ----------------------------------------------------------------------------

Bytes slice(const uint8_t *p, size_t from, size_t to)
{
    // Both ends are included: slice(p, 0, 8) is nine bytes.
    return Bytes(p + from, p + to + 1);
}

TEST_F(Layouts, UnicastEntryBytes)
{
    crvx_l2_fwd_t r{};
    const uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::memcpy(r.key.dmac_addr, mac, 6);
    r.entry.vqm_vfid = 0x481;
    r.entry.hit_flag = 1;
    // key[0] is 0xA0 and the rest 0; the pack writes from byte 1 on, so byte 0 keeps 0xA0.
    uint8_t key[HASH_KEY_MAX] = {0xA0};
    uint8_t rst[HASH_RST_MAX] = {};
    DPP_HASH_ENTRY e = {key, rst};
    ASSERT_EQ(dpp_apt_set_l2entry_data(&r, &e), DPP_OK);
    EXPECT_EQ(slice(key, 0, 8), (Bytes{0xA0, 0x00, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
    // Result byte 0 0x80 is hit_flag at bit 31, and 0x04 0x81 is vqm_vfid 0x481 big-endian in the
    // low bytes.
    EXPECT_EQ(slice(rst, 0, 3), (Bytes{0x80, 0x00, 0x04, 0x81}));

    // the key's rsv is big-endian in bytes 1..2
    r.key.rsv = 0x1234;
    ASSERT_EQ(dpp_apt_set_l2entry_data(&r, &e), DPP_OK);
    EXPECT_EQ(slice(key, 1, 2), (Bytes{0x12, 0x34}));

    crvx_l2_fwd_t back;
    std::memset(&back, 0xA5, sizeof(back));
    // Unpacked over 0xA5 bytes: key.rsv comes back as packed, and entry.rsv comes back 0.
    ASSERT_EQ(dpp_apt_get_l2entry_data(&back, &e), DPP_OK);
    EXPECT_EQ(back.key.rsv, 0x1234u);
    EXPECT_EQ(std::memcmp(back.key.dmac_addr, mac, 6), 0);
    EXPECT_EQ(back.entry.vqm_vfid, 0x481u);
    EXPECT_EQ(back.entry.rsv, 0u);
    EXPECT_EQ(back.entry.hit_flag, 1u);
}

TEST_F(Layouts, MulticastEntryBytes)
{
    crvx_mc_t r{};
    const uint8_t mac[6] = {0x01, 0x00, 0x5E, 0x7F, 0x00, 0x01};
    std::memcpy(r.key.mc_mac, mac, 6);
    r.key.group_id = 3;
    r.entry.mc_bitmap = 0x8000000000000001ull;
    r.entry.mc_pf_enable = 1;
    r.entry.hit_flag = 1;
    // Byte 0 keeps 0xCD; bytes 1..2 hold rsv and group_id, bytes 3..8 the MAC.
    uint8_t key[HASH_KEY_MAX] = {0xCD};
    uint8_t rst[HASH_RST_MAX] = {};
    DPP_HASH_ENTRY e = {key, rst};
    ASSERT_EQ(dpp_apt_set_mc_data(&r, &e), DPP_OK);
    EXPECT_EQ(slice(key, 0, 8), (Bytes{0xCD, 0x00, 0x03, 0x01, 0x00, 0x5E, 0x7F, 0x00, 0x01}));
    // Result byte 0 0xC0 is hit_flag (bit 31) with mc_pf_enable (bit 30); the bitmap fills bytes
    // 8..15, big-endian.
    EXPECT_EQ(slice(rst, 0, 15), (Bytes{0xC0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0x01}));

    // rsv (14 bits) sits above group_id: rsv 0x3FFF, group 0 gives FF FC; a
    // group id above 3 keeps its low two bits
    r.key.rsv = 0x3FFF;
    r.key.group_id = 0;
    ASSERT_EQ(dpp_apt_set_mc_data(&r, &e), DPP_OK);
    EXPECT_EQ(slice(key, 1, 2), (Bytes{0xFF, 0xFC}));
    r.key.rsv = 0x0001;
    r.key.group_id = 6;
    // rsv 1 and group 6 give 1 << 2 | (6 & 3) = 4 | 2 = 0x06.
    ASSERT_EQ(dpp_apt_set_mc_data(&r, &e), DPP_OK);
    EXPECT_EQ(slice(key, 1, 2), (Bytes{0x00, 0x06}));

    // rsv1 and rsv2 in result words 0 and 1
    r.entry.rsv1 = 0x3ABCDEF0;
    r.entry.rsv2 = 0x11223344;
    // rsv1 takes thirty bits at w0.29..0 under hit_flag and mc_pf_enable: 0xC0000000 | 0x3ABCDEF0
    // = 0xFABCDEF0; rsv2 is w1 as it stands.
    ASSERT_EQ(dpp_apt_set_mc_data(&r, &e), DPP_OK);
    EXPECT_EQ(slice(rst, 0, 7), (Bytes{0xFA, 0xBC, 0xDE, 0xF0, 0x11, 0x22, 0x33, 0x44}));

    crvx_mc_t back;
    std::memset(&back, 0xA5, sizeof(back));
    ASSERT_EQ(dpp_apt_get_mc_data(&back, &e), DPP_OK);
    EXPECT_EQ(back.key.rsv, 0x0001u);
    // 6 was packed, and only its low two bits, 2, come back.
    EXPECT_EQ(back.key.group_id, 2u);
    EXPECT_EQ(std::memcmp(back.key.mc_mac, mac, 6), 0);
    EXPECT_EQ(back.entry.mc_bitmap, 0x8000000000000001ull);
    EXPECT_EQ(back.entry.mc_pf_enable, 1u);
    EXPECT_EQ(back.entry.hit_flag, 1u);
    EXPECT_EQ(back.entry.rsv1, 0x3ABCDEF0u);
    EXPECT_EQ(back.entry.rsv2, 0x11223344u);
}

TEST_F(Layouts, RdmaKeyBytesOneAndTwoAreAlwaysZero)
{
    // Each rsv, from 0 to 0xFFFF, must pack to zero key bytes 1..2.
    const uint16_t rsvs[] = {0, 1, 0x8000, 0xFFFF};
    for (uint16_t rsv : rsvs) {
        SCOPED_TRACE(rsv);
        crvx_rdma_trans_t r{};
        const uint8_t mac[6] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
        std::memcpy(r.key.mac_addr, mac, 6);
        r.key.rsv = rsv;
        r.entry.rdma_vhca_id = 0x4FF;   // ten bits: 0x0FF
        uint8_t key[HASH_KEY_MAX];
        // The 0xFF fill and key[0] 0xBC show which bytes the pack leaves alone: key byte 0, key
        // byte 9 and result byte 4 keep their fill.
        std::memset(key, 0xFF, sizeof(key));
        key[0] = 0xBC;
        uint8_t rst[HASH_RST_MAX];
        std::memset(rst, 0xFF, sizeof(rst));
        DPP_HASH_ENTRY e = {key, rst};
        ASSERT_EQ(dpp_apt_set_rdma_trans_data(&r, &e), DPP_OK);
        EXPECT_EQ(slice(key, 0, 9), (Bytes{0xBC, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0xFF}));
        // 0x4FF keeps its ten bits 0x0FF: byte 2 is 0x00 because bits 9..8 are 0, byte 3 is 0xFF;
        // hit_flag and rsv 0 clear bytes 0..1.
        EXPECT_EQ(slice(rst, 0, 4), (Bytes{0x00, 0x00, 0x00, 0xFF, 0xFF}));

        // unpacking leaves the key's rsv as it was
        crvx_rdma_trans_t back;
        std::memset(&back, 0xA5, sizeof(back));
        ASSERT_EQ(dpp_apt_get_rdma_trans_data(&back, &e), DPP_OK);
        // Only the key's rsv keeps the 0xA5 fill; the result's rsv and hit_flag come back 0.
        EXPECT_EQ(back.key.rsv, 0xA5A5u);
        EXPECT_EQ(std::memcmp(back.key.mac_addr, mac, 6), 0);
        EXPECT_EQ(back.entry.rdma_vhca_id, 0xFFu);
        EXPECT_EQ(back.entry.rsv, 0u);
        EXPECT_EQ(back.entry.hit_flag, 0u);
    }
}

// ---- ACL ----------------------------------------------------------------------------------------

crvx_ipsec_enc_t ipv4_rule()
{
    crvx_ipsec_enc_t r{};
    // index becomes the ACL entry's pri when packed.
    r.index = 77;
    const uint8_t sip[4] = {192, 168, 1, 2};
    const uint8_t dip[4] = {10, 0, 0, 1};
    std::memcpy(r.key.sip, sip, 4);
    std::memcpy(r.key.dip, dip, 4);
    // The record was zeroed, so every mask byte is 0 already.
    std::memset(r.mask.sip, 0, 4);
    std::memset(r.mask.dip, 0, 4);
    r.entry.sa_id = 0x01020304;
    return r;
}

TEST_F(Layouts, IpsecRuleBytes)
{
    crvx_ipsec_enc_t r = ipv4_rule();
    r.key.rsv1 = 0xA1A2A3A4;
    r.key.rsv2 = 0xB1B2B3B4;
    r.entry.hit_flag = 1;
    r.entry.rsv = 0x7FFFFFFF;
    uint8_t key[80], mask[80], as[16];
    std::memset(key, 0xEE, sizeof(key));
    std::memset(mask, 0xEE, sizeof(mask));
    std::memset(as, 0xEE, sizeof(as));
    DPP_ACL_ENTRY_EX_T e{};
    e.key_data = key;
    e.key_mask = mask;
    e.p_as_rslt = as;
    // The key is 40 bytes: rsv1 in bytes 0..3, rsv2 in 4..7, sip in 8..23 and dip in 24..39, each
    // big-endian.
    ASSERT_EQ(dpp_apt_set_ipsec_enc_data(&r, &e), DPP_OK);
    EXPECT_EQ(e.pri, 77u);

    Bytes want_key = {0xA1, 0xA2, 0xA3, 0xA4, 0xB1, 0xB2, 0xB3, 0xB4, 192, 168, 1, 2};
    want_key.resize(24, 0);
    want_key.insert(want_key.end(), {10, 0, 0, 1});
    want_key.resize(40, 0);
    EXPECT_EQ(slice(key, 0, 39), want_key);
    // an IPv4 rule compares its four address bytes; the other twelve are 0 in key and mask
    EXPECT_EQ(slice(mask, 0, 39), Bytes(40, 0));
    // hit_flag 1 with rsv 0x7FFFFFFF fills bytes 0..3 with ones, so rsv takes bits 30..0 below
    // hit_flag; sa_id is bytes 4..7.
    EXPECT_EQ(slice(as, 0, 7), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04}));
    // Only the first 40 key and mask bytes and 8 result bytes are written; the rest keep 0xEE.
    EXPECT_EQ(slice(key, 40, 79), Bytes(40, 0xEE));
    EXPECT_EQ(slice(mask, 40, 79), Bytes(40, 0xEE));
    EXPECT_EQ(slice(as, 8, 15), Bytes(8, 0xEE));

    crvx_ipsec_enc_t back;
    std::memset(&back, 0xA5, sizeof(back));
    // Key, mask and entry must each come back byte for byte as packed, rsv fields included.
    ASSERT_EQ(dpp_apt_get_ipsec_enc_data(&back, &e), DPP_OK);
    EXPECT_EQ(back.index, 77u);
    EXPECT_EQ(std::memcmp(&back.key, &r.key, sizeof(r.key)), 0);
    EXPECT_EQ(std::memcmp(&back.mask, &r.mask, sizeof(r.mask)), 0);
    EXPECT_EQ(std::memcmp(&back.entry, &r.entry, sizeof(r.entry)), 0);
}

// The rule's delete: an all-zero key, a mask of forty 0xFF bytes, a zero result.
TEST_F(Layouts, IpsecDeleteRuleBytes)
{
    crvx_ipsec_enc_t r{};
    r.index = 5;
    // Key and entry stay zero from r{}; only the mask becomes all ones.
    std::memset(&r.mask, 0xFF, sizeof(r.mask));
    uint8_t key[80] = {}, mask[80] = {}, as[16] = {};
    DPP_ACL_ENTRY_EX_T e{};
    e.key_data = key;
    e.key_mask = mask;
    e.p_as_rslt = as;
    ASSERT_EQ(dpp_apt_set_ipsec_enc_data(&r, &e), DPP_OK);
    EXPECT_EQ(e.pri, 5u);
    EXPECT_EQ(slice(key, 0, 39), Bytes(40, 0));
    EXPECT_EQ(slice(mask, 0, 39), Bytes(40, 0xFF));
    EXPECT_EQ(slice(as, 0, 7), Bytes(8, 0));
}

// A buffer the entry does not supply is skipped, packing and unpacking.
TEST_F(Layouts, IpsecSkipsTheBuffersTheEntryLeavesOut)
{
    struct Case {
        const char *what;
        bool key, mask, as;
    };
    const Case cases[] = {
        {"none", false, false, false}, {"key only", true, false, false}, {"mask only", false, true, false},
        {"result only", false, false, true}, {"key and result", true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        crvx_ipsec_enc_t r = ipv4_rule();
        // 0x0F in each dip mask byte shows whether the mask buffer was written (mask[24]) and read
        // back.
        std::memset(r.mask.dip, 0x0F, sizeof(r.mask.dip));
        uint8_t key[80] = {}, mask[80] = {}, as[16] = {};
        DPP_ACL_ENTRY_EX_T e{};
        // A null pointer in the entry means that buffer is neither written nor read; the call
        // still returns DPP_OK.
        e.key_data = c.key ? key : nullptr;
        e.key_mask = c.mask ? mask : nullptr;
        e.p_as_rslt = c.as ? as : nullptr;
        ASSERT_EQ(dpp_apt_set_ipsec_enc_data(&r, &e), DPP_OK);
        EXPECT_EQ(e.pri, 77u);
        // key[8] is sip's first byte, mask[24] dip's first mask byte, and as[7] sa_id's low byte.
        EXPECT_EQ(key[8] == 192, c.key);
        EXPECT_EQ(mask[24] == 0x0F, c.mask);
        EXPECT_EQ(as[7] == 0x04, c.as);

        crvx_ipsec_enc_t back;
        std::memset(&back, 0xA5, sizeof(back));
        ASSERT_EQ(dpp_apt_get_ipsec_enc_data(&back, &e), DPP_OK);
        // pri carries the index back whichever buffers are missing.
        EXPECT_EQ(back.index, 77u);
        EXPECT_EQ(back.key.sip[0] == 192, c.key);
        // A missing buffer leaves that part of the record at its 0xA5 fill.
        EXPECT_EQ(back.key.rsv1 == 0xA5A5A5A5u, !c.key);
        EXPECT_EQ(back.mask.dip[0] == 0x0F, c.mask);
        EXPECT_EQ(back.mask.rsv2 == 0xA5A5A5A5u, !c.mask);
        EXPECT_EQ(back.entry.sa_id == 0x01020304u, c.as);
        EXPECT_EQ(back.entry.hit_flag == 0xA5A5A5A5u, !c.as);
    }
    EXPECT_EQ(log_count("Fail!"), 0u);
}

// ---- null pointers ----------------------------------------------------------------------------

TEST_F(Layouts, NullPointersAreRefused)
{
    // A zeroed 256-byte area passed as every kind of record.
    uint8_t rec[256] = {};
    uint32_t buf[4] = {};
    uint8_t key[HASH_KEY_MAX] = {}, rst[HASH_RST_MAX] = {};
    // Hash entries with both buffers, with no key, or with no result.
    DPP_HASH_ENTRY ok = {key, rst}, no_key = {nullptr, rst}, no_rst = {key, nullptr};
    DPP_ACL_ENTRY_EX_T acl{};

    struct Case {
        const char *fn;
        std::function<DPP_STATUS()> call;
        DPP_STATUS rc;
    };
    // On a null pointer the vxlan calls return 1 and every other call 0x1201.
    const Case cases[] = {
        {"dpp_apt_set_vxlan_data", [&] { return dpp_apt_set_vxlan_data(nullptr, buf); }, 1},
        {"dpp_apt_set_vxlan_data", [&] { return dpp_apt_set_vxlan_data(rec, nullptr); }, 1},
        {"dpp_apt_get_vxlan_data", [&] { return dpp_apt_get_vxlan_data(nullptr, buf); }, 1},
        {"dpp_apt_get_vxlan_data", [&] { return dpp_apt_get_vxlan_data(rec, nullptr); }, 1},
        {"dpp_apt_set_vport_data", [&] { return dpp_apt_set_vport_data(nullptr, buf); }, 0x1201},
        {"dpp_apt_set_vport_data", [&] { return dpp_apt_set_vport_data(rec, nullptr); }, 0x1201},
        {"dpp_apt_get_vport_data", [&] { return dpp_apt_get_vport_data(nullptr, buf); }, 0x1201},
        {"dpp_apt_get_lag_data", [&] { return dpp_apt_get_lag_data(rec, nullptr); }, 0x1201},
        {"dpp_apt_set_vhca_data", [&] { return dpp_apt_set_vhca_data(nullptr, buf); }, 0x1201},
        {"dpp_apt_get_vlan_filter_data", [&] { return dpp_apt_get_vlan_filter_data(nullptr, buf); }, 0x1201},
        {"dpp_apt_set_l2entry_data", [&] { return dpp_apt_set_l2entry_data(nullptr, &ok); }, 0x1201},
        {"dpp_apt_set_l2entry_data", [&] { return dpp_apt_set_l2entry_data(rec, nullptr); }, 0x1201},
        {"dpp_apt_set_l2entry_data", [&] { return dpp_apt_set_l2entry_data(rec, &no_key); }, 0x1201},
        {"dpp_apt_set_l2entry_data", [&] { return dpp_apt_set_l2entry_data(rec, &no_rst); }, 0x1201},
        {"dpp_apt_get_l2entry_data", [&] { return dpp_apt_get_l2entry_data(nullptr, &ok); }, 0x1201},
        {"dpp_apt_get_l2entry_data", [&] { return dpp_apt_get_l2entry_data(rec, &no_rst); }, 0x1201},
        // unpacking reads the key too
        {"dpp_apt_get_l2entry_data", [&] { return dpp_apt_get_l2entry_data(rec, &no_key); }, 0x1201},
        {"dpp_apt_set_mc_data", [&] { return dpp_apt_set_mc_data(rec, &no_key); }, 0x1201},
        {"dpp_apt_get_mc_data", [&] { return dpp_apt_get_mc_data(rec, &no_key); }, 0x1201},
        {"dpp_apt_get_mc_data", [&] { return dpp_apt_get_mc_data(rec, nullptr); }, 0x1201},
        {"dpp_apt_set_rdma_trans_data", [&] { return dpp_apt_set_rdma_trans_data(rec, &no_rst); }, 0x1201},
        {"dpp_apt_get_rdma_trans_data", [&] { return dpp_apt_get_rdma_trans_data(rec, &no_key); }, 0x1201},
        {"dpp_apt_set_ipsec_enc_data", [&] { return dpp_apt_set_ipsec_enc_data(nullptr, &acl); }, 0x1201},
        {"dpp_apt_set_ipsec_enc_data", [&] { return dpp_apt_set_ipsec_enc_data(rec, nullptr); }, 0x1201},
        {"dpp_apt_get_ipsec_enc_data", [&] { return dpp_apt_get_ipsec_enc_data(nullptr, &acl); }, 0x1201},
        {"dpp_apt_get_ipsec_enc_data", [&] { return dpp_apt_get_ipsec_enc_data(rec, nullptr); }, 0x1201},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fn);
        // Cleared per case so the log holds only this call's text.
        vxp_user_log_clear();
        // Refilled with 0x77 so a write by any case shows in the checks after it.
        std::memset(key, 0x77, sizeof(key));
        std::memset(rst, 0x77, sizeof(rst));
        EXPECT_EQ(c.call(), c.rc);
        EXPECT_EQ(np_test::log_texts().size(), 1u);
        // The single log text carries both the message naming the function and the source location
        // after it.
        EXPECT_EQ(log_count(std::string("[Error:POINT NULL] ! FUNCTION : ") + c.fn + "!\n"), 1u);
        EXPECT_EQ(log_count("\n VEXA module/driver/source/dpp_drv_"), 1u);
        // nothing written
        EXPECT_EQ(Bytes(key, key + sizeof(key)), Bytes(sizeof(key), 0x77));
        EXPECT_EQ(Bytes(rst, rst + sizeof(rst)), Bytes(sizeof(rst), 0x77));
    }
    // No case writes buf either.
    EXPECT_EQ(Words(buf, buf + 4), Words(4, 0));
}

} // namespace
} // namespace layouts_test
