// The three QoS attributes of a port's uplink entry through the exported
// calls: what each set and delete leaves in the emulated eRAM row of the
// port (bit positions from qosmap_test_util.h), the rest of the entry kept,
// and a port beyond the table refused with nothing written.
#include "qosmap_test_util.h"

#include <functional>

namespace {

using namespace qosmap_test;

class QosMapUplink : public QosMapBed {};

TEST_F(QosMapUplink, EachCallWritesItsOwnFieldAndKeepsTheRest)
{
    DPP_PF_INFO_T pf = pf_info(0);
    using Call = std::function<DPP_STATUS(DPP_PF_INFO_T *, uint32_t)>;
    struct Case {
        const char *desc;
        uint32_t port;
        Call call;
        Bits field;
        uint32_t stored;
    };
    const Case cases[] = {
        {"base queue", 3, [](DPP_PF_INFO_T *p, uint32_t port) { return dpp_tm_flowid_pport_table_set(p, port, 0x5A5); },
         kTmBaseQueue, 0x5A5},
        {"base queue beyond 12 bits keeps 12", 3,
         [](DPP_PF_INFO_T *p, uint32_t port) { return dpp_tm_flowid_pport_table_set(p, port, 0x1FFF); }, kTmBaseQueue,
         0xFFF},
        {"base queue delete leaves 0", 3,
         [](DPP_PF_INFO_T *p, uint32_t port) { return dpp_tm_flowid_pport_table_del(p, port); }, kTmBaseQueue, 0},
        {"trust mode", 0, [](DPP_PF_INFO_T *p, uint32_t port) { return dpp_tm_pport_trust_mode_table_set(p, port, 1); },
         kTrustMode, 1},
        {"trust mode 2 keeps bit 0", 0,
         [](DPP_PF_INFO_T *p, uint32_t port) { return dpp_tm_pport_trust_mode_table_set(p, port, 2); }, kTrustMode, 0},
        {"trust mode delete", 0,
         [](DPP_PF_INFO_T *p, uint32_t port) {
             EXPECT_EQ(dpp_tm_pport_trust_mode_table_set(p, port, 1), DPP_OK);
             return dpp_tm_pport_trust_mode_table_del(p, port);
         },
         kTrustMode, 0},
        {"shaping switch on the last port", 15,
         [](DPP_PF_INFO_T *p, uint32_t port) { return dpp_tm_pport_mcode_switch_set(p, port, 1); }, kTmShapeEnable,
         1},
        {"shaping switch delete", 15,
         [](DPP_PF_INFO_T *p, uint32_t port) { return dpp_tm_pport_mcode_switch_del(p, port); }, kTmShapeEnable, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // the port's entry holds other attributes, all bits of them set
        std::vector<uint8_t> before(16, 0xFF);
        set_row_bits(before, c.field.hi, c.field.lo, 0);
        set_row_bits(before, 127, 127, 0);
        ASSERT_TRUE(bed().set_eram_row(0, kUplinkBaseRow + c.port, before));
        ASSERT_EQ(c.call(&pf, c.port), DPP_OK);
        std::vector<uint8_t> want = before;
        set_row_bits(want, c.field.hi, c.field.lo, c.stored);
        set_row_bits(want, 127, 127, 1);
        EXPECT_EQ(row(kUplinkBaseRow + c.port), want);
    }
}

TEST_F(QosMapUplink, AllThreeOnOnePortStartingFromAnEmptyEntry)
{
    DPP_PF_INFO_T pf = pf_info(1);
    ASSERT_EQ(dpp_tm_flowid_pport_table_set(&pf, 7, 0x123), DPP_OK);
    ASSERT_EQ(dpp_tm_pport_trust_mode_table_set(&pf, 7, 1), DPP_OK);
    ASSERT_EQ(dpp_tm_pport_mcode_switch_set(&pf, 7, 1), DPP_OK);
    std::vector<uint8_t> want(16, 0);
    set_row_bits(want, kTmBaseQueue.hi, kTmBaseQueue.lo, 0x123);
    set_row_bits(want, 126, 126, 1);
    set_row_bits(want, 123, 123, 1);
    set_row_bits(want, 127, 127, 1);
    EXPECT_EQ(row(kUplinkBaseRow + 7), want);
    // the neighbours untouched
    EXPECT_EQ(row(kUplinkBaseRow + 6), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(row(kUplinkBaseRow + 8), std::vector<uint8_t>(16, 0));
}

TEST_F(QosMapUplink, APortBeyondTheTableIsRefusedWithNothingWritten)
{
    DPP_PF_INFO_T pf = pf_info(0);
    // the first rows behind the uplink table belong to the RSS table
    std::vector<uint8_t> marker(16, 0x5A);
    ASSERT_TRUE(bed().set_eram_row(0, kUplinkBaseRow + kUplinkDepth, marker));
    auto before = rows(kUplinkBaseRow, kUplinkDepth + 4);
    size_t jobs = down_jobs();
    using Call = std::function<DPP_STATUS()>;
    const std::pair<const char *, Call> calls[] = {
        {"base queue, port 16", [&] { return dpp_tm_flowid_pport_table_set(&pf, 16, 1); }},
        {"base queue delete, port 255", [&] { return dpp_tm_flowid_pport_table_del(&pf, 255); }},
        {"trust mode, port 17", [&] { return dpp_tm_pport_trust_mode_table_set(&pf, 17, 1); }},
        {"trust mode delete, port 0xFFFFFFFF", [&] { return dpp_tm_pport_trust_mode_table_del(&pf, 0xFFFFFFFFu); }},
        {"shaping switch, port 16", [&] { return dpp_tm_pport_mcode_switch_set(&pf, 16, 1); }},
        {"shaping switch delete, port 100", [&] { return dpp_tm_pport_mcode_switch_del(&pf, 100); }},
    };
    for (const auto &[desc, call] : calls) {
        SCOPED_TRACE(desc);
        EXPECT_EQ(call(), DPP_NP_RC_VALUE_INVALID);
    }
    EXPECT_EQ(rows(kUplinkBaseRow, kUplinkDepth + 4), before);
    EXPECT_EQ(down_jobs(), jobs) << "no write reached the adapter";
}

TEST_F(QosMapUplink, NullCallerAndUnregisteredFunction)
{
    EXPECT_EQ(dpp_tm_flowid_pport_table_set(nullptr, 0, 1), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_tm_pport_trust_mode_table_del(nullptr, 0), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_tm_pport_mcode_switch_set(nullptr, 0, 1), DPP_NP_RC_POINT_NULL);
    // PF 5 of the slot was never registered: its device lookup fails
    DPP_PF_INFO_T absent{0, 0x0500};
    size_t jobs = down_jobs();
    EXPECT_NE(dpp_tm_flowid_pport_table_set(&absent, 0, 1), DPP_OK);
    EXPECT_EQ(down_jobs(), jobs);
    EXPECT_EQ(row(kUplinkBaseRow), std::vector<uint8_t>(16, 0));
}

// A VF acts on the port like its PF: same table, its PF's lock.
TEST_F(QosMapUplink, AVfCallerWritesThroughItsParentsQueue)
{
    DPP_PF_INFO_T vf{0, 0x0803};
    ASSERT_EQ(dpp_tm_flowid_pport_table_set(&vf, 2, 77), DPP_OK);
    EXPECT_EQ(uplink_field(2, kTmBaseQueue), 77u);
    EXPECT_EQ(uplink_field(2, kHitFlag128), 1u);
}

// The lines are those of the uplink attribute write: the attribute by name
// and number, and the value as given (the delete values do not fit).
TEST_F(QosMapUplink, TheStartAndSuccessLinesNameTheAttribute)
{
    DPP_PF_INFO_T pf = pf_info(1);
    struct Case {
        const char *desc;
        DPP_STATUS (*call)(DPP_PF_INFO_T *);
        const char *line;   // behind "[function] "
    };
    const Case cases[] = {
        {"base queue delete", [](DPP_PF_INFO_T *p) { return dpp_tm_flowid_pport_table_del(p, 4); },
         "slot: 0 vport: 0x0100 sdt_no: 2 index: 4 attr: tm_base_queue(13) value: 4096 "},
        {"trust mode delete", [](DPP_PF_INFO_T *p) { return dpp_tm_pport_trust_mode_table_del(p, 4); },
         "slot: 0 vport: 0x0100 sdt_no: 2 index: 4 attr: trust_mode(19) value: 16 "},
        {"shaping switch", [](DPP_PF_INFO_T *p) { return dpp_tm_pport_mcode_switch_set(p, 4, 1); },
         "slot: 0 vport: 0x0100 sdt_no: 2 index: 4 attr: tm_shape_enable(17) value: 1 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        fresh();
        ASSERT_EQ(c.call(&pf), DPP_OK);
        EXPECT_EQ(log_count(std::string("] ") + c.line + "start.\n"), 1u) << log_messages();
        EXPECT_EQ(log_count(std::string("] ") + c.line + "success.\n"), 1u);
    }
}

} // namespace
