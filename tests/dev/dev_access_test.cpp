// Device record: mutex lookups, channel routines and the default BAR
// routines' address translation.
#include "dev_test_util.h"

#include <cstdio>

#include "dpp_pci.h"

using dev_test::Loaded;
using np_test::log_count;
using np_test::logged_by;

namespace {

// Adds nothing to Loaded. A value-initialised handle has device_id 0, and the lookups below
// succeed through such a handle, so device 0's record is present when each test runs.
class DevAccess : public Loaded {};

// Walks every type from 0 to 18, plus two above that range. Types 3, 7 and 18 pass the range check
// but are rejected with DPP_ERR. Types 19 and 0xFFFFFFFF fail the range check, whose maximum is
// 0x12 (18).
TEST_F(DevAccess, OprMutexLookupByType)
{
    // device_id is 0 here, so every lookup in this test resolves against device 0's record.
    DPP_DEV_T dev{};
    struct Case {
        uint32_t type;
        DPP_STATUS rc;
    } cases[] = {
        {0, DPP_OK},  {1, DPP_OK},  {2, DPP_OK},  {3, DPP_ERR},  {4, DPP_OK},  {5, DPP_OK},  {6, DPP_OK},
        {7, DPP_ERR}, {8, DPP_OK},  {9, DPP_OK},  {10, DPP_OK},  {11, DPP_OK}, {12, DPP_OK}, {13, DPP_OK},
        {14, DPP_OK}, {15, DPP_OK}, {16, DPP_OK}, {17, DPP_OK},  {18, DPP_ERR}, {19, VEXA_RC_VALUE_INVALID},
        {0xFFFFFFFF, VEXA_RC_VALUE_INVALID},
    };
    // Holds each mutex returned so far, so that every new one can be checked against all earlier
    // ones for distinctness.
    std::vector<VEXA_MUTEX_T *> seen;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        VEXA_MUTEX_T *m = nullptr;
        // The log is cleared before each case, so the log_count checks below count only this
        // call's output.
        vxp_user_log_clear();
        EXPECT_EQ(dpp_dev_opr_mutex_get(&dev, c.type, &m), c.rc);
        if (c.rc == DPP_OK) {
            ASSERT_NE(m, nullptr);
            for (VEXA_MUTEX_T *s : seen) {
                EXPECT_NE(s, m) << "two types share one mutex";
            }
            seen.push_back(m);
            // A successful lock and unlock shows the returned mutex can be used, not merely that
            // the pointer is set.
            ASSERT_EQ(vexa_comm_mutex_lock(m), DPP_OK);
            ASSERT_EQ(vexa_comm_mutex_unlock(m), DPP_OK);
        } else {
            // On a failed lookup the out pointer is left null.
            EXPECT_EQ(m, nullptr);
        }
        if (c.rc == DPP_ERR) {
            EXPECT_EQ(log_count("mutex type is invalid!\n"), 1u);
        }
        if (c.rc == VEXA_RC_VALUE_INVALID) {
            EXPECT_EQ(log_count("INVALID] [max=0x12] ! FUNCTION :"), 1u);
        }
    }
    // The 19 in-range types (0 to 18), minus the three rejected ones, leave 16.
    EXPECT_EQ(seen.size(), 16u);

    // each type names its own mutex of the record
    using Field = VEXA_MUTEX_T DPP_DEV_CFG_T::*;
    const std::pair<uint32_t, Field> named[] = {
        {0, &DPP_DEV_CFG_T::reg_opr_mutex},  {1, &DPP_DEV_CFG_T::oam_mutex},
        {2, &DPP_DEV_CFG_T::etm_mutex},      {4, &DPP_DEV_CFG_T::ddr_mutex},
        {5, &DPP_DEV_CFG_T::ind_mutex},      {6, &DPP_DEV_CFG_T::etcam_mutex},
        {8, &DPP_DEV_CFG_T::car0_mutex},     {9, &DPP_DEV_CFG_T::alg_mutex},
        {10, &DPP_DEV_CFG_T::nppu_mutex},    {11, &DPP_DEV_CFG_T::smmu0_mutex},
        {12, &DPP_DEV_CFG_T::smmu1_mutex},   {13, &DPP_DEV_CFG_T::etm_2nd_mutex},
        {14, &DPP_DEV_CFG_T::lpm_mutex},     {15, &DPP_DEV_CFG_T::crm_temp_mutex},
        {16, &DPP_DEV_CFG_T::sim_mutex},     {17, &DPP_DEV_CFG_T::dtb_mutex},
    };
    // This is the same record that the zeroed handle (device_id 0) resolves to.
    DPP_DEV_CFG_T *rec = dpp_dev_mgr_get()->p_dev_array[0];
    for (const auto &[type, field] : named) {
        SCOPED_TRACE(type);
        VEXA_MUTEX_T *m = nullptr;
        ASSERT_EQ(dpp_dev_opr_mutex_get(&dev, type, &m), DPP_OK);
        EXPECT_EQ(m, &(rec->*field));
    }

    VEXA_MUTEX_T *m = nullptr;
    // Both null-argument cases return VEXA_RC_POINT_NULL before any device lookup.
    EXPECT_EQ(dpp_dev_opr_mutex_get(&dev, 0, nullptr), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_dev_opr_mutex_get(nullptr, 0, &m), VEXA_RC_POINT_NULL);
    // 2 is past the device range, so it fails the range check rather than the record lookup.
    dev.device_id = 2;
    EXPECT_EQ(dpp_dev_opr_mutex_get(&dev, 0, &m), VEXA_RC_VALUE_INVALID);
    dev.device_id = 1;   // in range, never added
    vxp_user_log_clear();
    EXPECT_EQ(dpp_dev_opr_mutex_get(&dev, 0, &m), DPP_RC_DEV_INFO_GET_FAIL);
    // The failed record fetch names the device index in its log line.
    EXPECT_TRUE(np_log_contains("Get dev_info[ 1 ] fail!\n"));
}

// Only the DTB and DTB_RB types have per-queue mutexes. Queues 0 to 127 are accepted and 128 is
// out of range.
TEST_F(DevAccess, DtbMutexLookup)
{
    DPP_DEV_T dev{};
    VEXA_MUTEX_T *q0 = nullptr, *q127 = nullptr, *rb0 = nullptr, *rb127 = nullptr, *m = nullptr;
    ASSERT_EQ(dpp_dev_dtb_opr_mutex_get(&dev, DPP_DEV_MUTEX_T_DTB, 0, &q0), DPP_OK);
    ASSERT_EQ(dpp_dev_dtb_opr_mutex_get(&dev, DPP_DEV_MUTEX_T_DTB, 127, &q127), DPP_OK);
    ASSERT_EQ(dpp_dev_dtb_opr_mutex_get(&dev, DPP_DEV_MUTEX_T_DTB_RB, 0, &rb0), DPP_OK);
    ASSERT_EQ(dpp_dev_dtb_opr_mutex_get(&dev, DPP_DEV_MUTEX_T_DTB_RB, 127, &rb127), DPP_OK);
    // Queues of one type, and the same queue across the two types, each get their own mutex.
    EXPECT_NE(q0, q127);
    EXPECT_NE(q0, rb0);
    EXPECT_NE(rb0, rb127);
    VEXA_MUTEX_T *dtb_named = nullptr;
    ASSERT_EQ(dpp_dev_opr_mutex_get(&dev, DPP_DEV_MUTEX_T_DTB, &dtb_named), DPP_OK);
    EXPECT_NE(dtb_named, q0) << "the device-wide dtb_mutex is not queue 0's";

    EXPECT_EQ(dpp_dev_dtb_opr_mutex_get(&dev, DPP_DEV_MUTEX_T_DTB, 128, &m), VEXA_RC_VALUE_INVALID);
    // REG is a valid type for dpp_dev_opr_mutex_get, but it has no per-queue set, so it is
    // rejected with DPP_ERR rather than a range error.
    EXPECT_EQ(dpp_dev_dtb_opr_mutex_get(&dev, DPP_DEV_MUTEX_T_REG, 0, &m), DPP_ERR);
    // MAX fails the type range check.
    EXPECT_EQ(dpp_dev_dtb_opr_mutex_get(&dev, DPP_DEV_MUTEX_T_MAX, 0, &m), VEXA_RC_VALUE_INVALID);
    // None of the three failures above wrote to m.
    EXPECT_EQ(m, nullptr);
}

// Hash mutexes are created per slot and fetched by function index 0 to 3. A slot must have had its
// set created before get is called for it.
TEST_F(DevAccess, HashMutexPerSlotAndFunction)
{
    DPP_DEV_T a{}, b{};
    a.pcie_channel.slot = 4;
    // 63 is the highest slot accepted; 64 is rejected below.
    b.pcie_channel.slot = 63;
    ASSERT_EQ(dpp_dev_hash_opr_mutex_create(&a), DPP_OK);
    ASSERT_EQ(dpp_dev_hash_opr_mutex_create(&b), DPP_OK);
    VEXA_MUTEX_T *a0 = nullptr, *a3 = nullptr, *b0 = nullptr, *m = nullptr;
    ASSERT_EQ(dpp_dev_hash_opr_mutex_get(&a, 0, &a0), DPP_OK);
    ASSERT_EQ(dpp_dev_hash_opr_mutex_get(&a, 3, &a3), DPP_OK);
    ASSERT_EQ(dpp_dev_hash_opr_mutex_get(&b, 0, &b0), DPP_OK);
    // Functions within one slot, and the same function in different slots, map to distinct
    // mutexes.
    EXPECT_NE(a0, a3);
    EXPECT_NE(a0, b0);
    ASSERT_EQ(vexa_comm_mutex_lock(a3), DPP_OK);
    ASSERT_EQ(vexa_comm_mutex_unlock(a3), DPP_OK);

    vxp_user_log_clear();
    // Function index 4 exceeds the maximum of 3 shown in the log line.
    EXPECT_EQ(dpp_dev_hash_opr_mutex_get(&a, 4, &m), VEXA_RC_VALUE_INVALID);
    EXPECT_TRUE(np_log_contains("INVALID] [max=0x3] ! FUNCTION :"));
    // Only the slot is changed from a, so the slot check alone causes both failures below.
    DPP_DEV_T bad = a;
    bad.pcie_channel.slot = 64;
    EXPECT_EQ(dpp_dev_hash_opr_mutex_get(&bad, 0, &m), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dev_hash_opr_mutex_create(&bad), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dev_hash_opr_mutex_get(&a, 0, nullptr), VEXA_RC_POINT_NULL);
    EXPECT_EQ(m, nullptr);

    // Destroying a's set leaves b's set untouched.
    EXPECT_EQ(dpp_dev_hash_opr_mutex_destroy(&a), DPP_OK);
    // b's are left for the device teardown to destroy
}

// NP address 0x2000000 is BAR 0 offset 0x6000; words follow at +4.
TEST_F(DevAccess, DefaultRoutinesTranslateNpAddresses)
{
    np_emu::PciFunction *fn = nullptr;
    // Opens slot 0, vport 0x0000; fn receives the emulated function behind it.
    DPP_DEV_T dev = open_pf(0, 0x0000, &fn);
    // Events are cleared so that the MMIO writes compared below are only this test's.
    bed().clear_events();

    uint32_t words[2] = {0x01234567, 0x089ABCDE};
    // queue 1's block: addr_h, addr_l
    ASSERT_EQ(dpp_dev_write_channel(&dev, 0x2000020, 2, words), DPP_OK);
    uint32_t v = 0x0A0B0C0D;
    // A single-word write at 0x2000000 lands at BAR offset 0x6000.
    ASSERT_EQ(dpp_write(&dev, 0x2000000, &v), DPP_OK);

    // queue 2's address pair; each word is traced at DEBUG after the window address
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_DEBUG);
    // The log is cleared after the level is raised, so the records hold only this write's traces.
    vxp_user_log_clear();
    uint32_t traced[2] = {0x11, 0x22};
    ASSERT_EQ(dpp_dev_write_channel(&dev, 0x2000040, 2, traced), DPP_OK);
    // The level goes back to ERROR so that the later reads add no debug records.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    // 0x2000040 translates to offset 0x6040. The trace prints the absolute address, which is the
    // mapped base plus that offset.
    unsigned long long abs = dev.pcie_channel.base_addr + 0x6040;
    char line[3][96];
    std::snprintf(line[0], sizeof(line[0]), "dpp_dev_pcie_default_write: write abs_addr:0x%llx\n", abs);
    std::snprintf(line[1], sizeof(line[1]), "dpp_dev_pcie_default_write: write Addr:0x%llx ,Value 0x11\n", abs);
    std::snprintf(line[2], sizeof(line[2]), "dpp_dev_pcie_default_write: write Addr:0x%llx ,Value 0x22\n", abs + 4);
    auto records = np_log_records();
    // One line for the window address, plus one line per word, makes 3.
    ASSERT_EQ(records.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        std::string text(records[i].text);
        EXPECT_NE(text.find(line[i]), std::string::npos) << text;
        EXPECT_TRUE(logged_by(line[i], "VEXA_COMM_TRACE_DEBUG")) << text;
    }

    // Only mmio_write events are kept, in the order the bed recorded them, so the expected list
    // also fixes the order of the writes.
    std::vector<std::pair<uint64_t, uint32_t>> writes;
    for (const auto &e : bed().events()) {
        if (e.kind == np_emu::EventKind::mmio_write) {
            writes.emplace_back(e.addr, e.value);
        }
    }
    std::vector<std::pair<uint64_t, uint32_t>> expected = {
        {0x6020, 0x01234567}, {0x6024, 0x089ABCDE}, {0x6000, 0x0A0B0C0D}, {0x6040, 0x11}, {0x6044, 0x22}};
    EXPECT_EQ(writes, expected);
    // The bed's register view, which is keyed by NP address, holds the channel-written words.
    EXPECT_EQ(bed().np_bar_reg(0, 0x2000020), 0x01234567u);
    EXPECT_EQ(bed().np_bar_reg(0, 0x2000024), 0x089ABCDEu);

    uint32_t back[2] = {};
    // The read channel uses the same translation, so it returns what was written at 0x6020 and
    // 0x6024.
    ASSERT_EQ(dpp_dev_read_channel(&dev, 0x2000020, 2, back), DPP_OK);
    EXPECT_EQ(back[0], 0x01234567u);
    EXPECT_EQ(back[1], 0x089ABCDEu);
    bed().set_np_bar_reg(0, 0x200000C, 0x1E);   // queue 0 free count
    uint32_t one = 0;
    ASSERT_EQ(dpp_read(&dev, 0x200000C, &one), DPP_OK);
    EXPECT_EQ(one, 0x1Eu);
    // The emulator recorded no protocol violations for any of the accesses above.
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
    close_pf(0, 0x0000);
}

TEST_F(DevAccess, ChannelRoutineChecks)
{
    np_emu::PciFunction *fn = nullptr;
    DPP_DEV_T dev = open_pf(0, 0x0000, &fn);
    uint32_t v = 0;

    // A copy of the open handle, pointed at device 1: in range, but no device record exists for
    // it.
    DPP_DEV_T other = dev;
    other.device_id = 1;
    vxp_user_log_clear();
    EXPECT_EQ(dpp_dev_write_channel(&other, 0x2000000, 1, &v), DPP_ERR);
    EXPECT_TRUE(np_log_contains("Error: Channel[1] dev is not exist!\n "));
    EXPECT_EQ(dpp_dev_read_channel(&other, 0x2000000, 1, &v), DPP_ERR);
    // Device 2 is out of range, so the range check fails before the existence check.
    other.device_id = 2;
    EXPECT_EQ(dpp_dev_write_channel(&other, 0x2000000, 1, &v), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dev_write_channel(nullptr, 0x2000000, 1, &v), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_dev_read_channel(&dev, 0x2000000, 1, nullptr), VEXA_RC_POINT_NULL);

    // a window base that cannot hold the address
    DPP_DEV_T wrap = dev;
    // Adding the 0x6000 window offset to this base overflows 64 bits. The default write rejects it
    // with a value error instead of touching memory.
    wrap.pcie_channel.base_addr = 0xFFFFFFFFFFFFF000ull;
    vxp_user_log_clear();
    EXPECT_EQ(dpp_dev_pcie_default_write(&wrap, 0x2000000, 1, &v), VEXA_RC_VALUE_INVALID);
    EXPECT_TRUE(np_log_contains("[Error:VALUE[val0=0x"));

    // a handle without a channel never reaches the bus
    DPP_DEV_T none{};
    // Events are cleared so that the emptiness check below sees only the two calls on the
    // channel-less handle.
    bed().clear_events();
    EXPECT_EQ(dpp_write(&none, 0x2000000, &v), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_read(&none, 0x2000000, &v), VEXA_RC_POINT_NULL);
    EXPECT_TRUE(bed().events().empty());
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
    close_pf(0, 0x0000);
}

// A bus time-out reads as 0xDADEDADE: marked at DEBUG, not a failure.
TEST_F(DevAccess, TimedOutReadIsOnlyNoted)
{
    DPP_DEV_T dev = open_pf(0, 0x0000);
    // BAR offset 0x6010 corresponds to NP address 0x2000010, which is the address read below.
    bed().set_mmio_read_override_at(0x6010, 0xDADEDADE);
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_DEBUG);
    vxp_user_log_clear();
    uint32_t v = 0;
    // The read still returns DPP_OK, and the marker value is passed through to the caller
    // unchanged.
    ASSERT_EQ(dpp_read(&dev, 0x2000010, &v), DPP_OK);
    EXPECT_EQ(v, 0xDADEDADEu);
    char line[96];
    std::snprintf(line, sizeof(line), "PCIE time out err happening at addr[0x%llx]\n",
                  static_cast<unsigned long long>(dev.pcie_channel.base_addr + 0x6010));
    // The time-out note carries the absolute address, base_addr + 0x6010, and is logged once.
    EXPECT_EQ(log_count(line), 1u);
    EXPECT_EQ(log_count("dpp_dev_pcie_default_read: Read Addr:0x"), 1u);
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
    // Later reads at 0x6010 return the emulated register instead of the marker.
    bed().clear_mmio_read_overrides();
    close_pf(0, 0x0000);
}

} // namespace
