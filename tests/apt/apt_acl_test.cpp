// The plan's ACL tables: one configuration for the module, built by the
// first flow set-up and left alone by every later one (a second slot's
// set-up does not zero it under the first slot's tables), and an IPsec
// rule through the adapter found by the adapter's own ternary lookup.
#include <gtest/gtest.h>

#include <cstring>

#include "dpp_acl.h"
#include "dpp_apt_se.h"
#include "dpp_drv_init.h"
#include "dpp_drv_acl.h"
#include "dpp_np_api.h"
#include "np_emu_tcam.h"
#include "np_test_bed.h"

extern "C" DPP_ACL_CFG_EX_T g_apt_acl_cfg;

namespace {

using namespace np_test;

class AptAcl : public Fixture {
protected:
    AptAcl()
        : Fixture({.load = Load::module,
                   .slots = 1,
                   .pfs = 1,
                   .register_vports = true,
                   .timing = np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0}})
    {
    }

    // An IPsec rule matching exactly one address pair.
    static crvx_ipsec_enc_t rule(uint32_t index, uint8_t last, uint32_t sa_id)
    {
        crvx_ipsec_enc_t r{};
        r.index = index;
        for (uint32_t i = 0; i < 16; i++) {
            r.key.sip[i] = static_cast<uint8_t>(0x10 + i);
            r.key.dip[i] = static_cast<uint8_t>(0x20 + i);
        }
        r.key.dip[15] = last;
        r.entry.sa_id = sa_id;
        r.entry.hit_flag = 1;
        return r;
    }

    // The 40-byte search key of that pair: rsv1, rsv2, sip, dip.
    static Bytes key_of(const crvx_ipsec_enc_t &r)
    {
        Bytes k(40, 0);
        std::memcpy(k.data() + 8, r.key.sip, 16);
        std::memcpy(k.data() + 24, r.key.dip, 16);
        return k;
    }

    np_emu::TcamHit lookup(uint16_t slot, const crvx_ipsec_enc_t &r)
    {
        return np_emu::tcam_lookup(bed(), slot, {6}, 1, key_of(r), {true, 0x38B00, 64});
    }
};

TEST_F(AptAcl, TheConfigurationHoldsThePlannedTables)
{
    EXPECT_EQ(dpp_apt_acl_res_ready(), 1u);
    const DPP_ACL_TBL_CFG_T &t2 = g_apt_acl_cfg.acl_tbls[2];
    EXPECT_EQ(t2.is_used, 1u);
    EXPECT_EQ(t2.key_mode, 0u);
    EXPECT_EQ(t2.entry_num, 2048u);
    ASSERT_EQ(t2.block_num, 4u);
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(t2.block_array[i], 2 + i);
    }
    const DPP_ACL_TBL_CFG_T &t3 = g_apt_acl_cfg.acl_tbls[3];
    EXPECT_EQ(t3.is_used, 1u);
    EXPECT_EQ(t3.key_mode, 1u);
    EXPECT_EQ(t3.entry_num, 256u);
    EXPECT_EQ(t3.as_mode, 2u);
    EXPECT_EQ(t3.as_eRam_base, 0x38B00u);
    ASSERT_EQ(t3.block_num, 1u);
    EXPECT_EQ(t3.block_array[0], 6u);
}

TEST_F(AptAcl, ASecondSlotLeavesTheFirstSlotsAclStateAlone)
{
    crvx_ipsec_enc_t r = rule(5, 0x77, 0x1234);
    ASSERT_EQ(dpp_apt_dtb_acl_entry_insert(&dev(), queue(), 131, &r), DPP_OK);
    const DPP_ACL_TBL_CFG_T before2 = g_apt_acl_cfg.acl_tbls[2];
    const DPP_ACL_TBL_CFG_T before3 = g_apt_acl_cfg.acl_tbls[3];

    Pf &other = add_pf(1, 0, 0);
    ASSERT_TRUE(other.registered);
    EXPECT_EQ(dpp_flow_init_status[1], 1u);
    const DPP_ACL_TBL_CFG_T &after2 = g_apt_acl_cfg.acl_tbls[2];
    const DPP_ACL_TBL_CFG_T &after3 = g_apt_acl_cfg.acl_tbls[3];
    EXPECT_EQ(after2.block_array, before2.block_array) << "not rebuilt";
    EXPECT_EQ(after2.as_rslt_buff, before2.as_rslt_buff);
    EXPECT_EQ(after3.block_array, before3.block_array);
    EXPECT_EQ(after3.as_rslt_buff, before3.as_rslt_buff);
    EXPECT_EQ(after3.is_used, 1u);

    // slot 0's rule is where the NP searches, slot 1's eTCAM has none
    np_emu::TcamHit hit = lookup(0, r);
    ASSERT_TRUE(hit.hit) << hit.str();
    EXPECT_EQ(hit.handle, 5u);
    EXPECT_EQ(hit.as, (Bytes{0x80, 0, 0, 0, 0, 0, 0x12, 0x34}));
    EXPECT_FALSE(lookup(1, r).hit);

    // both slots go on taking rules
    crvx_ipsec_enc_t r1 = rule(6, 0x78, 0x99);
    ASSERT_EQ(dpp_apt_dtb_acl_entry_insert(&other.dev, other.q, 131, &r1), DPP_OK);
    EXPECT_EQ(lookup(1, r1).handle, 6u);
    crvx_ipsec_enc_t r0 = rule(7, 0x79, 0x98);
    ASSERT_EQ(dpp_apt_dtb_acl_entry_insert(&dev(), queue(), 131, &r0), DPP_OK);
    EXPECT_EQ(lookup(0, r0).handle, 7u);
    EXPECT_FALSE(lookup(0, r1).hit);
}

TEST_F(AptAcl, TheConfigurationLivesUntilTheUnload)
{
    // the slot's last PF leaving keeps it: other slots share it
    close_pf(0, 0x0000);
    EXPECT_EQ(dpp_apt_acl_res_ready(), 1u);
    EXPECT_EQ(g_apt_acl_cfg.acl_tbls[3].is_used, 1u);
    // the unload releases it (the bed checks every allocation came back)
    dpp_np_exit();
    EXPECT_EQ(dpp_apt_acl_res_ready(), 0u);
    ASSERT_EQ(dpp_np_init(), 0);
}

} // namespace
