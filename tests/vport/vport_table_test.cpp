// The vport attribute table through the exported calls: what each setter
// puts into the emulated eRAM row of the function (bit positions written
// down from the entry layout in vport_test_util.h), what the getters read
// back, create and delete, and the function index of PFs and VFs at the
// edges of the table.
#include "vport_test_util.h"

#include <functional>

namespace {

using namespace vport_test;

// One slot with two registered PFs: pf_info(0) is vport 0x0000 with function index 1152 (0x480),
// and pf_info(1) is vport 0x0100 with 1153 (0x481), as the logged indices below show.
class VportTable : public VportBed {
protected:
    VportTable() : VportBed(1, 2) {}

    // The row of a freshly created PF entry: hit flag, PF's own index.
    std::vector<uint8_t> created_row(uint16_t vport) const
    {
        std::vector<uint8_t> row(16, 0);
        set_row_bits(row, 127, 127, 1);
        // The is_vf bit follows bit 11 (0x800) of the vport id, so it is 0 for a PF.
        set_row_bits(row, 108, 108, (vport & 0x800) != 0 ? 1 : 0);
        uint32_t epid = (vport >> 12) & 7, func = (vport >> 8) & 7;
        // The parent index is built from the endpoint (bits 14..12) and the function (bits 10..8).
        // For vport 0x0100, epid is 0 and func is 1, which gives 0x481 = 1153, the index in the
        // create logs below.
        set_row_bits(row, 62, 52, 0x480 + epid * 8 + func);
        return row;
    }
};

TEST_F(VportTable, CreateWritesAFreshEntry)
{
    DPP_PF_INFO_T pf = pf_info(1);
    // something in the row first: create starts from zero
    std::vector<uint8_t> junk(16, 0xA5);
    // PF 1's row (0x481) is filled with 0xA5 bytes, so the row comparison fails unless create
    // rewrites all 128 bits instead of merging into them.
    ASSERT_TRUE(bed().set_eram_row(0, kVportBaseRow + 0x481, junk));
    fresh();
    ASSERT_EQ(dpp_vport_create(&pf), DPP_OK);
    EXPECT_EQ(vport_row(pf), created_row(pf.vport));
    EXPECT_EQ(log_exact("[dpp_vport_create] slot: 0 vport: 0x0100 start.\n"), 1u);
    // Create goes through dpp_vport_create_by_vqm_vfid with index 1153. It then sets is_vf (id 26)
    // to 0 and pf_vqm_vfid (id 8) to 1153 through dpp_vport_attr_set, and each message must appear
    // exactly once.
    EXPECT_EQ(log_exact("[dpp_vport_create_by_vqm_vfid] slot: 0 vport: 0x0100 sdt_no: 1 index: 1153 success.\n"), 1u);
    EXPECT_EQ(log_exact("[dpp_vport_attr_set] slot: 0 vport: 0x0100 sdt_no: 1 index: 1153 attr: is_vf(26) value: 0 "
                        "start.\n"),
              1u);
    EXPECT_EQ(log_exact("[dpp_vport_attr_set] slot: 0 vport: 0x0100 sdt_no: 1 index: 1153 attr: pf_vqm_vfid(8) "
                        "value: 1153 success.\n"),
              1u);
    EXPECT_EQ(log_exact("[dpp_vport_create] slot: 0 vport: 0x0100 success.\n"), 1u);

    crvx_sriov_vport_t e{};
    // dpp_vport_attr_get decodes the same row: hit flag 1, pf_vqm_vfid 0x481, and the other
    // fields, such as rss_enable, still 0.
    ASSERT_EQ(dpp_vport_attr_get(&pf, &e), DPP_OK);
    EXPECT_EQ(e.hit_flag, 1u);
    EXPECT_EQ(e.is_vf, 0u);
    EXPECT_EQ(e.pf_vqm_vfid, 0x481u);
    EXPECT_EQ(e.rss_enable, 0u);
}

// Every attribute through the generic setter, all ones: exactly its own
// bits change, masked to its width; hit flag set.
TEST_F(VportTable, AttrSetPutsEachAttributeIntoItsOwnBits)
{
    DPP_PF_INFO_T pf = pf_info(0);
    for (const AttrBits &a : vport_attr_bits()) {
        SCOPED_TRACE(a.name);
        // Recreating the entry before each attribute resets the row to its created state, so the
        // all-ones values of earlier attributes never pile up in the expected row.
        ASSERT_EQ(dpp_vport_create(&pf), DPP_OK);
        ASSERT_EQ(dpp_vport_attr_set(&pf, a.id, 0xFFFFFFFFu), DPP_OK);
        std::vector<uint8_t> want = created_row(pf.vport);
        // All ones is cut to the field width: mtu (bits 79..64) holds 0xFFFF and lag_id (50..48)
        // holds 7. pf_vqm_vfid goes from 0x480 to 0x7FF, and is_vf turns to 1.
        set_row_bits(want, a.hi, a.lo, a.mask());
        EXPECT_EQ(vport_row(pf), want);
        // Each attribute except the hit flag (id 44) is written back to 0 and must clear only its
        // own bits, so the expected hit flag stays 1.
        if (a.id != 44) {
            ASSERT_EQ(dpp_vport_attr_set(&pf, a.id, 0), DPP_OK);
            set_row_bits(want, a.hi, a.lo, 0);
            EXPECT_EQ(vport_row(pf), want) << "and back to 0";
        }
    }
}

TEST_F(VportTable, OneAttributeSettersAndGetters)
{
    DPP_PF_INFO_T pf = pf_info(0);
    using Set = std::function<DPP_STATUS(DPP_PF_INFO_T *, uint32_t)>;
    using Get = std::function<DPP_STATUS(DPP_PF_INFO_T *, uint32_t *)>;
    // Each case is one setter call: value is what is passed, stored is what the field holds
    // afterwards, and attr names the bit range that is checked in the row.
    struct Case {
        const char *desc;
        Set set;
        uint32_t value;
        uint32_t attr;
        uint32_t stored;   // field value in the row
        Get get;           // null: no getter
    };
    // Cuts a value to 8 bits for the setters that take one byte; the row then keeps only the
    // field's width of that byte.
    auto u8 = [](uint32_t v) { return static_cast<uint8_t>(v); };
    // Worked stores: rx flow hash 0x1A5 keeps 0xA5 in 8 bits, and hash funcs 0x1B keeps 0xB in 4
    // bits. Ingress meter mode 0xFF and RSS enable 2 keep bit 0, giving 1 and 0. Virtio version 7
    // keeps 3 in two bits, and hash search index 0xD keeps 5 in three bits.
    const Case cases[] = {
        {"rx flow hash, 8 bits", [](DPP_PF_INFO_T *p, uint32_t v) { return dpp_vport_rx_flow_hash_set(p, v); }, 0x1A5,
         3, 0xA5, dpp_vport_rx_flow_hash_get},
        {"hash funcs, 4 bits", [&](DPP_PF_INFO_T *p, uint32_t v) { return dpp_vport_hash_funcs_set(p, u8(v)); }, 0x1B,
         4, 0xB, nullptr},
        {"egress meter enable", [&](DPP_PF_INFO_T *p, uint32_t v) { return dpp_vport_egress_meter_en_set(p, u8(v)); },
         3, 14, 1, dpp_vport_egress_meter_en_get},
        {"ingress meter enable",
         [&](DPP_PF_INFO_T *p, uint32_t v) { return dpp_vport_ingress_meter_en_set(p, u8(v)); }, 1, 15, 1,
         dpp_vport_ingress_meter_en_get},
        {"egress meter mode", [&](DPP_PF_INFO_T *p, uint32_t v) { return dpp_vport_egress_meter_mode_set(p, u8(v)); },
         1, 16, 1, dpp_vport_egress_meter_mode_get},
        {"ingress meter mode",
         [&](DPP_PF_INFO_T *p, uint32_t v) { return dpp_vport_ingress_meter_mode_set(p, u8(v)); }, 0xFF, 17, 1,
         dpp_vport_ingress_meter_mode_get},
        {"virtio version 7 stores 3",
         [&](DPP_PF_INFO_T *p, uint32_t v) { return dpp_vport_virtio_version_set(p, u8(v)); }, 7, 27, 3, nullptr},
        {"virtio enable", [&](DPP_PF_INFO_T *p, uint32_t v) { return dpp_vport_virtio_en_set(p, u8(v)); }, 1, 28, 1,
         nullptr},
        {"promiscuous", [&](DPP_PF_INFO_T *p, uint32_t v) { return dpp_vport_promisc_en_set(p, u8(v)); }, 1, 39, 1,
         nullptr},
        {"VLAN offload", [&](DPP_PF_INFO_T *p, uint32_t v) { return dpp_vport_vlan_offload_en_set(p, u8(v)); }, 1, 40,
         1, nullptr},
        {"business VLAN offload",
         [&](DPP_PF_INFO_T *p, uint32_t v) { return dpp_vport_business_vlan_offload_en_set(p, u8(v)); }, 1, 41, 1,
         nullptr},
        {"RSS enable", [&](DPP_PF_INFO_T *p, uint32_t v) { return dpp_vport_rss_en_set(p, u8(v)); }, 2, 42, 0,
         nullptr},
        {"hash search index through attr_set",
         [](DPP_PF_INFO_T *p, uint32_t v) { return dpp_vport_attr_set(p, 12, v); }, 0xD, 12, 5,
         dpp_vport_hash_index_get},
    };
    // The entry is created once for all cases, and want keeps each case's field. Every row check
    // therefore also proves that the earlier settings survived the later read-modify-writes.
    ASSERT_EQ(dpp_vport_create(&pf), DPP_OK);
    std::vector<uint8_t> want = created_row(pf.vport);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        ASSERT_EQ(c.set(&pf, c.value), DPP_OK);
        const AttrBits &a = attr_bits(c.attr);
        set_row_bits(want, a.hi, a.lo, c.stored);
        EXPECT_EQ(vport_row(pf), want) << "only this attribute changed, earlier ones kept";
        if (c.get) {
            // The sentinel equals no stored value, so a getter that returns OK without writing its
            // output is caught.
            uint32_t got = 0xDEAD;
            ASSERT_EQ(c.get(&pf, &got), DPP_OK);
            EXPECT_EQ(got, c.stored);
        }
    }
    uint32_t v = 0;
    // At notice level, the hash index getter's message must come out through the notice trace; 5
    // is what the last case stored.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_NOTICE);
    fresh();
    ASSERT_EQ(dpp_vport_hash_index_get(&pf, &v), DPP_OK);
    EXPECT_TRUE(logged_by("[dpp_vport_hash_index_get] slot: 0 vport: 0x0000 hash_search_index: 5 success.",
                          "VEXA_COMM_TRACE_NOTICE"));
    ASSERT_EQ(dpp_vport_rx_flow_hash_get(&pf, &v), DPP_OK);
    EXPECT_EQ(log_exact("[dpp_vport_rx_flow_hash_get] slot: 0 vport: 0x0000 start.\n"), 1u);
    // Factor 165 is 0xA5, left in the row by the first case.
    EXPECT_EQ(log_exact("[dpp_vport_rx_flow_hash_get] slot: 0 vport: 0x0000 factor: 165 success.\n"), 1u);
    ASSERT_EQ(dpp_vport_egress_meter_en_get(&pf, &v), DPP_OK);
    EXPECT_EQ(log_exact("[dpp_vport_egress_meter_en_get] slot: 0 vport: 0x0000 egress_meter_enable_status: 1 "
                        "success.\n"),
              1u);
    // A null pointer in either argument is refused with DPP_NP_RC_POINT_NULL, for getters and
    // setters alike.
    EXPECT_EQ(dpp_vport_egress_meter_en_get(&pf, nullptr), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_vport_egress_meter_en_get(nullptr, &v), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_vport_rss_en_set(nullptr, 1), DPP_NP_RC_POINT_NULL);
}

TEST_F(VportTable, AnAttributeIdBeyond44IsRefusedWithoutTouchingTheNp)
{
    DPP_PF_INFO_T pf = pf_info(0);
    ASSERT_EQ(dpp_vport_create(&pf), DPP_OK);
    auto row = vport_row(pf);
    // This is slot 0's kick count before the refused calls. An equal count afterwards shows the
    // refusal came before any job reached the adapter.
    size_t jobs = kicks(0);
    fresh();
    EXPECT_EQ(dpp_vport_attr_set(&pf, 45, 1), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_vport_attr_set(&pf, 0xFFFFFFFFu, 1), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(kicks(0), jobs);
    EXPECT_EQ(vport_row(pf), row);
    // The range check reports the id in hex: 45 is 0x2d, against the allowed 0x0..0x2c, that is
    // 0..44, the ids of vport_attr_bits.
    EXPECT_TRUE(np_log_contains("[Error:VALUE[0x2d] INVALID] [min=0x0,max=0x2c]"));
    EXPECT_EQ(dpp_vport_attr_set(nullptr, 1, 1), DPP_NP_RC_POINT_NULL);
}

TEST_F(VportTable, DeleteClearsTheEntryAndTheGettersFail)
{
    DPP_PF_INFO_T pf = pf_info(0);
    ASSERT_EQ(dpp_vport_create(&pf), DPP_OK);
    // A nonzero hash search index is set so that the delete has more than the created state to
    // clear.
    ASSERT_EQ(dpp_vport_attr_set(&pf, 12, 3), DPP_OK);
    fresh();
    ASSERT_EQ(dpp_vport_delete(&pf), DPP_OK);
    EXPECT_EQ(log_exact("[dpp_vport_delete] slot: 0 vport: 0x0000 sdt_no: 1 index: 1152 start.\n"), 1u);
    EXPECT_EQ(log_exact("[dpp_vport_delete] slot: 0 vport: 0x0000 sdt_no: 1 index: 1152 success.\n"), 1u);
    // Delete zeroes all 16 bytes, including the hit flag.
    EXPECT_EQ(vport_row(pf), std::vector<uint8_t>(16, 0));

    uint32_t v = 0xAB;
    // With the entry gone, the getter fails with DPP_NP_RC_VALUE_INVALID, and its error log
    // reports a value of 0 where 1 is required.
    EXPECT_EQ(dpp_vport_hash_index_get(&pf, &v), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(v, 0xABu) << "a failed getter leaves the caller's value";
    EXPECT_TRUE(np_log_contains("[Error:VALUE[0x0] INVALID] [equal=0x1]"));
    crvx_sriov_vport_t e{};
    // 99 marks the field: attr_get fails but still copies the all-zero row it read into the
    // output.
    e.mtu = 99;
    EXPECT_EQ(dpp_vport_attr_get(&pf, &e), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(e.mtu, 0u) << "the output holds the zero entry read";

    // setting one attribute of an absent entry creates it with that attribute alone
    ASSERT_EQ(dpp_vport_attr_set(&pf, 10, 1500), DPP_OK);
    std::vector<uint8_t> want(16, 0);
    set_row_bits(want, 79, 64, 1500);
    set_row_bits(want, 127, 127, 1);
    EXPECT_EQ(vport_row(pf), want);
    // The entry made this way passes the getter's check, and its hash search index reads 0.
    ASSERT_EQ(dpp_vport_hash_index_get(&pf, &v), DPP_OK);
    EXPECT_EQ(v, 0u);
}

// The function index of PFs and VFs, and the entries at the table's edges.
TEST_F(VportTable, FunctionIndicesAndTheTableDepth)
{
    // PF 1/3 and a VF of it: the VF's parent must be registered
    Pf &pf13 = add_pf(0, 1, 3);
    ASSERT_TRUE(pf13.registered);
    struct Case {
        const char *desc;
        uint16_t vport;
        uint32_t vqm_vfid;
        uint32_t pf_vqm_vfid;
        uint32_t is_vf;
    };
    // A PF takes 0x480 + epid*8 + func, so 0x1300 gives 0x480 + 8 + 3 = 0x48B. A VF (bit 11 set)
    // takes epid*256 + vf, so 0x1B05 gives 0x105 and keeps 0x48B as its parent. Bit 15 is masked
    // off, so 0x9B05 maps exactly as 0x1B05.
    const Case cases[] = {
        {"PF 0 of endpoint 0", 0x0000, 0x480, 0x480, 0},
        {"PF 3 of endpoint 1", 0x1300, 0x48B, 0x48B, 0},
        {"VF 5 of PF 1/3", 0x1B05, 0x105, 0x48B, 1},
        {"VF 255 of PF 0/1", 0x09FF, 0x0FF, 0x481, 1},
        {"VF 0 of PF 0/0", 0x0800, 0x000, 0x480, 1},
        {"bit 15 takes no part", 0x9B05, 0x105, 0x48B, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        EXPECT_EQ(dpp_vport_vqm_vfid(c.vport), c.vqm_vfid);
        EXPECT_EQ(dpp_vport_pf_vqm_vfid(c.vport), c.pf_vqm_vfid);
        DPP_PF_INFO_T pf{0, c.vport};
        ASSERT_EQ(dpp_vport_create(&pf), DPP_OK);
        // The row is read at the expected index itself, so an entry written anywhere else leaves
        // the hit flag 0 here.
        auto row = vport_row_at(0, c.vqm_vfid);
        EXPECT_EQ(row_bits(row, 127, 127), 1u);
        EXPECT_EQ(row_bits(row, 108, 108), c.is_vf);
        EXPECT_EQ(row_bits(row, 62, 52), c.pf_vqm_vfid);
        crvx_sriov_vport_t e{};
        ASSERT_EQ(dpp_vport_attr_get(&pf, &e), DPP_OK);
        EXPECT_EQ(e.pf_vqm_vfid, c.pf_vqm_vfid);
        ASSERT_EQ(dpp_vport_delete(&pf), DPP_OK);
    }

    // the last entry of the table, then the first index past it
    DPP_PF_INFO_T pf = pf_info(0);
    // Index 1279 is the last row of the 1280-entry table, and dpp_vport_create_by_vqm_vfid accepts
    // it directly.
    ASSERT_EQ(dpp_vport_create_by_vqm_vfid(&pf, kVportDepth - 1), DPP_OK);
    EXPECT_EQ(row_bits(bed().eram_row(0, kVportBaseRow + kVportDepth - 1), 127, 127), 1u);
    size_t jobs = kicks(0);
    // Every index from 1280 up must be refused before any job is kicked, including 0x7FF, the top
    // of the 11-bit pf_vqm_vfid field.
    for (uint32_t beyond : {kVportDepth, kVportDepth + 1, 0x7FFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(beyond);
        EXPECT_EQ(dpp_vport_create_by_vqm_vfid(&pf, beyond), DPP_NP_RC_VALUE_INVALID);
    }
    EXPECT_EQ(kicks(0), jobs) << "nothing written";
    // The row just past the table stays zero.
    EXPECT_EQ(bed().eram_row(0, kVportBaseRow + kVportDepth), std::vector<uint8_t>(16, 0));

    // a VF whose parent never registered has no channel
    DPP_PF_INFO_T orphan{0, 0x2805};
    // Vport 0x2805 is VF 5 under endpoint 2, function 0, a PF this bed never registered, so create
    // fails with DPP_NP_RC_POINT_NULL.
    EXPECT_EQ(dpp_vport_create(&orphan), DPP_NP_RC_POINT_NULL);
}

TEST(VportIndexMapping, VqmVfidBackToVport)
{
    struct Case {
        const char *desc;
        uint16_t pf_vport;
        uint32_t vqm_vfid;
        uint16_t vport;
    };
    // Below 0x480, the index splits into endpoint index/256 and VF index%256, with bit 11 set and
    // the function taken from pf_vport. For example, 0x47F from 0x0700 gives endpoint 4, VF 0x7F
    // and function 7, so 0x4F7F. From 0x480 up, pf_vport comes back unchanged.
    const Case cases[] = {
        {"VF 5 of PF 1/3", 0x1300, 0x105, 0x1B05},
        {"PF range: the PF itself", 0x1300, 0x480, 0x1300},
        {"top of the PF range", 0x1300, 0x4BF, 0x1300},
        {"index above the PF range", 0x1300, 0x7FF, 0x1300},
        {"VF 0 of endpoint 1", 0x1300, 0x100, 0x1B00},
        {"VF 255 of endpoint 1", 0x1300, 0x1FF, 0x1BFF},
        // another endpoint's VF keeps its own endpoint (no wrap-around)
        {"endpoint 0's VF 5 from a PF of endpoint 1", 0x1300, 0x005, 0x0B05},
        {"endpoint 4's VF 127 from PF 0/0", 0x0000, 0x47F, 0x487F},
        {"last index below the PF range", 0x0700, 0x47F, 0x4F7F},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // 0xFFFF is none of the expected vports, so an output the call never writes fails the
        // check.
        uint16_t v = 0xFFFF;
        ASSERT_EQ(dpp_vport_get_by_vqm_vfid(c.pf_vport, c.vqm_vfid, &v), DPP_OK);
        EXPECT_EQ(v, c.vport) << std::hex << v;
        // Only VF indices round-trip. Indices from 0x480 up all map to pf_vport, whose own index
        // is 0x48B here, not 0x4BF or 0x7FF.
        if (c.vqm_vfid < 0x480) {
            EXPECT_EQ(dpp_vport_vqm_vfid(v), c.vqm_vfid) << "the mapping is the inverse of the index";
        }
    }
    EXPECT_EQ(dpp_vport_get_by_vqm_vfid(0, 0, nullptr), DPP_NP_RC_POINT_NULL);
}

TEST(VportIndexMapping, MemberWordToVports)
{
    uint16_t v[64] = {};
    uint32_t n = 0;
    // Bit b of word w names VF w*64 + 63 - b, listed from bit 0 up. With word 1, bit 0 gives VF
    // 127 (0x097F) and bit 63 gives VF 64 (0x0940). The function bits of the vport are kept, and
    // bit 11 is set.
    ASSERT_EQ(dpp_vport_get_by_mc_bitmap(0x0100, 1, 0x8000000000000001ull, v, &n), DPP_OK);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(v[0], 0x097F);
    EXPECT_EQ(v[1], 0x0940);

    // Starting from a VF vport, the endpoint and function bits are kept and only the low byte is
    // replaced; word 3 covers VFs 192..255.
    ASSERT_EQ(dpp_vport_get_by_mc_bitmap(0x1B05, 3, ~0ull, v, &n), DPP_OK);
    ASSERT_EQ(n, 64u);
    EXPECT_EQ(v[0], 0x1BFF) << "bit 0 is VF 255";
    EXPECT_EQ(v[63], 0x1BC0) << "bit 63 is VF 192";
    // An empty word yields a count of 0.
    ASSERT_EQ(dpp_vport_get_by_mc_bitmap(0x0000, 0, 0, v, &n), DPP_OK);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(dpp_vport_get_by_mc_bitmap(0, 0, 1, nullptr, &n), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_vport_get_by_mc_bitmap(0, 0, 1, v, nullptr), DPP_NP_RC_POINT_NULL);
}

TEST(VportIndexMapping, ChannelOfAVportIsItsPf)
{
    struct Case {
        uint16_t vport;
        uint32_t channel;
    };
    // The channel is epid*8 + func, so 0x1300 and its VF 0x1B05 both give 11, and 0x7700 gives 63.
    // Bit 15 and the VF bits take no part, so 0xFFFF also gives 63.
    const Case cases[] = {{0x0000, 0}, {0x1300, 11}, {0x1B05, 11}, {0x0805, 0}, {0x7700, 63}, {0xFFFF, 63}};
    for (const Case &c : cases) {
        EXPECT_EQ(dpp_vport_channel_id(c.vport), c.channel) << std::hex << c.vport;
    }
}

TEST_F(VportTable, AManagerHasALockPerTableAndTheImages)
{
    // vf 0x0903 is VF 3 under endpoint 0, function 1, the function of pf (vport 0x0100).
    DPP_PF_INFO_T pf = pf_info(1), vf{0, 0x0903};
    VEXA_MUTEX_T *lock = nullptr;
    ASSERT_EQ(dpp_vport_table_lock(&vf, 255, &lock), DPP_OK) << "a VF locks its PF's table";
    // The lock taken through the VF is manager entry [0][1]'s, and the unlock goes through pf, so
    // one mutex serves both.
    EXPECT_EQ(lock, g_vport_mgr[0][1].table_lock[255]);
    ASSERT_EQ(dpp_vport_table_unlock(&pf, 255), DPP_OK);
    // Table index 256 is refused while 255 is accepted.
    EXPECT_EQ(dpp_vport_table_lock(&pf, 256, &lock), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(lock, g_vport_mgr[0][1].table_lock[255]) << "a refused lock leaves the output alone";
    EXPECT_EQ(dpp_vport_table_lock(&pf, 0, nullptr), DPP_NP_RC_POINT_NULL);
    DPP_PF_INFO_T bad_slot{64, 0};
    EXPECT_EQ(dpp_vport_table_lock(&bad_slot, 0, &lock), DPP_NP_RC_VALUE_INVALID);
    // a PF that never registered has no locks
    DPP_PF_INFO_T absent{0, 0x0700};
    // An unregistered PF (0x0700) fails and, unlike the refusals above, sets the output to null.
    EXPECT_NE(dpp_vport_table_lock(&absent, 1, &lock), DPP_OK);
    EXPECT_EQ(lock, nullptr);

    dpp_vport_mc_table_t *mc = nullptr;
    // The image getters return pointers into the manager. The VF reaches its PF's multicast table,
    // whose last mc_info entry is still invalid, and the uc and mc promisc tables are separate
    // objects.
    ASSERT_EQ(dpp_vport_mc_table_get(&vf, &mc), DPP_OK);
    ASSERT_NE(mc->mc_info, nullptr);
    EXPECT_EQ(mc->mc_info[DPP_VPORT_MC_INFO_NUM - 1].is_valid, 0u);
    dpp_vport_bc_table_t *bc = nullptr;
    ASSERT_EQ(dpp_vport_bc_table_get(&pf, &bc), DPP_OK);
    EXPECT_EQ(bc, &g_vport_mgr[0][1].bc_table);
    DPP_VPORT_PROMISC_TABLE_T *uc = nullptr, *mcp = nullptr;
    ASSERT_EQ(dpp_vport_uc_promisc_table_get(&pf, &uc), DPP_OK);
    ASSERT_EQ(dpp_vport_mc_promisc_table_get(&pf, &mcp), DPP_OK);
    EXPECT_NE(uc, mcp);
}

} // namespace
