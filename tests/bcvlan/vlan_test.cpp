// VLAN filter (table 4) and VLAN offload (table 16) entries through the
// exported calls, read back from the emulated eRAM rows: the VLAN bits at
// the group edges, the function indices of PFs and VFs, and every field of
// the offload entry.
#include "bcvlan_test_util.h"

namespace {

using namespace bcvlan_test;

class Vlan : public BcVlanBed {
protected:
    Vlan() : BcVlanBed(2) {}

    // the filter bit of VLAN v in its group's row: bitmap byte r / 8 is row
    // byte 1 + r / 8 (the row's byte 0 holds hit_flag and rsv)
    static bool vlan_bit(const Row &r, uint32_t v)
    {
        uint32_t pos = v % 120;
        return ((r.at(1 + pos / 8) >> (7 - pos % 8)) & 1u) != 0;
    }
    static Row empty_filter_row()
    {
        Row r(16, 0);
        r[0] = 0x80;
        return r;
    }
};

TEST_F(Vlan, InitWritesEveryGroupEmpty)
{
    struct Case {
        const char *desc;
        uint16_t vport;
    };
    for (const Case &c : {Case{"PF 1", 0x0100}, Case{"VF 5 of PF 0", 0x0805}, Case{"VF 255 of PF 1", 0x09FF}}) {
        SCOPED_TRACE(c.desc);
        uint32_t vqm = vqm_vfid_of(c.vport);
        // junk first: init starts every group afresh
        for (uint32_t g = 0; g < 35; g += 17) {
            ASSERT_TRUE(bed().set_eram_row(0, kVlanBase + (g << 11 | vqm), Row(16, 0xA5)));
        }
        DPP_PF_INFO_T pf{0, c.vport};
        fresh();
        ASSERT_EQ(dpp_vlan_filter_init(&pf), DPP_OK);
        for (uint32_t g = 0; g < 35; g++) {
            EXPECT_EQ(vlan_row(g, vqm), empty_filter_row()) << "group " << g;
        }
        EXPECT_EQ(row(kVlanBase + (35u << 11 | vqm)), Row(16, 0)) << "no group 35";
        EXPECT_EQ(log_exact(strf("[dpp_vlan_filter_init] slot: 0 vport: 0x%04x start.\n", c.vport)), 1u);
        EXPECT_EQ(log_exact(strf("[dpp_vlan_filter_init] slot: 0 vport: 0x%04x success.\n", c.vport)), 1u);
    }
}

// VLANs at 0, 4095 and at the group edges: group, byte and bit.
TEST_F(Vlan, FilterBitsAtTheEdges)
{
    DPP_PF_INFO_T pf{0, 0x0100};
    uint32_t vqm = 0x481;
    ASSERT_EQ(dpp_vlan_filter_init(&pf), DPP_OK);
    struct Case {
        uint16_t vlan;
        uint32_t group;
        uint32_t byte;   // of the bitmap
        uint32_t bit;    // within the byte
    };
    const Case cases[] = {{0, 0, 0, 7},    {7, 0, 0, 0},    {8, 0, 1, 7},     {119, 0, 14, 0}, {120, 1, 0, 7},
                          {239, 1, 14, 0}, {240, 2, 0, 7},  {4079, 33, 14, 0}, {4080, 34, 0, 7}, {4095, 34, 1, 0}};
    std::vector<uint16_t> set;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vlan);
        fresh();
        ASSERT_EQ(dpp_add_vlan_filter(&pf, c.vlan), DPP_OK);
        set.push_back(c.vlan);
        Row r = vlan_row(c.group, vqm);
        EXPECT_EQ(r.at(1 + c.byte) >> c.bit & 1u, 1u);
        EXPECT_EQ(r.at(0), 0x80) << "hit_flag, rsv 0";
        EXPECT_EQ(log_exact(strf("[dpp_add_vlan_filter] slot: 0 vport: 0x0100 sdt_no: 4 index: 0x%04x group_id: %u "
                                 "vlan_id: %u success.\n",
                                 c.group << 11 | vqm, c.group, c.vlan)),
                  1u)
            << log_messages();
        // every VLAN set so far, and nothing else
        for (uint32_t g = 0; g < 35; g++) {
            Row gr = vlan_row(g, vqm);
            for (uint32_t v = g * 120; v < g * 120 + 120; v++) {
                bool want = std::find(set.begin(), set.end(), v) != set.end();
                ASSERT_EQ(vlan_bit(gr, v), want) << "VLAN " << v;
            }
        }
    }
    // deleting them one by one; the last of a group leaves it empty but valid
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vlan);
        ASSERT_EQ(dpp_del_vlan_filter(&pf, c.vlan), DPP_OK);
        EXPECT_FALSE(vlan_bit(vlan_row(c.group, vqm), c.vlan));
    }
    for (uint32_t g = 0; g < 35; g++) {
        EXPECT_EQ(vlan_row(g, vqm), empty_filter_row()) << g;
    }
}

TEST_F(Vlan, FilterOfAVfAndBadVlans)
{
    DPP_PF_INFO_T vf{0, 0x08C8};   // VF 200 of PF 0: function index 200
    ASSERT_EQ(dpp_add_vlan_filter(&vf, 1000), DPP_OK);   // group 8, r 40
    Row r = vlan_row(8, 200);
    EXPECT_EQ(r.at(0), 0x80);
    EXPECT_EQ(r.at(1 + 5), 0x80);
    bed().clear_dtb_jobs(0);
    EXPECT_EQ(dpp_add_vlan_filter(&vf, 4096), 0x1205u);
    EXPECT_EQ(dpp_del_vlan_filter(&vf, 0xFFFF), 0x1205u);
    EXPECT_EQ(bed().dtb_jobs(0).size(), 0u) << "refused before the NP";
    EXPECT_EQ(dpp_add_vlan_filter(nullptr, 1), 0x1201u);
    EXPECT_EQ(dpp_vlan_filter_init(nullptr), 0x1201u);
}

// Every field of the offload entry at its bits; the neighbour entry of the
// same row untouched.
TEST_F(Vlan, OffloadFields)
{
    struct Field {
        uint32_t attr;
        const char *name;
        uint32_t width;
    };
    const Field fields[] = {{0, "sriov_vlan_tci", 16},
                            {1, "sriov_vlan_tpid", 16},
                            {2, "sriov_business_vlan_tpid", 16},
                            {3, "rsv", 12},
                            {4, "sriov_business_vlan_strip_offload", 1},
                            {5, "sriov_business_qinq_vlan_strip_offload", 1},
                            {6, "sriov_business_vlan_filter", 1},
                            {7, "hit_flag", 1}};
    for (uint16_t vport : {0x0100, 0x0806, 0x0807}) {
        SCOPED_TRACE(vport);
        DPP_PF_INFO_T pf{0, vport};
        uint32_t vqm = vqm_vfid_of(vport);
        uint32_t neighbour = vqm ^ 1;
        uint64_t before = vqm_half(neighbour);
        ASSERT_EQ(dpp_vqm_vfid_vlan_init(&pf), DPP_OK);
        EXPECT_EQ(vqm_vlan(vqm), (VqmVlan{0, 0, 0, 0, 0, 0, 0, 1}));
        for (const Field &f : fields) {
            SCOPED_TRACE(f.name);
            fresh();
            ASSERT_EQ(dpp_vqm_vfid_vlan_set(&pf, f.attr, 0xFFFFFFFFu), DPP_OK);
            uint32_t mask = (1u << f.width) - 1;
            VqmVlan want{0, 0, 0, 0, 0, 0, 0, 1};
            uint32_t *fields_of_want[] = {&want.tci, &want.tpid, &want.business_tpid, &want.rsv,
                                          &want.strip, &want.qinq_strip, &want.filter, &want.hit};
            *fields_of_want[f.attr] = mask;
            EXPECT_EQ(vqm_vlan(vqm), want);
            EXPECT_EQ(log_exact(strf("[dpp_vqm_vfid_vlan_set] slot: 0 vport: 0x%04x sdt_no: 16 index: %u attr: %s(%u) "
                                     "value: 4294967295 success.\n",
                                     vport, vqm, f.name, f.attr)),
                      1u)
                << log_messages();
            crvx_vqm_vfid_vlan_t got{};
            ASSERT_EQ(dpp_vqm_vfid_vlan_get(&pf, &got), DPP_OK);
            uint32_t values[8];
            std::memcpy(values, &got, sizeof(values));
            EXPECT_EQ(values[f.attr], mask);
            ASSERT_EQ(dpp_vqm_vfid_vlan_set(&pf, f.attr, 0), DPP_OK);
        }
        EXPECT_EQ(vqm_half(neighbour), before) << "the other half of the row";
        ASSERT_EQ(dpp_vqm_vfid_vlan_set(&pf, 0, 0x12345), DPP_OK);
        EXPECT_EQ(vqm_vlan(vqm).tci, 0x2345u) << "16-bit field";
        fresh();
        ASSERT_EQ(dpp_vqm_vfid_vlan_delete(&pf), DPP_OK);
        EXPECT_EQ(vqm_half(vqm), 0u);
        EXPECT_EQ(log_exact(strf("[dpp_vqm_vfid_vlan_delete] slot: 0 vport: 0x%04x sdt_no: 16 index: %u success.\n",
                                 vport, vqm)),
                  1u);
        crvx_vqm_vfid_vlan_t got{};
        EXPECT_EQ(dpp_vqm_vfid_vlan_get(&pf, &got), 0x1205u) << "deleted";
    }
}

TEST_F(Vlan, OffloadRefusedCalls)
{
    DPP_PF_INFO_T pf{0, 0x0000};
    crvx_vqm_vfid_vlan_t got{};
    EXPECT_EQ(dpp_vqm_vfid_vlan_get(&pf, &got), 0x1205u) << "never written";
    EXPECT_EQ(got.hit_flag, 0u);
    bed().clear_dtb_jobs(0);
    EXPECT_EQ(dpp_vqm_vfid_vlan_set(&pf, 8, 1), 0x1205u);
    EXPECT_EQ(bed().dtb_jobs(0).size(), 0u);
    EXPECT_EQ(dpp_vqm_vfid_vlan_get(&pf, nullptr), 0x1201u);
    EXPECT_EQ(dpp_vqm_vfid_vlan_init(nullptr), 0x1201u);
    EXPECT_EQ(dpp_vqm_vfid_vlan_delete(nullptr), 0x1201u);
    // setting one field of an absent entry creates it
    ASSERT_EQ(dpp_vqm_vfid_vlan_set(&pf, 6, 1), DPP_OK);
    EXPECT_EQ(vqm_vlan(0x480), (VqmVlan{0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(dpp_vqm_vfid_vlan_attr_name_get(7), std::string("hit_flag"));
    EXPECT_EQ(dpp_vqm_vfid_vlan_attr_name_get(8), nullptr);
}

} // namespace
