// IPsec encryption rules through the exported calls, proven by the
// adapter's own eTCAM search (np_emu_tcam.h) over the table's block with
// the associated results the NP would read: rules with overlapping masks
// found by priority, IPv4 and IPv6 keys, the delete's rule that matches
// everything with a zero result, positions beyond the table refused with
// nothing written, and the lines.
#include "ipsec_test_util.h"

#include "np_emu_tcam.h"

namespace {

using namespace ipsec_test;
using Bytes = std::vector<uint8_t>;

// The rule table as the plan lays it out: block 6, key mode 1 (40 bytes),
// 64-bit AS results from eRAM row 0x38B00.
const std::vector<uint32_t> kBlocks = {6};
constexpr uint32_t kKeyMode = 1;
const np_emu::TcamAsTable kAs = {true, 0x38B00, 64};
constexpr uint32_t kRules = 256;

Bytes v4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return {a, b, c, d}; }
Bytes v6(uint16_t first, uint16_t last)
{
    Bytes b(16, 0);
    b[0] = static_cast<uint8_t>(first >> 8);
    b[1] = static_cast<uint8_t>(first);
    b[14] = static_cast<uint8_t>(last >> 8);
    b[15] = static_cast<uint8_t>(last);
    return b;
}

// The 40-byte search key of a packet: rsv1 and rsv2 0, then sip and dip,
// each in a 16-byte field starting with the address.
Bytes key_of(const Bytes &sip, const Bytes &dip)
{
    Bytes k(40, 0);
    std::copy(sip.begin(), sip.end(), k.begin() + 8);
    std::copy(dip.begin(), dip.end(), k.begin() + 24);
    return k;
}

// The AS result of a rule: hit flag and reserved bits 0, then sa_id big-endian.
Bytes as_of(uint32_t sa_id)
{
    return {0, 0, 0, 0, static_cast<uint8_t>(sa_id >> 24), static_cast<uint8_t>(sa_id >> 16),
            static_cast<uint8_t>(sa_id >> 8), static_cast<uint8_t>(sa_id)};
}

class IpsecRules : public IpsecBed {
protected:
    np_emu::TcamHit search(const Bytes &key, uint16_t slot = 0) const
    {
        return np_emu::tcam_lookup(bed(), slot, kBlocks, kKeyMode, key, kAs);
    }

    DPP_STATUS add(size_t pf, uint32_t index, const Bytes &sip, const Bytes &sip_mask, const Bytes &dip,
                   const Bytes &dip_mask, uint32_t sa_id)
    {
        uint32_t is_ipv4 = sip.size() == 4 ? 1 : 0;
        return dpp_ipsec_enc_entry_add(&pf_info(pf), index, sip.data(), dip.data(), sip_mask.data(),
                                       dip_mask.data(), is_ipv4, sa_id);
    }
};

TEST_F(IpsecRules, OverlappingRulesAreFoundByPriority)
{
    const Bytes exact4(4, 0x00), any4(4, 0xFF), exact6(16, 0x00), any6(16, 0xFF);
    // 5: one host pair; 10: the host's /24 to the same peer; 20: any IPv4
    // pair; 30: one IPv6 source to anywhere
    ASSERT_EQ(add(0, 10, v4(10, 0, 0, 0), v4(0, 0, 0, 0xFF), v4(192, 168, 1, 1), exact4, 100), DPP_OK);
    ASSERT_EQ(add(1, 5, v4(10, 0, 0, 7), exact4, v4(192, 168, 1, 1), exact4, 50), DPP_OK);
    ASSERT_EQ(add(0, 20, v4(0, 0, 0, 0), any4, v4(0, 0, 0, 0), any4, 200), DPP_OK);
    ASSERT_EQ(add(1, 30, v6(0x2001, 1), exact6, v6(0, 0), any6, 300), DPP_OK);

    struct Case {
        const char *desc;
        Bytes key;
        bool hit;
        uint32_t handle, sa_id;
    };
    const Case cases[] = {
        {"the host pair: the most specific rule first", key_of(v4(10, 0, 0, 7), v4(192, 168, 1, 1)), true, 5, 50},
        {"another host of the /24", key_of(v4(10, 0, 0, 8), v4(192, 168, 1, 1)), true, 10, 100},
        {"the host to another peer", key_of(v4(10, 0, 0, 7), v4(192, 168, 1, 2)), true, 20, 200},
        {"outside the /24", key_of(v4(10, 0, 1, 8), v4(192, 168, 1, 1)), true, 20, 200},
        {"IPv6 source, any destination", key_of(v6(0x2001, 1), v6(0xFE80, 9)), true, 30, 300},
        {"another IPv6 source: IPv4 rules need bytes 4..15 zero", key_of(v6(0x2001, 2), v6(0xFE80, 9)), false, 0,
         0},
        {"a reserved word that is not zero", [] {
             Bytes k = key_of(v4(10, 0, 0, 7), v4(192, 168, 1, 1));
             k[3] = 1;
             return k;
         }(),
         false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        np_emu::TcamHit h = search(c.key);
        ASSERT_EQ(h.hit, c.hit) << h.str();
        if (c.hit) {
            EXPECT_EQ(h.handle, c.handle);
            EXPECT_EQ(h.as, as_of(c.sa_id));
        }
    }
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
}

// The key and mask the NP holds for an IPv4 rule: the address in the first
// 4 bytes of each 16-byte field, the other 12 bytes 0 in key and mask (so
// compared, and required 0).
TEST_F(IpsecRules, AnIpv4RuleComparesTheRestOfItsFieldsAsZero)
{
    ASSERT_EQ(add(0, 3, v4(1, 2, 3, 4), v4(0, 0, 0x0F, 0xFF), v4(5, 6, 7, 8), v4(0xFF, 0, 0, 0), 7), DPP_OK);
    np_emu::TcamEntry e;
    ASSERT_TRUE(np_emu::tcam_entry(bed(), 0, kBlocks, kKeyMode, 3, &e));
    EXPECT_TRUE(e.valid);
    Bytes d(40, 0), m(40, 0);
    const Bytes sip = v4(1, 2, 3, 4), sip_m = v4(0, 0, 0x0F, 0xFF), dip = v4(5, 6, 7, 8), dip_m = v4(0xFF, 0, 0, 0);
    std::copy(sip.begin(), sip.end(), d.begin() + 8);
    std::copy(sip_m.begin(), sip_m.end(), m.begin() + 8);
    std::copy(dip.begin(), dip.end(), d.begin() + 24);
    std::copy(dip_m.begin(), dip_m.end(), m.begin() + 24);
    Bytes x(40), y(40);
    for (size_t i = 0; i < 40; i++) {
        x[i] = static_cast<uint8_t>(d[i] & ~m[i]);
        y[i] = static_cast<uint8_t>(~(d[i] | m[i]));
    }
    EXPECT_EQ(e.x, x);
    EXPECT_EQ(e.y, y);
    EXPECT_EQ(np_emu::tcam_as_result(bed(), 0, kAs, 3), as_of(7));
    // the masked-out bits (mask bit 1) match anything, the others must equal the rule's
    np_emu::TcamHit h = search(key_of(v4(1, 2, 0x0A, 0x99), v4(0x77, 6, 7, 8)));
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.handle, 3u);
    EXPECT_FALSE(search(key_of(v4(1, 2, 0x13, 0x99), v4(0x77, 6, 7, 8))).hit);
    EXPECT_FALSE(search(key_of(v4(1, 2, 0x03, 0x99), v4(0x77, 6, 7, 9))).hit);
}

TEST_F(IpsecRules, DeleteLeavesARuleThatMatchesEveryKeyWithAZeroResult)
{
    const Bytes exact4(4, 0);
    ASSERT_EQ(add(0, 40, v4(10, 0, 0, 1), exact4, v4(10, 0, 0, 2), exact4, 0x12345678), DPP_OK);
    ASSERT_EQ(add(0, 41, v4(10, 0, 0, 3), exact4, v4(10, 0, 0, 4), exact4, 0x9ABC), DPP_OK);
    EXPECT_EQ(search(key_of(v4(10, 0, 0, 3), v4(10, 0, 0, 4))).handle, 41u);

    ASSERT_EQ(dpp_ipsec_enc_entry_del(&pf_info(1), 40), DPP_OK);
    // any key now stops at position 40, whose result carries hit flag 0
    for (const Bytes &key : {key_of(v4(10, 0, 0, 1), v4(10, 0, 0, 2)), key_of(v4(10, 0, 0, 3), v4(10, 0, 0, 4)),
                             key_of(v6(0xFE80, 1), v6(0xFE80, 2)), Bytes(40, 0xFF), Bytes(40, 0)}) {
        np_emu::TcamHit h = search(key);
        ASSERT_TRUE(h.hit);
        EXPECT_EQ(h.handle, 40u);
        EXPECT_EQ(h.as, Bytes(8, 0));
    }
    np_emu::TcamEntry e;
    ASSERT_TRUE(np_emu::tcam_entry(bed(), 0, kBlocks, kKeyMode, 40, &e));
    EXPECT_TRUE(e.valid);
    EXPECT_EQ(e.x, Bytes(40, 0));
    EXPECT_EQ(e.y, Bytes(40, 0)) << "key 0 under a mask of all ones: no bit compared";
    // the rule behind it is still there
    ASSERT_TRUE(np_emu::tcam_entry(bed(), 0, kBlocks, kKeyMode, 41, &e));
    EXPECT_EQ(np_emu::tcam_as_result(bed(), 0, kAs, 41), as_of(0x9ABC));
    // a new rule at the position replaces the cleared one
    ASSERT_EQ(add(1, 40, v4(10, 0, 0, 1), exact4, v4(10, 0, 0, 2), exact4, 77), DPP_OK);
    EXPECT_EQ(search(key_of(v4(10, 0, 0, 3), v4(10, 0, 0, 4))).handle, 41u);
    EXPECT_EQ(search(key_of(v4(10, 0, 0, 1), v4(10, 0, 0, 2))).as, as_of(77));
}

TEST_F(IpsecRules, TheLastPositionWorksAndPositionsBeyondAreRefusedWithNothingWritten)
{
    const Bytes exact4(4, 0);
    ASSERT_EQ(add(0, kRules - 1, v4(9, 9, 9, 9), exact4, v4(8, 8, 8, 8), exact4, 255), DPP_OK);
    EXPECT_EQ(search(key_of(v4(9, 9, 9, 9), v4(8, 8, 8, 8))).handle, kRules - 1);

    // the AS rows behind the table's results and the rest of the block
    std::vector<std::vector<uint8_t>> as_rows;
    for (uint32_t r = 0; r < 0x200; r++) {
        as_rows.push_back(bed().eram_row(0, 0x38B00 + r));
    }
    size_t jobs = down_jobs();
    for (uint32_t index : {kRules, kRules + 1, 1024u, 0x7FFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(add(0, index, v4(1, 1, 1, 1), exact4, v4(2, 2, 2, 2), exact4, 1), DPP_NP_RC_VALUE_INVALID);
        EXPECT_EQ(dpp_ipsec_enc_entry_del(&pf_info(0), index), DPP_NP_RC_VALUE_INVALID);
    }
    EXPECT_EQ(down_jobs(), jobs) << "no write reached the adapter";
    for (uint32_t r = 0; r < 0x200; r++) {
        EXPECT_EQ(bed().eram_row(0, 0x38B00 + r), as_rows[r]) << r;
    }
    EXPECT_FALSE(search(key_of(v4(1, 1, 1, 1), v4(2, 2, 2, 2))).hit);
}

TEST_F(IpsecRules, NullArgumentsAreRefusedBeforeAnythingIsDone)
{
    const Bytes a(16, 1);
    const uint8_t *p = a.data();
    size_t jobs = down_jobs();
    fresh();
    EXPECT_EQ(dpp_ipsec_enc_entry_add(nullptr, 0, p, p, p, p, 1, 1), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_ipsec_enc_entry_add(&pf_info(0), 0, nullptr, p, p, p, 1, 1), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_ipsec_enc_entry_add(&pf_info(0), 0, p, nullptr, p, p, 1, 1), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_ipsec_enc_entry_add(&pf_info(0), 0, p, p, nullptr, p, 1, 1), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_ipsec_enc_entry_add(&pf_info(0), 0, p, p, p, nullptr, 1, 1), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_ipsec_enc_entry_del(nullptr, 0), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(log_count("[Error:POINT NULL]"), 6u);
    DPP_PF_INFO_T absent{0, 0x0600};
    EXPECT_NE(dpp_ipsec_enc_entry_add(&absent, 0, p, p, p, p, 0, 1), DPP_OK);
    EXPECT_NE(dpp_ipsec_enc_entry_del(&absent, 0), DPP_OK);
    EXPECT_EQ(down_jobs(), jobs);
    EXPECT_FALSE(search(Bytes(40, 0)).hit);
}

TEST_F(IpsecRules, SlotsKeepTheirOwnRules)
{
    Pf &other = add_pf(1, 0, 0);
    ASSERT_TRUE(other.registered);
    const Bytes exact4(4, 0);
    ASSERT_EQ(add(0, 8, v4(1, 1, 1, 1), exact4, v4(2, 2, 2, 2), exact4, 11), DPP_OK);
    EXPECT_TRUE(search(key_of(v4(1, 1, 1, 1), v4(2, 2, 2, 2)), 0).hit);
    EXPECT_FALSE(search(key_of(v4(1, 1, 1, 1), v4(2, 2, 2, 2)), 1).hit);
    ASSERT_EQ(dpp_ipsec_enc_entry_del(&other.pf, 8), DPP_OK);
    EXPECT_EQ(search(key_of(v4(1, 1, 1, 1), v4(2, 2, 2, 2)), 0).as, as_of(11)) << "slot 0's rule kept";
    EXPECT_EQ(search(Bytes(40, 0), 1).handle, 8u);
}

TEST_F(IpsecRules, Lines)
{
    const Bytes sip = v4(10, 1, 2, 3), sip_m = v4(0, 0, 0, 0xFF), dip = v4(172, 16, 0, 1), dip_m = v4(0, 0, 0, 0);
    fresh();
    ASSERT_EQ(add(1, 12, sip, sip_m, dip, dip_m, 4096), DPP_OK);
    const std::string dashes = "-----------------------------------------------\n";
    std::vector<std::string> want = {
        "[dpp_ipsec_enc_entry_add] slot: 0 vport: 0x0100 sdt_no: 131 index: 12 sa_id: 4096 is_ipv4: 1.\n",
        "[dpp_ipsec_enc_entry_add] sip:\n",      dashes, "0a 01 02 03\n", dashes,
        "[dpp_ipsec_enc_entry_add] sip_mask:\n", dashes, "00 00 00 ff\n", dashes,
        "[dpp_ipsec_enc_entry_add] dip:\n",      dashes, "ac 10 00 01\n", dashes,
        "[dpp_ipsec_enc_entry_add] dip_mask:\n", dashes, "00 00 00 00\n", dashes,
    };
    EXPECT_EQ(log_texts(), want);
    fresh();
    ASSERT_EQ(dpp_ipsec_enc_entry_del(&pf_info(1), 12), DPP_OK);
    want = {"[dpp_ipsec_enc_entry_del] slot: 0 vport: 0x0100 sdt_no: 131 index: 12.\n"};
    EXPECT_EQ(log_texts(), want);
    // an IPv6 rule prints its 16 bytes, sixteen to a line
    fresh();
    ASSERT_EQ(add(0, 13, v6(0x2001, 0xABCD), Bytes(16, 0), v6(0xFE80, 1), Bytes(16, 0xFF), 1), DPP_OK);
    EXPECT_EQ(log_exact("20 01 00 00 00 00 00 00 00 00 00 00 00 00 ab cd\n"), 1u) << log_messages();
    EXPECT_EQ(log_exact("ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff\n"), 1u);
}

} // namespace
