// Module load and unload, device bring-up, and the flow-init flags.
#include "dev_test_util.h"

#include "dpp_drv_init.h"
#include "dpp_dtb.h"
#include "dpp_init.h"
#include "dpp_np_init.h"
#include "dpp_sdt_mgr.h"

using np_test::log_count;
using dev_test::pf;

namespace {

// The log records containing one of `keys`, in the order written, each
// shown as the first of `expected` it contains (itself when none), so that
// a comparison with `expected` checks both the lines and their order.
std::vector<std::string> log_lines_in_order(const std::vector<std::string> &keys,
                                            const std::vector<std::string> &expected)
{
    std::vector<std::string> out;
    for (const auto &r : np_log_records()) {
        std::string text(r.text);
        bool wanted = false;
        for (const std::string &k : keys) {
            wanted = wanted || text.find(k) != std::string::npos;
        }
        if (!wanted) {
            continue;
        }
        std::string shown = text;
        for (const std::string &e : expected) {
            if (text.find(e) != std::string::npos) {
                shown = e;
                break;
            }
        }
        out.push_back(shown);
    }
    return out;
}

// Bookkeeping that makes a teardown step fail after it has released its
// object: the count it decrements is already zero.
struct BrokenCounts {
    bool sdt_tables;    // dpp_sdt_mgr_destroy fails
    bool devices;       // dpp_dev_del fails
};

void break_counts(const BrokenCounts &b)
{
    if (b.sdt_tables) {
        g_sdt_mgr.channel_num = 0;
    }
    if (b.devices) {
        dpp_dev_mgr_get()->device_num = 0;
    }
}

const char k_sdt_count_line[] = "[Error:VALUE[val0=0x0] INVALID] [val1=0x1] ! FUNCTION :dpp_sdt_mgr_destroy !\n";
const char k_dev_count_line[] = "[Error:VALUE[val0=0x0] INVALID] [val1=0x1] ! FUNCTION :dpp_dev_del !\n";

// Nothing loaded: each scenario loads and unloads itself.
class Lifecycle : public np_test::Fixture {
protected:
    Lifecycle() : Fixture({.load = np_test::Load::none, .pfs = 0}) {}
};

TEST_F(Lifecycle, LoadAndUnload)
{
    ASSERT_EQ(dpp_np_init(), 0);
    EXPECT_EQ(log_count("[dpp_np_init] start.\n"), 1u);
    EXPECT_EQ(log_count("[dpp_np_init] success.\n"), 1u);
    DPP_DEV_MGR_T *mgr = dpp_dev_mgr_get();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->is_init, 1u);
    EXPECT_EQ(mgr->device_num, 1u);
    ASSERT_NE(mgr->p_dev_array[0], nullptr);
    EXPECT_EQ(mgr->p_dev_array[1], nullptr);
    EXPECT_EQ(mgr->p_dev_array[0]->dev_type, DPP_DEV_TYPE_CHIP);
    EXPECT_EQ(mgr->p_dev_array[0]->access_type, DPP_DEV_ACCESS_TYPE_PCIE);
    EXPECT_EQ(mgr->p_dev_array[0]->p_pcie_write_fun, &dpp_dev_pcie_default_write);
    EXPECT_EQ(mgr->p_dev_array[0]->p_pcie_read_fun, &dpp_dev_pcie_default_read);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start() + 2);   // the device record and the SDT soft table
    // load touches no hardware and sends nothing to the firmware
    EXPECT_TRUE(bed().events().empty());
    EXPECT_TRUE(bed().agent_messages().empty());

    vxp_user_log_clear();
    dpp_np_exit();
    EXPECT_EQ(log_count("[dpp_np_exit] start.\n"), 1u);
    EXPECT_EQ(log_count("[dpp_np_exit] success.\n"), 1u);
    EXPECT_EQ(log_count("Fail!"), 0u);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());

    // a second load in the same process starts from scratch
    vxp_user_log_clear();
    ASSERT_EQ(dpp_np_init(), 0);
    EXPECT_EQ(log_count("Dev is already initialized.\n"), 0u);
    dpp_np_exit();
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());
}

TEST_F(Lifecycle, SecondDeviceInitReusesTheRecord)
{
    ASSERT_EQ(dpp_np_init(), 0);
    np_emu::PciFunction &fn = bed().add_function(4, np_emu::FunctionOptions{});
    DPP_PF_INFO_T info = pf(4, 0x0000);
    ASSERT_EQ(dpp_dev_pcie_channel_add(&info, fn.dev()), DPP_OK);
    DPP_DEV_CFG_T *record = dpp_dev_mgr_get()->p_dev_array[0];
    uint32_t allocated = g_vexa_malloc_num;

    vxp_user_log_clear();
    ASSERT_EQ(dpp_init(0), DPP_OK);
    EXPECT_EQ(log_count("Dev is already initialized.\n"), 1u);
    EXPECT_EQ(log_count("Dev_id[0]_ERROR: Device is added again!!!\n"), 1u);
    EXPECT_EQ(dpp_dev_mgr_get()->p_dev_array[0], record);
    EXPECT_EQ(dpp_dev_mgr_get()->device_num, 1u);
    EXPECT_EQ(g_vexa_malloc_num, allocated);
    // the channel table starts empty again, and its mapping was given back
    DPP_DEV_T dev{};
    EXPECT_EQ(dpp_dev_get(&info, &dev), VEXA_RC_POINT_NULL);
    EXPECT_FALSE(fn.mapped());
    // the mutexes work after the reset
    VEXA_MUTEX_T *m = nullptr;
    ASSERT_EQ(dpp_dev_opr_mutex_get(&dev, DPP_DEV_MUTEX_T_DTB, &m), DPP_OK);
    ASSERT_EQ(vexa_comm_mutex_lock(m), DPP_OK);
    ASSERT_EQ(vexa_comm_mutex_unlock(m), DPP_OK);

    dpp_np_exit();
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());
}

TEST_F(Lifecycle, DeviceIdRange)
{
    struct Case {
        const char *what;
        uint32_t dev_id;
        DPP_STATUS rc;
        size_t range_lines;
    } cases[] = {
        {"2 is beyond the two devices", 2, VEXA_RC_VALUE_INVALID, 2},
        {"all ones", 0xFFFFFFFF, VEXA_RC_VALUE_INVALID, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vxp_user_log_clear();
        EXPECT_EQ(dpp_init(c.dev_id), c.rc);
        EXPECT_EQ(log_count("INVALID] [min=0x0,max=0x1] ! FUNCTION :"), c.range_lines);
        EXPECT_EQ(dpp_dev_mgr_get(), nullptr) << "nothing was set up";
    }
}

TEST_F(Lifecycle, DeviceAddAndDelete)
{
    vxp_user_log_clear();
    EXPECT_EQ(dpp_dev_add(0, DPP_DEV_TYPE_CHIP, DPP_DEV_ACCESS_TYPE_PCIE, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                          nullptr),
              VEXA_RC_POINT_NULL);
    EXPECT_EQ(log_count("Error: dev_mgr is not init.\n"), 1u);
    EXPECT_EQ(log_count("[Error:POINT NULL] ! FUNCTION : dpp_dev_add!\n"), 1u);
    DPP_PF_INFO_T info = pf(0, 0);
    DPP_DEV_T dev{};
    EXPECT_EQ(dpp_dev_get(&info, &dev), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_dev_del(0), VEXA_RC_POINT_NULL);

    ASSERT_EQ(dpp_dev_init(), DPP_OK);
    EXPECT_EQ(dpp_dev_del(1), DPP_OK) << "absent device";
    EXPECT_EQ(dpp_dev_del(2), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dev_add(2, DPP_DEV_TYPE_CHIP, DPP_DEV_ACCESS_TYPE_PCIE, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                          nullptr),
              VEXA_RC_VALUE_INVALID);

    // device 1 with its own routines, stored as given
    ASSERT_EQ(dpp_dev_add(1, DPP_DEV_TYPE_FPGA, DPP_DEV_ACCESS_TYPE_RISCV, 1, 2, 3, 4, nullptr, nullptr,
                          &dpp_dev_pcie_default_write, nullptr),
              DPP_OK);
    DPP_DEV_CFG_T *rec = dpp_dev_mgr_get()->p_dev_array[1];
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->device_id, 1u);
    EXPECT_EQ(rec->pcie_addr, 1u);
    EXPECT_EQ(rec->riscv_addr, 2u);
    EXPECT_EQ(rec->dma_vir_addr, 3u);
    EXPECT_EQ(rec->dma_phy_addr, 4u);
    EXPECT_EQ(rec->p_riscv_write_fun, &dpp_dev_pcie_default_write);
    EXPECT_EQ(rec->p_riscv_read_fun, nullptr);
    EXPECT_EQ(dpp_dev_mgr_get()->device_num, 1u);
    // a RISC-V device is not reachable through the channel routines
    DPP_DEV_T d1{};
    d1.device_id = 1;
    uint32_t v = 0;
    vxp_user_log_clear();
    EXPECT_EQ(dpp_dev_read_channel(&d1, 0x2000000, 1, &v), DPP_ERR);
    EXPECT_EQ(log_count("Dev access type[ 1 ] is invalid!\n"), 1u);

    // the count going below zero is reported, the record still freed
    dpp_dev_mgr_get()->device_num = 0;
    vxp_user_log_clear();
    EXPECT_EQ(dpp_dev_del(1), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(log_count("[Error:VALUE[val0=0x0] INVALID] [val1=0x1] ! FUNCTION :dpp_dev_del !\n"), 1u);
    EXPECT_EQ(dpp_dev_mgr_get()->p_dev_array[1], nullptr);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());
    dpp_dev_uninit();
}

// A load that runs out of memory reports -ENOMEM and keeps nothing.
TEST_F(Lifecycle, FailedLoadUndoesItself)
{
    vxp_user_kmalloc_fail_nth(1);   // the device record
    EXPECT_EQ(dpp_np_init(), -12);
    vxp_user_kmalloc_fail_nth(0);
    EXPECT_EQ(log_count("[dpp_np_init] start.\n"), 1u);
    EXPECT_EQ(log_count("[dpp_np_init] success.\n"), 0u);
    EXPECT_EQ(log_count("[ErrorCode:0x1201] !-- dpp_init Call dpp_dev_add Fail!\n"), 1u);
    EXPECT_EQ(log_count("[ErrorCode:0x1201] !-- dpp_np_init Call dpp_init Fail!\n"), 1u);
    EXPECT_EQ(dpp_dev_mgr_get(), nullptr);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());

    // and the next load works
    ASSERT_EQ(dpp_np_init(), 0);
    dpp_np_exit();
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());
}

TEST_F(Lifecycle, FlowInitFlags)
{
    ASSERT_EQ(dpp_np_init(), 0);
    DPP_DEV_T dev{};
    struct Case {
        const char *what;
        uint16_t slot;
        uint32_t status;
        DPP_STATUS rc;
    } cases[] = {
        {"set slot 0", 0, 1, DPP_OK},
        {"set slot 63", 63, 1, DPP_OK},
        {"clear slot 0", 0, 0, DPP_OK},
        {"status 2", 5, 2, VEXA_RC_VALUE_INVALID},
        {"slot 64", 64, 1, VEXA_RC_VALUE_INVALID},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dev.pcie_channel.slot = c.slot;
        EXPECT_EQ(dpp_flow_init_status_set(&dev, c.status), c.rc);
    }
    EXPECT_EQ(dpp_flow_init_status[0], 0u);
    EXPECT_EQ(dpp_flow_init_status[5], 0u);
    EXPECT_EQ(dpp_flow_init_status[63], 1u);
    EXPECT_EQ(dpp_flow_init_status_set(nullptr, 1), VEXA_RC_POINT_NULL);

    // a fresh load starts with every flag clear
    dpp_np_exit();
    ASSERT_EQ(dpp_np_init(), 0);
    for (uint32_t s = 0; s < DPP_DEV_SLOT_MAX; s++) {
        EXPECT_EQ(dpp_flow_init_status[s], 0u) << s;
    }
    dpp_np_exit();
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());
}

// Unload never stops: whichever teardown step fails, the later ones still
// run, in order, and the unload ends with its success line.
TEST_F(Lifecycle, UnloadRunsEveryStepPastAFailure)
{
    const std::string sdt_fail = "[ErrorCode:0x1205] !-- dpp_np_online_uninstall Call dpp_sdt_mgr_destroy Fail!\n";
    const std::string dev_fail = "[ErrorCode:0x1205] !-- dpp_np_online_uninstall Call dpp_dev_del Fail!\n";
    struct Case {
        const char *what;
        BrokenCounts broken;
        std::vector<std::string> failure_lines;   // between the DTB managers and the success line
    } cases[] = {
        {"nothing fails", {false, false}, {}},
        {"the SDT manager fails", {true, false}, {k_sdt_count_line, sdt_fail}},
        {"the device record fails", {false, true}, {k_dev_count_line, dev_fail}},
        {"both fail", {true, true}, {k_sdt_count_line, sdt_fail, k_dev_count_line, dev_fail}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(dpp_np_init(), 0);
        ASSERT_EQ(dpp_dtb_mgr_create(3, 0), DPP_OK);   // a slot's DTB manager left by a vport
        break_counts(c.broken);

        vxp_user_log_clear();
        dpp_np_exit();

        std::vector<std::string> expected = {
            "[dpp_np_exit] start.\n",
            "[dpp_netlink_exit] start.\n",
            "[dpp_netlink_exit] success.\n",
            "dpp_dtb_mgr_destory:slot 3 dev 0 done!!!",
        };
        expected.insert(expected.end(), c.failure_lines.begin(), c.failure_lines.end());
        expected.push_back("[dpp_np_exit] success.\n");
        EXPECT_EQ(log_lines_in_order({"[dpp_np_exit]", "[dpp_netlink_exit]", "dpp_dtb_mgr_destory", "INVALID]",
                                      "Fail!"},
                                     expected),
                  expected);
        // every step did its work
        EXPECT_EQ(dpp_dtb_mgr_get(3, 0), nullptr);
        EXPECT_EQ(g_sdt_mgr.sdt_tbl_array[0], nullptr);
        EXPECT_EQ(dpp_dev_mgr_get(), nullptr);
        EXPECT_EQ(g_vexa_malloc_num, malloc_start());
        EXPECT_EQ(vxp_user_kmalloc_live(), kmalloc_live_start());
    }
}

// The undo of a device bring-up releases what exists and resets the
// manager's state even when a step fails; it returns the first failure.
TEST_F(Lifecycle, DeviceUninitRunsEveryStepPastAFailure)
{
    const std::string sdt_fail = "[ErrorCode:0x1205] !-- dpp_uninit Call dpp_sdt_mgr_destroy Fail!\n";
    const std::string dev_fail = "[ErrorCode:0x1205] !-- dpp_uninit Call dpp_dev_del Fail!\n";
    struct Case {
        const char *what;
        BrokenCounts broken;
        DPP_STATUS rc;
        std::vector<std::string> lines;
    } cases[] = {
        {"nothing fails", {false, false}, DPP_OK, {}},
        {"the SDT manager fails", {true, false}, VEXA_RC_VALUE_INVALID, {k_sdt_count_line, sdt_fail}},
        {"the device record fails", {false, true}, VEXA_RC_VALUE_INVALID, {k_dev_count_line, dev_fail}},
        {"both fail", {true, true}, VEXA_RC_VALUE_INVALID, {k_sdt_count_line, sdt_fail, k_dev_count_line, dev_fail}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(dpp_init(0), DPP_OK);
        DPP_DEV_T dev{};
        dev.pcie_channel.slot = 7;
        ASSERT_EQ(dpp_flow_init_status_set(&dev, 1), DPP_OK);
        break_counts(c.broken);

        vxp_user_log_clear();
        EXPECT_EQ(dpp_uninit(0), c.rc);
        EXPECT_EQ(log_lines_in_order({"INVALID]", "Fail!"}, c.lines), c.lines);
        EXPECT_EQ(g_sdt_mgr.sdt_tbl_array[0], nullptr);
        EXPECT_EQ(dpp_dev_mgr_get(), nullptr) << "the manager is reset";
        EXPECT_EQ(dpp_flow_init_status[7], 0u) << "the flow flags are cleared";
        EXPECT_EQ(g_vexa_malloc_num, malloc_start());
    }
}

TEST_F(Lifecycle, OnlineUninstallWithoutDevice)
{
    ASSERT_EQ(dpp_dev_init(), DPP_OK);
    EXPECT_EQ(dpp_np_online_uninstall(), DPP_OK);   // nothing to release
    dpp_dev_uninit();
}

} // namespace
