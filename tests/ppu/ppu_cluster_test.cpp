// The cluster record and the cluster SDT copies.
#include "ppu_test_util.h"

#include "dpp_reg_api.h"

using namespace ppu_test;

namespace {

// Holds the cluster map of one device as vectors, so gtest can compare and print each array as a
// whole.
struct Record {
    std::vector<uint32_t> cls;
    std::vector<uint32_t> mem;
};

// Copies the six cls_use flags and the three instr_mem flags of g_ppu_cls_bit_map[dev_id]. dev_id
// must index that array; the tests use 0 and 1.
Record record_of(uint32_t dev_id)
{
    const DPP_PPU_CLS_BITMAP_T &m = g_ppu_cls_bit_map[dev_id];
    return {std::vector<uint32_t>(m.cls_use, m.cls_use + 6), std::vector<uint32_t>(m.instr_mem, m.instr_mem + 3)};
}

// The fixture loads the module, so device 0 starts with every cluster and instruction memory
// marked 1. Tests that change the map end by parsing 63 to bring that state back.
TEST_F(PpuTest, LoadMarksEveryClusterInUse)
{
    Record r = record_of(0);
    EXPECT_EQ(r.cls, std::vector<uint32_t>(6, 1));
    EXPECT_EQ(r.mem, std::vector<uint32_t>(3, 1));
}

TEST_F(PpuTest, ParseClusterBitmap)
{
    // The expected memories follow cluster pairs: clusters 0–1 give memory 0, 2–3 give memory 1
    // and 4–5 give memory 2. For example, bitmap 5 sets bits 0 and 2, so clusters 0 and 2 and
    // memories 0 and 1. The map is not reset between cases. The rejected 64 shows the zeros left
    // by "none", and the rejected 0xFFFFFFFF shows the ones left by "all six", so a refused bitmap
    // leaves the record as it was.
    struct Case {
        const char *what;
        uint32_t bitmap;
        DPP_STATUS rc;
        std::vector<uint32_t> cls, mem;
    } cases[] = {
        {"clusters 0 and 2: memories 0 and 1", 5, DPP_OK, {1, 0, 1, 0, 0, 0}, {1, 1, 0}},
        {"cluster 5 alone: memory 2", 0x20, DPP_OK, {0, 0, 0, 0, 0, 1}, {0, 0, 1}},
        {"cluster 1 alone: memory 0", 0x2, DPP_OK, {0, 1, 0, 0, 0, 0}, {1, 0, 0}},
        {"none", 0, DPP_OK, {0, 0, 0, 0, 0, 0}, {0, 0, 0}},
        {"64 records nothing", 64, VEXA_RC_VALUE_INVALID, {0, 0, 0, 0, 0, 0}, {0, 0, 0}},
        {"all six", 63, DPP_OK, {1, 1, 1, 1, 1, 1}, {1, 1, 1}},
        {"0xFFFFFFFF records nothing", 0xFFFFFFFF, VEXA_RC_VALUE_INVALID, {1, 1, 1, 1, 1, 1}, {1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the log so the rejection line is counted for this case only.
        vxp_user_log_clear();
        EXPECT_EQ(dpp_ppu_parse_cls_bitmap(0, c.bitmap), c.rc);
        Record r = record_of(0);
        EXPECT_EQ(r.cls, c.cls);
        EXPECT_EQ(r.mem, c.mem);
        if (c.rc != DPP_OK) {
            // Only a refused bitmap logs this line, and it carries the 0..0x3f range.
            EXPECT_EQ(log_count("INVALID] [min=0x0,max=0x3f] ! FUNCTION :dpp_ppu_parse_cls_bitmap !\n"), 1u);
        }
    }

    // a bad device: each setter refuses with its own lines, the parse still answers 0
    vxp_user_log_clear();
    // Device 2 is outside the map's 0..1 range. Each of the six cls_use calls and the three
    // instr_mem calls inside the parse logs its own rejection, yet the parse returns DPP_OK.
    EXPECT_EQ(dpp_ppu_parse_cls_bitmap(2, 5), DPP_OK);
    EXPECT_EQ(log_count("[Error:VALUE[0x2] INVALID] [min=0x0,max=0x1] ! FUNCTION :dpp_ppu_cls_use_set !\n"), 6u);
    EXPECT_EQ(log_count("[Error:VALUE[0x2] INVALID] [min=0x0,max=0x1] ! FUNCTION :dpp_ppu_instr_mem_set !\n"), 3u);
    // Record 0 keeps the ones of the "all six" case and record 1 stays zero, so nothing was
    // written for device 2.
    EXPECT_EQ(record_of(0).cls, std::vector<uint32_t>(6, 1));
    EXPECT_EQ(record_of(1).cls, std::vector<uint32_t>(6, 0));
}

TEST_F(PpuTest, ClusterRecordAccessors)
{
    // 0x77 is accepted and read back unchanged: the setter does not reduce the flag to 0 or 1.
    EXPECT_EQ(dpp_ppu_cls_use_set(0, 4, 0x77), DPP_OK);
    EXPECT_EQ(dpp_ppu_cls_use_get(0, 4), 0x77u) << "the flag is stored as given";
    EXPECT_EQ(dpp_ppu_cls_use_set(0, 6, 1), VEXA_RC_VALUE_INVALID);
    // On an out-of-range cluster, the getter returns the error code in place of a flag.
    EXPECT_EQ(dpp_ppu_cls_use_get(0, 6), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(log_count("[Error:VALUE[0x6] INVALID] [min=0x0,max=0x5] ! FUNCTION :dpp_ppu_cls_use_get !\n"), 1u);
    EXPECT_EQ(dpp_ppu_cls_use_get(2, 0), VEXA_RC_VALUE_INVALID);
    // instr_mem indices run 0..2, so 3 is refused.
    EXPECT_EQ(dpp_ppu_instr_mem_set(0, 3, 1), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_ppu_instr_mem_set(0, 2, 0), DPP_OK);
    EXPECT_EQ(g_ppu_cls_bit_map[0].instr_mem[2], 0u);
    // Restores the all-ones map after cls_use[4] = 0x77 and instr_mem[2] = 0.
    ASSERT_EQ(dpp_ppu_parse_cls_bitmap(0, 63), DPP_OK);
}

TEST_F(PpuTest, SdtWriteReachesTheCluster)
{
    // The test expects exactly three writes: the high data word, the low data word, then the index
    // into the address register. The address write is the one that commits the entry.
    struct Case {
        const char *what;
        uint32_t cluster, index;
        DPP_SDT_TBL_DATA_T data;
    } cases[] = {
        {"cluster 0, entry 0", 0, 0, {0x6A5A5A5A, 0x00000001}},
        {"cluster 3, entry 0x7E", 3, 0x7E, {0x12345678, 0x9ABCDEF0}},
        {"cluster 5, entry 255", 5, 255, {0xFFFFFFFF, 0xFFFFFFFF}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // fresh() comes first in each case so the list compared below holds only this case's
        // writes.
        fresh();
        ASSERT_EQ(dpp_ppu_sdt_tbl_write(&dev(), c.cluster, c.index, &c.data), DPP_OK);
        // Each cluster's three registers sit at 0x8C000 + c·0x8000. For cluster 3 that gives
        // 0xA4000 (high), 0xA4004 (low) and 0xA4008 (address).
        std::vector<RegAccess> want = {
            wr(kClsHigh, cls_high_addr(c.cluster), c.data.data_high32),
            wr(kClsLow, cls_low_addr(c.cluster), c.data.data_low32),
            wr(kClsAddr, cls_addr_addr(c.cluster), c.index),   // operate_type (bit 8) 0
        };
        EXPECT_EQ(reg_accesses(bed()), want);
        // The entry is high:low as one 64-bit value. For example, 0x12345678 and 0x9ABCDEF0 give
        // 0x123456789ABCDEF0.
        uint64_t v = static_cast<uint64_t>(c.data.data_high32) << 32 | c.data.data_low32;
        EXPECT_EQ(bed().ppu_sdt(kSlot, c.cluster, c.index), v);
    }
    // other clusters' copies are untouched
    EXPECT_EQ(bed().ppu_sdt(kSlot, 1, 0x7E), 0u);
    // Cluster 3's entry 0 stays 0 although cluster 0's entry 0 and cluster 3's entry 0x7E were
    // written. Each write lands only at its own (cluster, index).
    EXPECT_EQ(bed().ppu_sdt(kSlot, 3, 0), 0u);
    EXPECT_TRUE(bed().violations().empty());
}

TEST_F(PpuTest, SdtWriteToAStoppedCluster)
{
    // Marks cluster 2 as stopped in device 0's map. The write to it then returns 1 before any
    // register message is sent.
    ASSERT_EQ(dpp_ppu_cls_use_set(0, 2, 0), DPP_OK);
    DPP_SDT_TBL_DATA_T d{0x20000000, 0x10};
    EXPECT_EQ(dpp_ppu_sdt_tbl_write(&dev(), 2, 9, &d), 1u);
    EXPECT_EQ(log_count("Dev_id[0]_ERROR: \n"), 1u);
    EXPECT_EQ(log_count("[Error:cluster 2 stop] ! FUNCTION : dpp_ppu_sdt_tbl_write!\n"), 1u);
    EXPECT_TRUE(bed().agent_messages().empty());
    EXPECT_EQ(bed().ppu_sdt(kSlot, 2, 9), 0u);

    // the neighbours are still written
    EXPECT_EQ(dpp_ppu_sdt_tbl_write(&dev(), 3, 9, &d), DPP_OK);
    // Restores cls_use[2] to 1 for later tests.
    ASSERT_EQ(dpp_ppu_parse_cls_bitmap(0, 63), DPP_OK);
}

TEST_F(PpuTest, SdtWriteArgumentChecks)
{
    // dev2 is a copy of the fixture's device with an id outside 0..1.
    DPP_SDT_TBL_DATA_T d{1, 2};
    DPP_DEV_T dev2 = dev();
    dev2.device_id = 2;
    struct Case {
        const char *what;
        DPP_DEV_T *dev;
        uint32_t cluster, index;
        const DPP_SDT_TBL_DATA_T *p;
        DPP_STATUS rc;
        const char *line;
    } cases[] = {
        {"null device", nullptr, 0, 0, &d, VEXA_RC_POINT_NULL, "[Error:POINT NULL] ! FUNCTION : dpp_ppu_sdt_tbl_write!"},
        {"index 256", &dev(), 0, 256, &d, VEXA_RC_VALUE_INVALID, "[min=0x0,max=0xff] ! FUNCTION :dpp_ppu_sdt_tbl_write"},
        {"null data", &dev(), 0, 0, nullptr, VEXA_RC_POINT_NULL, "[Error:POINT NULL] ! FUNCTION : dpp_ppu_sdt_tbl_write!"},
        {"cluster 6", &dev(), 6, 0, &d, VEXA_RC_VALUE_INVALID, "[min=0x0,max=0x5] ! FUNCTION :dpp_ppu_sdt_tbl_write"},
        {"device 2", &dev2, 0, 0, &d, VEXA_RC_VALUE_INVALID, "[min=0x0,max=0x1] ! FUNCTION :dpp_ppu_sdt_tbl_write"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vxp_user_log_clear();
        EXPECT_EQ(dpp_ppu_sdt_tbl_write(c.dev, c.cluster, c.index, c.p), c.rc);
        // The expected substrings leave out the value part of the line, so each matches the one
        // rejection line logged for its case.
        EXPECT_EQ(log_count(c.line), 1u);
    }
    // No case reached the hardware, so every check runs before the first register write.
    EXPECT_TRUE(bed().agent_messages().empty());
}

// The first failing write stops the sequence: the address (the command)
// is never written after a lost data word.
TEST_F(PpuTest, SdtWriteStopsAtTheFirstFailure)
{
    struct Case {
        const char *what;
        uint32_t failing;
        size_t sent;
    } cases[] = {{"high word", kClsHigh, 1}, {"low word", kClsLow, 2}, {"address", kClsAddr, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        bed().clear_faults();
        // Forces result 1 on any REG message with this reg_no, so every write to that register
        // fails.
        np_emu::AgentFault f;
        f.type = kMsgReg;
        f.reg_no = static_cast<int>(c.failing);
        f.effect = np_emu::AgentFault::Effect::force_result;
        f.value = 1;
        bed().add_agent_fault(f);
        DPP_SDT_TBL_DATA_T d{0x40000000, 0xAB};
        DPP_STATUS rc = dpp_ppu_sdt_tbl_write(&dev(), 1, 0x10, &d);
        EXPECT_NE(rc, DPP_OK);
        EXPECT_EQ(log_count("!-- dpp_ppu_sdt_tbl_write Call dpp_reg_write Fail!\n"), 1u);
        EXPECT_EQ(reg_accesses(bed()).size(), c.sent);
        // The entry stays 0 in all three cases, including when the failing message is the address
        // write itself.
        EXPECT_EQ(bed().ppu_sdt(kSlot, 1, 0x10), 0u);
    }
}

// The model of the cluster copy: operate_type 1 is no defined command, and
// an address written before both data words commits stale data.
TEST_F(PpuTest, ClusterCopyProtocolBreaches)
{
    // operate_type 1 with index 0x22, written straight to cluster 4's address register. The bed
    // records one violation naming operate_type 1 and commits nothing.
    DPP_PPU4K_CLUSTER_ADDR_R_MEX_T cmd{1, 0x22};
    ASSERT_EQ(dpp_reg_write(&dev(), PPU4K_CLUSTER_ADDR_R_MEXr, 4, 0, &cmd), DPP_OK);
    ASSERT_EQ(bed().violations().size(), 1u);
    EXPECT_NE(bed().violations()[0].find("operate_type 1"), std::string::npos);
    EXPECT_EQ(bed().ppu_sdt(kSlot, 4, 0x22), 0u);
    // Clears the violation so the second half starts with none recorded.
    bed().clear_violations();

    DPP_PPU4K_CLUSTER_WR_HIGH_DATA_R_MEX_T high{0x33};
    ASSERT_EQ(dpp_reg_write(&dev(), PPU4K_CLUSTER_WR_HIGH_DATA_R_MEXr, 4, 0, &high), DPP_OK);
    cmd.operate_type = 0;
    // fresh() runs between the high word and the commit, and the cluster still holds 0x33. No low
    // word was written, so entry 0x22 (34) commits as 0x33 << 32 = 0x3300000000.
    fresh();
    ASSERT_EQ(dpp_reg_write(&dev(), PPU4K_CLUSTER_ADDR_R_MEXr, 4, 0, &cmd), DPP_OK);
    EXPECT_EQ(bed().ppu_sdt(kSlot, 4, 0x22), 0x3300000000ull);
    bool noted = false;
    // Scans the whole event log, because the stale marker is one event among the write events.
    for (const auto &e : bed().events()) {
        noted = noted || e.text.find("PPU cluster 4 SDT entry 34 = 0x3300000000 (stale") != std::string::npos;
    }
    EXPECT_TRUE(noted) << "the stale commit is in the event log";
}

// The event log shows the cluster's view: both data words, then the
// commit of the entry.
TEST_F(PpuTest, ClusterCopyOrderInTheEventLog)
{
    DPP_SDT_TBL_DATA_T d{0x2AAAAAAA, 0x55555555};
    ASSERT_EQ(dpp_ppu_sdt_tbl_write(&dev(), 1, 7, &d), DPP_OK);
    std::vector<std::string> seen;
    for (const auto &e : bed().events()) {
        // Keeps only agent messages and the cluster's own commit lines.
        if (e.kind == np_emu::EventKind::agent_msg || e.text.find("PPU cluster") != std::string::npos) {
            seen.push_back(e.text);
        }
    }
    // Four events, in order: REG 575 (high), REG 576 (low), the commit line, then REG 577
    // (address). The commit is printed in lowercase hex, high word first.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NE(seen[0].find("reg 575"), std::string::npos) << seen[0];
    EXPECT_NE(seen[1].find("reg 576"), std::string::npos) << seen[1];
    EXPECT_EQ(seen[2], "PPU cluster 1 SDT entry 7 = 0x2aaaaaaa55555555");
    EXPECT_NE(seen[3].find("reg 577"), std::string::npos) << seen[3];
}

} // namespace
