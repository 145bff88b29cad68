// The DSCP -> user priority and user priority -> traffic class maps
// through the exported calls: the 64-bit entry each set and delete writes
// in the emulated eRAM (places from qosmap_test_util.h), the notices, and
// ports and ids beyond their ranges refused with nothing written.
#include "qosmap_test_util.h"

#include <functional>

namespace {

using namespace qosmap_test;

class QosMapMaps : public QosMapBed {};

// One call and the result it must leave: index is the entry number (port times ids per port, plus
// id), and stored is the value field after the call keeps the value's low 3 bits.
struct MapCase {
    const char *desc;
    uint32_t port, id, value;
    uint32_t index;     // entry the call must write
    uint32_t stored;    // value field the entry must hold
};

TEST_F(QosMapMaps, DscpMapSetAndDelete)
{
    DPP_PF_INFO_T pf = pf_info(0);
    // DSCP entries are port * 64 + dscp: 2 * 64 + 46 = 174, and 15 * 64 + 63 = 1023 is the last
    // entry. A value of 0xD keeps its low 3 bits, 5, and entry 4 * 64 + 10 = 266.
    const MapCase cases[] = {
        {"port 2 dscp 46: entry 174, the low half of its row", 2, 46, 5, 174, 5},
        {"an odd entry: the high half", 0, 1, 7, 1, 7},
        {"the first entry", 0, 0, 3, 0, 3},
        {"the last entry", 15, 63, 6, 1023, 6},
        {"up beyond 3 bits keeps 3", 4, 10, 0xD, 4 * 64 + 10, 5},
    };
    for (const MapCase &c : cases) {
        SCOPED_TRACE(c.desc);
        ASSERT_EQ(dpp_tm_pport_dscp_map_table_set(&pf, c.port, c.id, c.value), DPP_OK);
        // A set entry holds the hit flag at bit 63 and the value at bits 34..32, with every other
        // bit 0.
        EXPECT_EQ(entry64(kDscpBaseRow, c.index), (uint64_t{1} << 63) | (uint64_t{c.stored} << 32));
        // the other half of the row is another entry, untouched
        EXPECT_EQ(entry64(kDscpBaseRow, c.index ^ 1u), 0u);
        ASSERT_EQ(dpp_tm_pport_dscp_map_table_del(&pf, c.port, c.id), DPP_OK);
        EXPECT_EQ(entry64(kDscpBaseRow, c.index), uint64_t{1} << 63) << "up 16 packs to 0, hit flag stays 1";
        // The row (index / 2) is zeroed after each case, so the next case's neighbour check starts
        // from an empty row.
        ASSERT_TRUE(bed().set_eram_row(0, kDscpBaseRow + c.index / 2, std::vector<uint8_t>(16, 0)));
    }
}

TEST_F(QosMapMaps, UpMapSetAndDelete)
{
    DPP_PF_INFO_T pf = pf_info(1);
    // UP entries are port * 8 + up: 3 * 8 + 5 = 29, 15 * 8 + 7 = 127, and 1 * 8 + 2 = 10, where tc
    // 9 keeps its low 3 bits, 1.
    const MapCase cases[] = {
        {"port 0 up 0", 0, 0, 4, 0, 4},
        {"port 3 up 5: entry 29", 3, 5, 2, 29, 2},
        {"the last entry", 15, 7, 7, 127, 7},
        {"tc beyond 3 bits keeps 3", 1, 2, 9, 10, 1},
    };
    for (const MapCase &c : cases) {
        SCOPED_TRACE(c.desc);
        ASSERT_EQ(dpp_tm_pport_up_map_table_set(&pf, c.port, c.id, c.value), DPP_OK);
        EXPECT_EQ(entry64_field(kUpBaseRow, c.index, kMapValue), c.stored);
        EXPECT_EQ(entry64_field(kUpBaseRow, c.index, kHitFlag64), 1u);
        // With the hit flag and the 3-bit value masked off, every remaining bit of the entry must
        // be 0.
        EXPECT_EQ(entry64(kUpBaseRow, c.index) & ~((uint64_t{1} << 63) | (uint64_t{7} << 32)), 0u)
            << "reserved bits 0";
        ASSERT_EQ(dpp_tm_pport_up_map_table_del(&pf, c.port, c.id), DPP_OK);
        // The delete leaves just the hit flag, as in the DSCP map.
        EXPECT_EQ(entry64(kUpBaseRow, c.index), uint64_t{1} << 63);
    }
}

TEST_F(QosMapMaps, IndexesOutsideTheirRangesAreRefusedWithNothingWritten)
{
    DPP_PF_INFO_T pf = pf_info(0);
    // the row behind each table belongs to the next one
    auto before_dscp = rows(kDscpBaseRow, kDscpDepth / 2 + 1);
    auto before_up = rows(kUpBaseRow, kUpDepth / 2 + 1);
    // down_jobs counts DTB write jobs; an unchanged count after the calls means no refused call
    // sent anything to the adapter.
    size_t jobs = down_jobs();
    using Call = std::function<DPP_STATUS()>;
    const std::pair<const char *, Call> calls[] = {
        {"dscp set, port 16 (would be port 0's entry)", [&] { return dpp_tm_pport_dscp_map_table_set(&pf, 16, 0, 1); }},
        {"dscp set, dscp 64 (would be dscp 0)", [&] { return dpp_tm_pport_dscp_map_table_set(&pf, 0, 64, 1); }},
        {"dscp delete, dscp 0xFFFFFFFF", [&] { return dpp_tm_pport_dscp_map_table_del(&pf, 1, 0xFFFFFFFFu); }},
        {"dscp delete, port 255", [&] { return dpp_tm_pport_dscp_map_table_del(&pf, 255, 3); }},
        {"up set, port 16", [&] { return dpp_tm_pport_up_map_table_set(&pf, 16, 0, 1); }},
        {"up set, up 8 (would be up 0)", [&] { return dpp_tm_pport_up_map_table_set(&pf, 2, 8, 1); }},
        {"up delete, up 8", [&] { return dpp_tm_pport_up_map_table_del(&pf, 2, 8); }},
        {"up delete, port 0x10000", [&] { return dpp_tm_pport_up_map_table_del(&pf, 0x10000, 0); }},
    };
    for (const auto &[desc, call] : calls) {
        SCOPED_TRACE(desc);
        // Each call must be refused with DPP_NP_RC_VALUE_INVALID, whether the set or delete is
        // given a port or an id out of range.
        EXPECT_EQ(call(), DPP_NP_RC_VALUE_INVALID);
    }
    EXPECT_EQ(rows(kDscpBaseRow, kDscpDepth / 2 + 1), before_dscp);
    EXPECT_EQ(rows(kUpBaseRow, kUpDepth / 2 + 1), before_up);
    EXPECT_EQ(down_jobs(), jobs);
    // A null caller is refused with DPP_NP_RC_POINT_NULL, for a set and a delete alike.
    EXPECT_EQ(dpp_tm_pport_dscp_map_table_set(nullptr, 0, 0, 0), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_tm_pport_up_map_table_del(nullptr, 0, 0), DPP_NP_RC_POINT_NULL);
}

TEST_F(QosMapMaps, NoticesOfSetAndDelete)
{
    // At notice level, the map calls log start and success lines naming the table number, the
    // entry index and the value.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_NOTICE);
    DPP_PF_INFO_T pf = pf_info(0);
    fresh();
    ASSERT_EQ(dpp_tm_pport_dscp_map_table_set(&pf, 2, 46, 5), DPP_OK);
    // sdt_no 7 is the DSCP table, and index 174 is 2 * 64 + 46; the line must appear exactly once.
    EXPECT_EQ(log_exact("[dpp_tm_pport_dscp_map_table_set] slot: 0 vport: 0x0000 sdt_no: 7 index: 174 up_id: 5 "
                        "start.\n"),
              1u)
        << log_messages();
    EXPECT_EQ(log_exact("[dpp_tm_pport_dscp_map_table_set] slot: 0 vport: 0x0000 sdt_no: 7 index: 174 up_id: 5 "
                        "success.\n"),
              1u);
    // logged_by checks that the success line came through the notice trace level.
    EXPECT_TRUE(logged_by("sdt_no: 7 index: 174 up_id: 5 success.", "VEXA_COMM_TRACE_NOTICE"));
    fresh();
    ASSERT_EQ(dpp_tm_pport_dscp_map_table_del(&pf, 2, 46), DPP_OK);
    // The delete logs as a set of the same entry with up 16.
    EXPECT_EQ(log_exact("[dpp_tm_pport_dscp_map_table_set] slot: 0 vport: 0x0000 sdt_no: 7 index: 174 up_id: 16 "
                        "success.\n"),
              1u)
        << "the delete is the set with up 16";
    fresh();
    ASSERT_EQ(dpp_tm_pport_up_map_table_set(&pf, 3, 5, 2), DPP_OK);
    // sdt_no 8 is the UP table, and index 29 is 3 * 8 + 5.
    EXPECT_EQ(log_exact("[dpp_tm_pport_up_map_table_set] slot: 0 vport: 0x0000 sdt_no: 8 index: 29 tc_id: 2 "
                        "success.\n"),
              1u);
}

// At the default trace level the maps say nothing on success.
TEST_F(QosMapMaps, QuietAtTheDefaultLevel)
{
    DPP_PF_INFO_T pf = pf_info(0);
    fresh();
    ASSERT_EQ(dpp_tm_pport_up_map_table_set(&pf, 3, 5, 2), DPP_OK);
    // No line naming tc_id may appear when the trace level is left at its default.
    EXPECT_EQ(log_count("tc_id"), 0u) << log_messages();
}

} // namespace
