// The vhca map through the exported calls: the entry an add writes for a
// PF and for a VF (places from qosmap_test_util.h), the delete, the lines,
// and vhca ids at and beyond the table's depth refused with nothing
// written anywhere.
#include "qosmap_test_util.h"

namespace {

using namespace qosmap_test;

// Adds nothing to QosMapBed, so each test starts from the bed's own setup.
class Vhca : public QosMapBed {};

TEST_F(Vhca, AddWritesTheCallersFunctionIndex)
{
    struct Case {
        const char *desc;
        DPP_PF_INFO_T caller;
        uint32_t vhca_id;
        uint32_t vqm_vfid;
    };
    // Each entry is expected as hit bit 63 plus the function index at bit 32. PF 0 gives 0x480, PF
    // 1 (vport 0x0100) gives 0x481, and the VF 0x0923 gives 0x023.
    const Case cases[] = {
        {"PF 0, id 0 (low half of the first row)", {0, 0x0000}, 0, 0x480},
        {"PF 1, id 5 (high half)", {0, 0x0100}, 5, 0x481},
        {"a VF of PF 1, VF 0x23", {0, 0x0923}, 100, 0x023},
        {"the last id", {0, 0x0100}, kVhcaDepth - 1, 0x481},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        DPP_PF_INFO_T pf = c.caller;
        ASSERT_EQ(dpp_vport_vhca_id_add(&pf, c.vhca_id), DPP_OK);
        // For PF 1 this is 0x8000048100000000, and the low 32 bits stay zero.
        EXPECT_EQ(entry64(kVhcaBaseRow, c.vhca_id), (uint64_t{1} << 63) | (uint64_t{c.vqm_vfid} << 32));
        // The delete clears the whole 64-bit entry, which leaves the row clean for the next case.
        ASSERT_EQ(dpp_vport_vhca_id_del(&pf, c.vhca_id), DPP_OK);
        EXPECT_EQ(entry64(kVhcaBaseRow, c.vhca_id), 0u);
    }
}

// A VF's index is endpoint x 256 + VF number, not reduced further.
TEST_F(Vhca, AVfOfAnotherEndpointGetsItsOwnIndex)
{
    Pf &pf2 = add_pf(0, 2, 0);
    ASSERT_TRUE(pf2.registered);
    // Vport 0x2805 is endpoint 2, VF 5, so the index is 2 x 256 + 5 = 0x205 rather than 0x005.
    DPP_PF_INFO_T vf{0, 0x2805};
    ASSERT_EQ(dpp_vport_vhca_id_add(&vf, 7), DPP_OK);
    EXPECT_EQ(entry64_field(kVhcaBaseRow, 7, kVhcaVqmVfid), 0x205u);
    EXPECT_EQ(entry64_field(kVhcaBaseRow, 7, kHitFlag64), 1u);
}

TEST_F(Vhca, AddOverwritesAndDeleteKeepsTheNeighbour)
{
    DPP_PF_INFO_T pf0 = pf_info(0), pf1 = pf_info(1);
    ASSERT_EQ(dpp_vport_vhca_id_add(&pf0, 10), DPP_OK);
    ASSERT_EQ(dpp_vport_vhca_id_add(&pf1, 11), DPP_OK);
    EXPECT_EQ(entry64_field(kVhcaBaseRow, 10, kVhcaVqmVfid), 0x480u);
    EXPECT_EQ(entry64_field(kVhcaBaseRow, 11, kVhcaVqmVfid), 0x481u);
    // Adding an id that is already set replaces its index with the new caller's index; it is not
    // refused.
    ASSERT_EQ(dpp_vport_vhca_id_add(&pf1, 10), DPP_OK);
    EXPECT_EQ(entry64_field(kVhcaBaseRow, 10, kVhcaVqmVfid), 0x481u) << "the id moves to PF 1";
    // The delete comes from PF 0 although the entry now holds PF 1's index, and it clears the
    // entry anyway, so the delete does not check the owner.
    ASSERT_EQ(dpp_vport_vhca_id_del(&pf0, 10), DPP_OK);
    EXPECT_EQ(entry64(kVhcaBaseRow, 10), 0u);
    // Ids 10 and 11 are the two 64-bit halves of one row, so clearing 10 must keep 11's hit bit
    // and index.
    EXPECT_EQ(entry64(kVhcaBaseRow, 11), (uint64_t{1} << 63) | (uint64_t{0x481} << 32)) << "same row, other half";
}

TEST_F(Vhca, IdsAtAndBeyondTheDepthAreRefusedWithNothingWritten)
{
    DPP_PF_INFO_T pf = pf_info(0);
    // what lies behind the table: a marker row to see it untouched
    std::vector<uint8_t> marker(16, 0xA5);
    ASSERT_TRUE(bed().set_eram_row(0, kVhcaBaseRow + kVhcaDepth / 2, marker));
    auto before = rows(kVhcaBaseRow + kVhcaDepth / 2 - 1, 2);
    size_t jobs = down_jobs();
    for (uint32_t id : {kVhcaDepth, kVhcaDepth + 1, 0x3FFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(dpp_vport_vhca_id_add(&pf, id), DPP_NP_RC_VALUE_INVALID);
        EXPECT_EQ(dpp_vport_vhca_id_del(&pf, id), DPP_NP_RC_VALUE_INVALID);
    }
    // down_jobs counts writes sent to the adapter, so an unchanged count shows every refusal comes
    // before any write.
    EXPECT_EQ(down_jobs(), jobs) << "no write reached the adapter";
    EXPECT_EQ(rows(kVhcaBaseRow + kVhcaDepth / 2 - 1, 2), before);
    // the counter area far behind: still zero
    EXPECT_EQ(row(0x68000), std::vector<uint8_t>(16, 0));
    // A null caller gives POINT_NULL, a status distinct from the range refusal.
    EXPECT_EQ(dpp_vport_vhca_id_add(nullptr, 1), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_vport_vhca_id_del(nullptr, 1), DPP_NP_RC_POINT_NULL);
}

TEST_F(Vhca, Lines)
{
    DPP_PF_INFO_T pf = pf_info(1);
    // Called after pf_info so the compared lines are only those of this add and delete.
    fresh();
    ASSERT_EQ(dpp_vport_vhca_id_add(&pf, 33), DPP_OK);
    ASSERT_EQ(dpp_vport_vhca_id_del(&pf, 33), DPP_OK);
    // Each call logs a start line and a success line with the slot, the caller's vport 0x0100,
    // table number 50 and the id.
    std::vector<std::string> want = {
        "[dpp_vport_vhca_id_add] slot: 0 vport: 0x0100 sdt_no: 50 vhca_id: 33 start.\n",
        "[dpp_vport_vhca_id_add] slot: 0 vport: 0x0100 sdt_no: 50 vhca_id: 33 success.\n",
        "[dpp_vport_vhca_id_del] slot: 0 vport: 0x0100 sdt_no: 50 vhca_id: 33 start.\n",
        "[dpp_vport_vhca_id_del] slot: 0 vport: 0x0100 sdt_no: 50 vhca_id: 33 success.\n",
    };
    EXPECT_EQ(log_texts(), want);
}

} // namespace
