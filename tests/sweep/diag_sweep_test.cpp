// Every diagnostic command of the shell run through dpp_cmd_exec with
// hostile arguments, on a loaded module with PFs registered: PFs 0 and 1 of
// slots 0 and 1, and PF 0 of endpoint 4 of slot 0.  DTB completions come
// with the adapter's own timing.
//
// The table below is the test: one row per diag_dpp_* command, naming the
// kind of each argument and the eRAM tables (SDT numbers) the command may
// write.  From a row the sweep builds its argument vectors: the benign line
// first, then, one position at a time, every hostile value of that
// position's kind (0, the largest value of the narrowed type, 0xFFFFFFFF,
// an unregistered slot or PF, a VF of an unregistered PF, VFs whose function
// index falls on a PF's or past the PFs', indexes at and beyond the table's
// depth taken from the module's plan), then every argument 0 and every
// argument 0xFFFFFFFF, and lines with one argument too few (the missing one
// reads as 0), one too many (not passed on) and thirteen (refused before
// anything runs).
//
// Checked for every line:
//   - a line whose argument names nothing (no such slot, PF, entry or
//     attribute) writes no table;
//   - a line that does not name PF 0x0000 of slot 0 writes none of that
//     PF's eRAM entries and leaves its hash entries as the NP finds them.
// After each batch of lines:
//   - the emulated adapter's violation list is empty;
//   - every eRAM row a DTB job wrote lies in a table the row may write;
//   - the hash audit of each slot is clean, with the module's mirror as the
//     list of entries the ZCAM must hold (run when the ZCAM was written).
// At the end every registered PF unregisters with success; the fixture then
// unloads the module and checks the allocation counter, the socket buffers
// and the adapter's teardown report.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dpp_apt_se.h"
#include "dpp_cmd_shell.h"
#include "dpp_drv_plan.h"
#include "dpp_hash.h"
#include "dpp_np_api.h"
#include "dpp_se.h"
#include "dpp_se_cfg.h"
#include "dpp_tbl_diag.h"
#include "dpp_tbl_diag_hash.h"
#include "dpp_tbl_diag_ipsec.h"
#include "dpp_tbl_diag_mac.h"
#include "dpp_tbl_diag_rss.h"
#include "dpp_tbl_diag_se.h"
#include "dpp_tbl_diag_stat.h"
#include "dpp_tbl_diag_vport.h"
#include "dpp_tbl_rss.h"
#include "dpp_tbl_stat.h"
#include "np_emu_hash.h"
#include "np_test_bed.h"

namespace {

using namespace np_test;

constexpr uint16_t kSlots = 2;            // slots 0 and 1, two PFs each
constexpr uint16_t kSlot = 0;
constexpr uint16_t kVport = 0x0100;        // PF 1 of slot 0, registered
constexpr uint16_t kOtherSlot = 1;         // registered too
constexpr uint16_t kUnregSlot = 2;         // no adapter there
constexpr uint16_t kUnregPf = 0x0200;      // PF 2 of slot 0: no PCI function, never registered
constexpr uint16_t kVfOfUnregPf = 0x0A05;  // its VF 5
constexpr uint16_t kVfOfRegPf = 0x0905;    // VF 5 of PF 1
constexpr uint16_t kEp4Pf = 0x4000;        // PF 0 of endpoint 4 of slot 0, registered
// VFs of that PF: VF 128 has the function index of PF 0x0000, VF 192 the
// first index past the PFs'
constexpr uint16_t kEp4VfOnPf = 0x4880, kEp4VfPastPfs = 0x48C0;

// ---- what the module's plan says about its tables ---------------------------------------------
const DPP_APT_ERAM_TABLE_T *eram_plan(uint32_t sdt)
{
    for (const DPP_APT_ERAM_TABLE_T &t : g_eRamSdtTable) {
        if (t.sdtNo == sdt) {
            return &t;
        }
    }
    ADD_FAILURE() << "no eRAM table " << sdt << " in the plan";
    return &g_eRamSdtTable[0];
}

uint32_t depth_of(uint32_t sdt)
{
    return eram_plan(sdt)->eRamSdt.eram_table_depth;
}

// rows of a table: 64-bit entries two to a row
uint32_t rows_of(const DPP_APT_ERAM_TABLE_T &t)
{
    return t.opr_mode == 1 ? (t.eRamSdt.eram_table_depth + 1) / 2 : t.eRamSdt.eram_table_depth;
}

// the table (SDT) holding an eRAM row; -1 outside every planned table
int table_of_row(uint32_t row)
{
    for (const DPP_APT_ERAM_TABLE_T &t : g_eRamSdtTable) {
        if (row >= t.eRamSdt.eram_base_addr && row < t.eRamSdt.eram_base_addr + rows_of(t)) {
            return static_cast<int>(t.sdtNo);
        }
    }
    return -1;
}

// ---- argument kinds ---------------------------------------------------------------------------------
enum class K {
    slot,         // 16 bits
    vport,        // 16 bits
    dev_vport,    // 16 bits, a vport that only picks the PF's device (raw eRAM access)
    mac,          // 8 bits, one byte of a unicast MAC
    mc_mac,       // 8 bits, the first byte of a multicast MAC
    uplink_port,  // 8 bits, entry of the uplink port table
    lag_id,       // 8 bits, entry of the LAG table
    lag_u8,       // 8 bits, LAG mode or hash factor
    vport_attr,   // attribute number of the vport entry
    uplink_attr,  // attribute number of the uplink port entry
    vlan_attr,    // attribute number of the VQM VLAN entry
    value,        // 32-bit value stored in a field
    vlan_id,      // 16 bits
    vlan_group,   // 32 bits, group of the VLAN filter table
    qid,          // 16 bits
    qnum,         // 32 bits, queues of the indirection table
    vqm_vfid,     // 16 bits
    map_port,     // 32 bits, port of the DSCP / user-priority maps
    dscp_id,      // 32 bits
    up_id,        // 32 bits, user priority naming a map entry
    up_value,     // 32 bits, user priority stored in a DSCP map entry
    vhca_id,      // 32 bits, entry of the vhca table
    vhca_id16,    // 16 bits, the RDMA entry's vhca id
    stat_index,   // 32 bits, counter index
    stat_mode,    // 32 bits, 0 read, 1 read and clear
    sdt_no,       // 32 bits
    fun_id,       // 32 bits, hash function
    smmu_base,    // 32 bits, eRAM row
    smmu_index,   // 32 bits
};

uint32_t width_of(K k)
{
    switch (k) {
    case K::slot:
    case K::vport:
    case K::dev_vport:
    case K::vlan_id:
    case K::qid:
    case K::vqm_vfid:
    case K::vhca_id16:
        return 2;
    case K::mac:
    case K::mc_mac:
    case K::uplink_port:
    case K::lag_id:
    case K::lag_u8:
        return 1;
    default:
        return 4;
    }
}

uint32_t benign(K k, size_t pos)
{
    static const uint32_t kMac[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    switch (k) {
    case K::slot: return kSlot;
    case K::vport: return kVport;
    case K::dev_vport: return kVport;
    case K::mac: return kMac[(pos - 2) % 6];
    case K::mc_mac: return 0x01;
    case K::uplink_port: return 1;
    case K::lag_id: return 1;
    case K::lag_u8: return 1;
    case K::vport_attr: return 3;
    case K::uplink_attr: return 19;
    case K::vlan_attr: return 1;
    case K::value: return 1;
    case K::vlan_id: return 100;
    case K::vlan_group: return 1;
    case K::qid: return 3;
    case K::qnum: return 4;
    case K::vqm_vfid: return 0x481;
    case K::map_port: return 1;
    case K::dscp_id: return 10;
    case K::up_id: return 3;
    case K::up_value: return 3;
    case K::vhca_id: return 7;
    case K::vhca_id16: return 7;
    case K::stat_index: return 5;
    case K::stat_mode: return 0;
    case K::sdt_no: return DPP_SDT_L2_ENTRY_FIRST + 1;
    case K::fun_id: return 0;
    case K::smmu_base: return 0x8000;
    case K::smmu_index: return 1;
    }
    return 0;
}

// Hostile values of a kind: 0, the narrowed type's largest value,
// 0xFFFFFFFF, then what the kind itself makes hostile.
std::vector<uint32_t> hostile(K k)
{
    uint32_t w = width_of(k);
    uint32_t max = w == 1 ? 0xFFu : w == 2 ? 0xFFFFu : 0xFFFFFFFFu;
    std::vector<uint32_t> v = {0, max, 0xFFFFFFFFu, max + 1u};
    auto depth = [&](uint32_t d) {
        v.insert(v.end(), {d - 1, d, d + 1, 2 * d});
    };
    switch (k) {
    case K::slot: v.insert(v.end(), {kOtherSlot, kUnregSlot, 63, 64, 0x10000}); break;
    case K::vport:
    case K::dev_vport:
        v.insert(v.end(), {kUnregPf, kVfOfUnregPf, kVfOfRegPf, 0x08FF, kEp4Pf, kEp4VfOnPf, kEp4VfPastPfs, 0x7700,
                           0x7F00, 0x10000u + kVport});
        break;
    case K::uplink_port: depth(depth_of(DPP_SDT_UPLINK_PHY_PORT)); break;
    case K::lag_id: depth(depth_of(DPP_SDT_LAG)); break;
    case K::vport_attr: v.insert(v.end(), {12, 43, 44, 45}); break;
    case K::uplink_attr: v.insert(v.end(), {19, 20, 21}); break;
    case K::vlan_attr: v.insert(v.end(), {6, 7, 8}); break;
    case K::vlan_id: v.insert(v.end(), {4095, 4096}); break;
    case K::vlan_group: depth(depth_of(DPP_SDT_VLAN_FILTER) / 2048); break;
    case K::qnum: v.insert(v.end(), {256, 257, 0x10000}); break;
    case K::vqm_vfid: depth(DPP_VPORT_TBL_DEPTH); break;
    case K::map_port: depth(depth_of(DPP_SDT_DSCP_TO_UP) / 64); break;
    case K::dscp_id: v.insert(v.end(), {63, 64, 65, 1024}); break;
    case K::up_id: v.insert(v.end(), {7, 8, 9, 128}); break;
    case K::up_value: v.insert(v.end(), {7, 8}); break;
    case K::vhca_id: depth(depth_of(DPP_SDT_VHCA)); break;
    case K::vhca_id16: depth(depth_of(DPP_SDT_VHCA)); break;
    case K::stat_index:
        v.insert(v.end(), {DPP_STAT_CNT128_INDEX_MAX, DPP_STAT_CNT128_INDEX_MAX + 1, DPP_STAT_CNT64_INDEX_MAX,
                           DPP_STAT_CNT64_INDEX_MAX + 1});
        break;
    case K::stat_mode: v.insert(v.end(), {1, 2}); break;
    case K::sdt_no:
        v.insert(v.end(), {255, 256, DPP_SDT_VPORT, DPP_SDT_L2_ENTRY_FIRST, DPP_SDT_MC_FIRST, DPP_SDT_RDMA_TRANS,
                           DPP_SDT_ACL_130, DPP_SDT_IPSEC_ENC, 9, 68});
        break;
    case K::fun_id: v.insert(v.end(), {1, 3, 4}); break;
    case K::smmu_base:
    case K::smmu_index: v.insert(v.end(), {DPP_SE_ERAM_ROW_MAX, DPP_SE_ERAM_ROW_MAX + 1}); break;
    default: break;
    }
    return v;
}

// Whether a value (as the command receives it, narrowed) names something
// that exists: a registered slot or PF (or a VF of one), an entry inside
// its table, an attribute the entry has.  A line with a value outside its
// kind's domain must be refused before it writes a table.  Kinds that are
// stored as given (values, MAC bytes, queue ids) have no domain here.
bool in_domain(K k, uint32_t v)
{
    uint32_t w = width_of(k);
    uint32_t n = w == 1 ? (v & 0xFFu) : w == 2 ? (v & 0xFFFFu) : v;
    switch (k) {
    case K::slot: return n < kSlots;
    case K::vport: {
        uint32_t pf = n & 0x7700u;   // the PF of a VF, or the PF itself
        // a VF's function index (endpoint x 256 + VF number) lies below the PFs' (0x480)
        bool vf_index_ok = (n & 0x800u) == 0 || ((((n >> 12) & 7u) << 8) | (n & 0xFFu)) < 0x480u;
        return (pf == 0x0000 || pf == kVport || pf == kEp4Pf) && (n & 0x8000u) == 0 && vf_index_ok;
    }
    case K::dev_vport: {
        uint32_t pf = n & 0x7700u;
        return pf == 0x0000 || pf == kVport || pf == kEp4Pf;
    }
    case K::uplink_port: return n < depth_of(DPP_SDT_UPLINK_PHY_PORT);
    case K::lag_id: return n < depth_of(DPP_SDT_LAG);
    case K::vport_attr: return n <= 44;
    case K::uplink_attr: return n <= 20;
    case K::vlan_attr: return n <= 7;
    case K::vlan_id: return n <= 4095;
    case K::vlan_group: return n < depth_of(DPP_SDT_VLAN_FILTER) / 2048;
    case K::map_port: return n < depth_of(DPP_SDT_DSCP_TO_UP) / 64;
    case K::dscp_id: return n < 64;
    case K::up_id: return n < depth_of(DPP_SDT_UP_TO_TC) / (depth_of(DPP_SDT_DSCP_TO_UP) / 64);
    case K::vhca_id: return n < depth_of(DPP_SDT_VHCA);
    case K::smmu_base: return n <= DPP_SE_ERAM_ROW_MAX;
    default: return true;
    }
}

// ---- the table --------------------------------------------------------------------------------------
template <typename R, typename... A>
std::vector<uint32_t> param_widths(R (*)(A...))
{
    return {static_cast<uint32_t>(sizeof(A))...};
}

struct Row {
    const char *name;
    std::vector<uint32_t> widths;   // the command's parameter types, as declared
    std::vector<K> args;
    std::set<int> writes;           // eRAM tables it may write
};

#define ROW(fn, ...) Row{#fn, param_widths(&fn), __VA_ARGS__}

const std::vector<K> kSV = {K::slot, K::vport};
std::vector<K> sv(std::initializer_list<K> rest)
{
    std::vector<K> v = kSV;
    v.insert(v.end(), rest);
    return v;
}
std::vector<K> dv(std::initializer_list<K> rest)
{
    std::vector<K> v = {K::slot, K::dev_vport};
    v.insert(v.end(), rest);
    return v;
}
const std::vector<K> kMac = {K::mac, K::mac, K::mac, K::mac, K::mac, K::mac};
const std::vector<K> kMcMac = {K::mc_mac, K::mac, K::mac, K::mac, K::mac, K::mac};
std::vector<K> sv_mac(const std::vector<K> &mac, std::initializer_list<K> rest = {})
{
    std::vector<K> v = kSV;
    v.insert(v.end(), mac.begin(), mac.end());
    v.insert(v.end(), rest);
    return v;
}
const std::vector<K> kStat = {K::slot, K::vport, K::stat_index, K::stat_mode};

constexpr int kVportT = DPP_SDT_VPORT, kUplinkT = DPP_SDT_UPLINK_PHY_PORT, kRssT = DPP_SDT_RSS_TO_VQID,
              kVlanT = DPP_SDT_VLAN_FILTER, kLagT = DPP_SDT_LAG, kBcT = DPP_SDT_BC, kDscpT = DPP_SDT_DSCP_TO_UP,
              kUpT = DPP_SDT_UP_TO_TC, kUcPT = DPP_SDT_UC_PROMISC, kMcPT = DPP_SDT_MC_PROMISC,
              kVqmVlanT = DPP_SDT_VQM_VFID_VLAN, kVhcaT = DPP_SDT_VHCA;

const std::vector<Row> &sweep_rows()
{
    static const std::vector<Row> rows = {
        ROW(diag_dpp_sdt_tbl_prt, {K::sdt_no}, {}),
        ROW(diag_dpp_se_smmu0_wr64, dv({K::smmu_base, K::smmu_index, K::value, K::value}), {}),
        ROW(diag_dpp_se_smmu0_rd64, dv({K::smmu_base, K::smmu_index}), {}),
        ROW(diag_dpp_se_smmu0_wr128, dv({K::smmu_base, K::smmu_index, K::value, K::value, K::value, K::value}), {}),
        ROW(diag_dpp_se_smmu0_rd128, dv({K::smmu_base, K::smmu_index}), {}),
        ROW(diag_dpp_vport_mac_add, sv_mac(kMac), {}),
        ROW(diag_dpp_vport_mac_del, sv_mac(kMac), {}),
        ROW(diag_dpp_vport_mac_flush_online, kSV, {}),
        ROW(diag_dpp_vport_mac_flush_offline, kSV, {}),
        ROW(diag_dpp_vport_mac_search, sv_mac(kMac), {}),
        ROW(diag_dpp_vport_mac_prt, kSV, {}),
        ROW(diag_dpp_vport_mc_mac_add, sv_mac(kMcMac), {}),
        ROW(diag_dpp_vport_mc_mac_del, sv_mac(kMcMac), {}),
        ROW(diag_dpp_vport_mc_mac_flush_online, kSV, {}),
        ROW(diag_dpp_vport_mc_mac_flush_offline, kSV, {}),
        ROW(diag_dpp_vport_mc_mac_prt, kSV, {}),
        ROW(diag_dpp_vport_table_set, sv({K::vport_attr, K::value}), {kVportT}),
        ROW(diag_dpp_vport_table_init, kSV, {kVportT}),
        ROW(diag_dpp_vport_table_delete, kSV, {kVportT}),
        ROW(diag_dpp_vport_table_prt, kSV, {}),
        ROW(diag_dpp_vport_egress_meter_en_set, sv({K::value}), {kVportT}),
        ROW(diag_dpp_vport_egress_meter_en_prt, kSV, {}),
        ROW(diag_dpp_vport_ingress_meter_en_set, sv({K::value}), {kVportT}),
        ROW(diag_dpp_vport_ingress_meter_en_prt, kSV, {}),
        ROW(diag_dpp_vport_egress_meter_mode_set, sv({K::value}), {kVportT}),
        ROW(diag_dpp_vport_egress_meter_mode_prt, kSV, {}),
        ROW(diag_dpp_vport_ingress_meter_mode_set, sv({K::value}), {kVportT}),
        ROW(diag_dpp_vport_ingress_meter_mode_prt, kSV, {}),
        ROW(diag_dpp_vport_rx_flow_hash_set, sv({K::value}), {kVportT}),
        ROW(diag_dpp_vport_rx_flow_hash_prt, kSV, {}),
        ROW(diag_dpp_vport_hash_index_prt, kSV, {}),
        ROW(diag_dpp_vport_hash_funcs_set, sv({K::value}), {kVportT}),
        ROW(diag_dpp_vport_rss_en_set, sv({K::value}), {kVportT}),
        ROW(diag_dpp_vport_virtio_en_set, sv({K::value}), {kVportT}),
        ROW(diag_dpp_vport_virtio_version_set, sv({K::value}), {kVportT}),
        ROW(diag_dpp_vport_promisc_en_set, sv({K::value}), {kVportT}),
        ROW(diag_dpp_vport_business_vlan_offload_en_set, sv({K::value}), {kVportT}),
        ROW(diag_dpp_vport_vlan_offload_en_set, sv({K::value}), {kVportT}),
        ROW(diag_dpp_uplink_phy_port_table_set, sv({K::uplink_port, K::uplink_attr, K::value}), {kUplinkT}),
        ROW(diag_dpp_uplink_phy_port_table_prt, sv({K::uplink_port}), {}),
        ROW(diag_dpp_uplink_phy_bond_vport, sv({K::uplink_port}), {kUplinkT, kVportT}),
        ROW(diag_dpp_uplink_phy_hardware_bond_set, sv({K::uplink_port, K::value}), {kUplinkT, kVportT}),
        ROW(diag_dpp_uplink_phy_lacp_pf_vqm_vfid_set, sv({K::uplink_port, K::vqm_vfid}), {kUplinkT}),
        ROW(diag_dpp_uplink_phy_lacp_pf_memport_qid_set, sv({K::uplink_port, K::qid}), {kUplinkT}),
        ROW(diag_dpp_ptp_port_vfid_set, sv({K::value}), {kUplinkT}),
        ROW(diag_dpp_ptp_tc_enable_set, sv({K::value}), {kUplinkT}),
        ROW(diag_dpp_tm_flowid_pport_table_set, sv({K::uplink_port, K::value}), {kUplinkT}),
        ROW(diag_dpp_tm_flowid_pport_table_del, sv({K::uplink_port}), {kUplinkT}),
        ROW(diag_dpp_tm_pport_trust_mode_table_set, sv({K::uplink_port, K::value}), {kUplinkT}),
        ROW(diag_dpp_tm_pport_trust_mode_table_del, sv({K::uplink_port}), {kUplinkT}),
        ROW(diag_dpp_tm_pport_mcode_switch_set, sv({K::uplink_port, K::value}), {kUplinkT}),
        ROW(diag_dpp_tm_pport_mcode_switch_del, sv({K::uplink_port}), {kUplinkT}),
        ROW(diag_dpp_vport_bc_table_set, sv({K::value}), {kBcT, kUcPT, kMcPT}),
        ROW(diag_dpp_vport_bc_table_prt, kSV, {}),
        ROW(diag_dpp_vport_uc_promisc_table_set, sv({K::value}), {kBcT, kUcPT, kMcPT}),
        ROW(diag_dpp_vport_uc_promisc_table_prt, kSV, {}),
        ROW(diag_dpp_vport_mc_promisc_table_set, sv({K::value}), {kBcT, kUcPT, kMcPT}),
        ROW(diag_dpp_vport_mc_promisc_table_prt, kSV, {}),
        ROW(diag_dpp_rdma_trans_item_add, sv_mac(kMac, {K::vhca_id16}), {}),
        ROW(diag_dpp_rdma_trans_item_del, sv_mac(kMac), {}),
        ROW(diag_dpp_pcie_channel_prt, {}, {}),
        ROW(diag_dpp_se_hash_stat_prt, {K::slot, K::fun_id}, {}),
        ROW(diag_dpp_se_hash_stat_clr, {K::slot, K::fun_id}, {}),
        ROW(diag_dpp_hash_item_prt, {K::slot, K::sdt_no}, {}),
        ROW(diag_dpp_vqm_vfid_vlan_init, kSV, {kVqmVlanT}),
        ROW(diag_dpp_vqm_vfid_vlan_delete, kSV, {kVqmVlanT}),
        ROW(diag_dpp_vqm_vfid_vlan_set, sv({K::vlan_attr, K::value}), {kVqmVlanT}),
        ROW(diag_dpp_vqm_vfid_vlan_prt, kSV, {}),
        ROW(diag_dpp_rxfh_set, sv({K::qid, K::qid, K::qid, K::qid, K::qnum}), {kRssT}),
        ROW(diag_dpp_rxfh_del, kSV, {kRssT}),
        ROW(diag_dpp_rxfh_prt, kSV, {}),
        ROW(diag_dpp_thash_key_set,
            sv({K::value, K::value, K::value, K::value, K::value, K::value, K::value, K::value, K::value, K::value}),
            {}),
        ROW(diag_dpp_thash_key_prt, kSV, {}),
        ROW(diag_dpp_vport_register_info_prt, {}, {}),
        ROW(diag_dpp_stat_mc_packet_rx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_bc_packet_rx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_1588_packet_rx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_1588_packet_tx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_1588_packet_drop_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_1588_enc_packet_rx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_1588_enc_packet_tx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_spoof_packet_drop_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_mcode_packet_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_port_RDMA_packet_msg_tx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_port_RDMA_packet_msg_rx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_plcr_packet_drop_tx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_plcr_packet_drop_rx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_MTU_packet_msg_tx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_MTU_packet_msg_rx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_port_uc_packet_rx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_port_uc_packet_tx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_port_mc_packet_rx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_port_mc_packet_tx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_port_bc_packet_rx_cnt_prt, kStat, {}),
        ROW(diag_dpp_stat_port_bc_packet_tx_cnt_prt, kStat, {}),
        ROW(diag_dpp_lag_group_create, sv({K::lag_id}), {kLagT}),
        ROW(diag_dpp_lag_group_delete, sv({K::lag_id}), {kLagT}),
        ROW(diag_dpp_lag_mode_set, sv({K::lag_id, K::lag_u8}), {kLagT}),
        ROW(diag_dpp_lag_group_hash_factor_set, sv({K::lag_id, K::lag_u8}), {kLagT}),
        ROW(diag_dpp_lag_group_member_add, sv({K::lag_id, K::uplink_port}), {kLagT}),
        ROW(diag_dpp_lag_group_member_del, sv({K::lag_id, K::uplink_port}), {kLagT}),
        ROW(diag_dpp_lag_table_prt, sv({K::lag_id}), {}),
        ROW(diag_dpp_tm_pport_dscp_map_table_set, sv({K::map_port, K::dscp_id, K::up_value}), {kDscpT}),
        ROW(diag_dpp_tm_pport_dscp_map_table_del, sv({K::map_port, K::dscp_id}), {kDscpT}),
        ROW(diag_dpp_tm_pport_dscp_map_table_prt, sv({K::map_port, K::dscp_id}), {}),
        ROW(diag_dpp_tm_pport_up_map_table_set, sv({K::map_port, K::up_id, K::value}), {kUpT}),
        ROW(diag_dpp_tm_pport_up_map_table_del, sv({K::map_port, K::up_id}), {kUpT}),
        ROW(diag_dpp_tm_pport_up_map_table_prt, sv({K::map_port, K::up_id}), {}),
        ROW(diag_dpp_vport_vhca_id_add, sv({K::vhca_id}), {kVhcaT}),
        ROW(diag_dpp_vport_vhca_id_del, sv({K::vhca_id}), {kVhcaT}),
        ROW(diag_dpp_vport_vhca_id_table_prt, sv({K::vhca_id}), {}),
        ROW(diag_dpp_vlan_filter_init, kSV, {kVlanT}),
        ROW(diag_dpp_add_vlan_filter, sv({K::vlan_id}), {kVlanT}),
        ROW(diag_dpp_del_vlan_filter, sv({K::vlan_id}), {kVlanT}),
        ROW(diag_dpp_vlan_filter_table_prt, sv({K::vlan_group}), {}),
        ROW(diag_dpp_glb_cfg_set, sv({K::value, K::value, K::value, K::value}), {}),
        ROW(diag_dpp_glb_cfg_prt, kSV, {}),
    };
    return rows;
}

// The argument count a help text names ("mac0...5" six, "qid0...3" four,
// the key words ten); -1 for a text that does not say ("rdma").
int count_in_doc(const std::string &doc)
{
    if (doc == "none") {
        return 0;
    }
    if (doc == "rdma") {
        return -1;
    }
    int n = 0;
    size_t at = 0;
    while (at < doc.size()) {
        size_t end = doc.find(' ', at);
        std::string w = doc.substr(at, end == std::string::npos ? std::string::npos : end - at);
        n += w == "mac0...5" ? 6 : w == "qid0...3" ? 4 : w == "rsk_031_000~rsk_319_288" ? 10 : 1;
        at = end == std::string::npos ? doc.size() : end + 1;
    }
    return n;
}

std::string line_of(const char *name, const std::vector<uint32_t> &args)
{
    std::string s = name;
    for (uint32_t a : args) {
        s += strf(" 0x%x", a);
    }
    return s;
}

// ---- the bed --------------------------------------------------------------------------------------
class DiagSweep : public Fixture {
protected:
    DiagSweep()
        : Fixture({.load = Load::module,
                   .slots = kSlots,
                   .pfs = 2,
                   .register_vports = true})
    {
    }

    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(add_pf(kSlot, 4, 0).registered);
        guard_ = guard_rows();
        bed().clear_dtb_jobs(kSlot);
        bed().clear_events();
        vxp_user_log_clear();
    }

    // The eRAM rows that hold PF 0x0000 of slot 0 alone (function index
    // 0x480, PF index 0): its vport and VLAN-offload entries, its RSS
    // slots, its VLAN filter entry of every group, its broadcast and
    // promiscuous bitmaps.  No line naming another function may change them.
    // An entry as it lies in eRAM: its row and its bytes there (a 64-bit
    // entry with an even index is bytes 8..15, with an odd one bytes 0..7).
    struct Entry {
        uint32_t sdt;
        uint32_t index;
        uint32_t row;
        uint32_t first;
        uint32_t len;
    };
    static Entry entry_of(uint32_t sdt, uint32_t index)
    {
        const DPP_APT_ERAM_TABLE_T *t = eram_plan(sdt);
        if (t->opr_mode == 1) {
            return {sdt, index, t->eRamSdt.eram_base_addr + index / 2, (index % 2) != 0 ? 0u : 8u, 8};
        }
        return {sdt, index, t->eRamSdt.eram_base_addr + index, 0, 16};
    }

    static std::vector<Entry> guard_rows()
    {
        constexpr uint32_t vqm = 0x480;
        std::vector<Entry> rows = {entry_of(DPP_SDT_VPORT, vqm), entry_of(DPP_SDT_VQM_VFID_VLAN, vqm)};
        for (uint32_t g = 0; g < depth_of(DPP_SDT_VLAN_FILTER) / 2048; g++) {
            rows.push_back(entry_of(DPP_SDT_VLAN_FILTER, g * 2048 + vqm));
        }
        for (uint32_t k = 0; k < DPP_RSS_ENTRY_NUM; k++) {
            rows.push_back(entry_of(DPP_SDT_RSS_TO_VQID, dpp_rss_entry_base(vqm) + k));
        }
        for (uint32_t sdt : {DPP_SDT_BC, DPP_SDT_UC_PROMISC, DPP_SDT_MC_PROMISC}) {
            for (uint32_t k = 0; k < 4; k++) {
                rows.push_back(entry_of(sdt, k));
            }
        }
        return rows;
    }

    // The guarded entry an eRAM write command of the adapter's job log
    // reaches, or null: "eRAM 128-bit addr A row R" writes a whole row,
    // "eRAM 64-bit ... row R half H" the half H (bytes 0..7 for H = 1).
    const Entry *guarded_by(const std::string &c) const
    {
        size_t r = c.find(" row 0x");
        if (c.find("eRAM ") == std::string::npos || r == std::string::npos) {
            return nullptr;
        }
        uint32_t row = static_cast<uint32_t>(std::stoul(c.substr(r + 7), nullptr, 16));
        size_t h = c.find(" half ");
        int half = h == std::string::npos ? -1 : std::stoi(c.substr(h + 6));
        for (const Entry &e : guard_) {
            if (e.row != row) {
                continue;
            }
            if (half < 0 || e.len == 16 || (half == 1) == (e.first == 0)) {
                return &e;
            }
        }
        return nullptr;
    }

    // PF 0x0000's hash entries as the NP finds them (set up by prepare(),
    // hash search index 2): its unicast MAC, the four groups of its
    // multicast MAC and its RDMA entry.
    std::vector<np_emu::HashHit> pf0_hash_entries() const
    {
        np_emu::HashVerifier v(bed(), kSlot, 0);
        std::vector<np_emu::HashHit> out;
        out.push_back(v.lookup({1, 2, 8, 0}, {0, 0, 0x02, 0xaa, 0, 0, 0, 1}));
        for (uint8_t g = 0; g < 4; g++) {
            out.push_back(v.lookup({2, 14, 8, 2}, {0, g, 0x01, 0, 0x5e, 0, 0, 1}));
        }
        out.push_back(v.lookup({1, 28, 8, 0}, {0, 0, 0x02, 0xbb, 0, 0, 0, 1}));
        return out;
    }

    // A line of a row; unless it names PF 0x0000 of slot 0 (or one of its
    // VFs), it writes none of that PF's eRAM entries and leaves its hash
    // entries as they were.
    size_t run_line(const Row &row, const std::vector<uint32_t> &args)
    {
        bool names_pf0 = true;
        for (size_t i = 0; i < row.args.size() && i < args.size(); i++) {
            if (row.args[i] == K::slot && (args[i] & 0xFFFFu) != kSlot) {
                names_pf0 = false;
            }
            if ((row.args[i] == K::vport || row.args[i] == K::dev_vport) && (args[i] & 0x7700u) != 0) {
                names_pf0 = false;
            }
        }
        std::string line = line_of(row.name, args);
        std::string name = row.name;
        bool hash_row = name.find("mac") != std::string::npos || name.find("rdma") != std::string::npos;
        std::vector<np_emu::HashHit> hash_before = hash_row && !names_pf0 ? pf0_hash_entries()
                                                                           : std::vector<np_emu::HashHit>{};
        (void)take_jobs(nullptr, true, nullptr);   // what came before this line (checked with its own)
        size_t smmu0 = smmu0_commands();
        run(line);
        size_t writes = take_jobs(&row, true, names_pf0 ? nullptr : &line) + (smmu0_commands() - smmu0);
        if (hash_row && !names_pf0) {
            std::vector<np_emu::HashHit> hash_after = pf0_hash_entries();
            for (size_t k = 0; k < hash_after.size(); k++) {
                EXPECT_EQ(hash_after[k].hit, hash_before[k].hit) << line << ": PF 0x0000's hash entry " << k;
                EXPECT_EQ(hash_after[k].result, hash_before[k].result) << line << ": PF 0x0000's hash entry " << k;
            }
        }
        return writes;
    }

    void run(const std::string &line)
    {
        std::vector<char> buf(line.begin(), line.end());
        buf.push_back('\0');
        EXPECT_EQ(dpp_cmd_exec(buf.data()), DPP_OK) << line;
        vxp_user_log_clear();
    }

    // The benign vport and PF 0 of both slots with their attribute entries
    // (hash search indexes 1 and 2) and a unicast, a multicast and an RDMA
    // entry each, so that the hash rows have entries to search, print, flush
    // and keep.
    void prepare()
    {
        for (uint16_t slot = 0; slot < kSlots; slot++) {
            for (uint16_t vport : {uint16_t{0}, kVport}) {
                uint32_t n = vport >> 8;
                run(strf("diag_dpp_vport_table_init %u 0x%x", slot, vport));
                run(strf("diag_dpp_vport_table_set %u 0x%x 12 %u", slot, vport, 2 - n));
                run(strf("diag_dpp_vport_mac_add %u 0x%x 0x02 0xaa 0 0 %u 1", slot, vport, n));
                run(strf("diag_dpp_vport_mc_mac_add %u 0x%x 0x01 0 0x5e 0 %u 1", slot, vport, n));
                run(strf("diag_dpp_rdma_trans_item_add %u 0x%x 0x02 0xbb 0 0 %u 1 %u", slot, vport, n, 10 + n));
            }
        }
    }

    // The module's hash mirror of a slot, as the entries the ZCAM must hold.
    std::vector<np_emu::HashExpected> mirror(uint16_t slot, std::vector<np_emu::HashTableDesc> *descs) const
    {
        std::vector<np_emu::HashExpected> out;
        DPP_SE_CFG *se = nullptr;
        DPP_DEV_T dev{};
        dev.pcie_channel.slot = slot;
        if (dpp_se_cfg_get(&dev, &se) != DPP_OK || se == nullptr) {
            ADD_FAILURE() << "slot " << slot << " has no search-engine configuration";
            return out;
        }
        for (const DPP_APT_HASH_TABLE_T &t : g_hashSdtTable) {
            descs->push_back({t.hashSdt.hash_table_width, t.hashSdt.hash_table_id, t.hashSdt.key_size,
                              t.hashSdt.rsp_mode});
        }
        for (uint32_t fun = 0; fun < 4; fun++) {
            auto *h = static_cast<DPP_HASH_CFG *>(se->fun_info[fun].fun_ptr);
            if (se->fun_info[fun].is_used == 0 || h == nullptr) {
                continue;
            }
            for (D_NODE *p = h->hash_rb.tn_list.p_next; p != nullptr; p = p->next) {
                auto *e = static_cast<DPP_HASH_RBKEY_INFO *>(static_cast<VEXA_RB_TN *>(p->data)->p_key);
                uint32_t tid = e->key[0] & 0x1F;
                const np_emu::HashTableDesc *d = nullptr;
                for (const np_emu::HashTableDesc &x : *descs) {
                    if (x.table_id == tid) {
                        d = &x;
                    }
                }
                if (d == nullptr) {
                    ADD_FAILURE() << "mirror entry of unknown table " << tid;
                    continue;
                }
                out.push_back({*d, std::vector<uint8_t>(e->key + 1, e->key + 1 + d->key_size),
                               std::vector<uint8_t>(e->rst, e->rst + HASH_RST_MAX)});
            }
        }
        return out;
    }

    // What the lines since the last check left: no violation, eRAM writes only
    // in the tables the row may write, the ZCAM as the mirror says.
    // The DTB jobs the adapter ran since the last look, on every slot, then
    // forgotten: with a row, every eRAM row written lies in a table the row
    // may write; with `line` (a line that does not name PF 0x0000), none is
    // one of PF 0x0000's entries.  Answers the number of down jobs.
    size_t take_jobs(const Row *row, bool count_zcam, const std::string *line)
    {
        size_t down = 0;
        for (uint16_t slot = 0; slot < kSlots; slot++) {
            for (const np_emu::DtbJob &j : bed().dtb_jobs(slot)) {
                if (j.up) {
                    continue;
                }
                down++;
                for (const std::string &c : j.commands) {
                    if (count_zcam && c.find("ZCAM ") != std::string::npos) {
                        zcam_written_[slot] = true;
                    }
                    size_t e = c.find("eRAM ");
                    size_t r = c.find(" row 0x");
                    if (e == std::string::npos || r == std::string::npos) {
                        continue;
                    }
                    uint32_t at = static_cast<uint32_t>(std::stoul(c.substr(r + 7), nullptr, 16));
                    int t = table_of_row(at);
                    if (row != nullptr) {
                        EXPECT_TRUE(t >= 0 && row->writes.count(t) != 0)
                            << (line != nullptr ? *line : std::string(row->name)) << ": slot " << slot
                            << " eRAM row " << std::hex << at << " (table " << std::dec << t << ") written: " << c;
                    }
                    if (line != nullptr && slot == kSlot) {
                        if (const Entry *g = guarded_by(c)) {
                            ADD_FAILURE() << *line << ": wrote entry 0x" << std::hex << g->index << std::dec
                                          << " of table " << g->sdt << ", PF 0x0000's: " << c;
                        }
                    }
                }
            }
            bed().clear_dtb_jobs(slot);
        }
        return down;
    }

    size_t smmu0_commands() const
    {
        size_t n = 0;
        for (uint16_t slot = 0; slot < kSlots; slot++) {
            n += bed().smmu0_commands(slot);
        }
        return n;
    }

    void check(const Row &row, const std::string &what, bool audit = false, bool count_zcam = true)
    {
        SCOPED_TRACE(std::string(row.name) + " " + what);
        std::vector<std::string> v = bed().violations();
        EXPECT_EQ(v, std::vector<std::string>{});
        bed().clear_violations();

        (void)take_jobs(&row, count_zcam, nullptr);
        for (uint16_t slot = 0; slot < kSlots; slot++) {
        if (audit) {
            std::vector<np_emu::HashTableDesc> descs;
            std::vector<np_emu::HashExpected> m = mirror(slot, &descs);
            // the ZCAM changes only through DTB writes; the audit reads every row, so it
            // runs when a write reached the ZCAM or the mirror changed since the last one
            if (zcam_written_[slot] || m.size() != mirror_size_[slot]) {
                EXPECT_EQ(np_emu::hash_audit(bed(), slot, 0, descs, &m), std::vector<std::string>{}) << "slot " << slot;
                zcam_written_[slot] = false;
                mirror_size_[slot] = m.size();
                audits_++;
            }
        }
        }

        bed().clear_events();
        bed().clear_agent_messages();
        vxp_user_log_clear();
    }

    // Every line of one row.
    void sweep(const Row &row)
    {
        prepare();
        Row setup = row;
        setup.writes.insert(kVportT);
        // (the set-up's own ZCAM writes are audited with the row's, or at the end)
        check(setup, "set-up", false, false);
        for (const np_emu::HashHit &h : pf0_hash_entries()) {
            EXPECT_TRUE(h.hit) << row.name << ": the set-up left PF 0x0000 without one of its hash entries";
        }
        std::vector<uint32_t> base;
        for (size_t i = 0; i < row.args.size(); i++) {
            base.push_back(benign(row.args[i], i));
        }
        size_t writes = run_line(row, base);
        if (!row.writes.empty()) {
            EXPECT_GT(writes, 0u) << line_of(row.name, base) << ": the benign line wrote nothing";
        }
        check(row, "benign");
        for (size_t i = 0; i < row.args.size(); i++) {
            for (uint32_t h : hostile(row.args[i])) {
                std::vector<uint32_t> a = base;
                a[i] = h;
                size_t wrote = run_line(row, a);
                if (!in_domain(row.args[i], h)) {
                    EXPECT_EQ(wrote, 0u) << line_of(row.name, a) << ": argument " << i
                                                      << " names nothing, yet a table was written";
                }
            }
            check(row, strf("argument %zu", i));
        }
        run_line(row, std::vector<uint32_t>(row.args.size(), 0));
        run_line(row, std::vector<uint32_t>(row.args.size(), 0xFFFFFFFFu));
        check(row, "all 0, all 0xFFFFFFFF");
        if (!base.empty()) {
            // the missing arguments read as 0, the extra one is not passed on
            run_line(row, std::vector<uint32_t>(base.begin(), base.end() - 1));
            std::vector<uint32_t> more = base;
            more.push_back(0xFFFFFFFFu);
            run_line(row, more);
            check(row, "one argument too few, one too many");
        }
        check(row, "the row's lines", true);
        // thirteen arguments: refused before anything is called
        std::vector<uint32_t> thirteen = base;
        thirteen.resize(13, 0xFFFFFFFFu);
        std::string line = line_of(row.name, thirteen);
        std::vector<char> buf(line.begin(), line.end());
        buf.push_back('\0');
        bed().clear_events();
        ASSERT_EQ(dpp_cmd_exec(buf.data()), DPP_OK);
        EXPECT_EQ(log_texts(), std::vector<std::string>{"dpp_cmd_exec: err [arg_num:13] oversize.\n"}) << line;
        EXPECT_EQ(bed().events().size(), 0u) << line << ": the adapter was touched";
        vxp_user_log_clear();
    }

    std::vector<Entry> guard_;
    std::array<bool, kSlots> zcam_written_{true, true};
    std::array<size_t, kSlots> mirror_size_{};
    size_t audits_ = 0;

    // Both slots audited once more, whatever the last lines wrote.
    void final_audit()
    {
        zcam_written_.fill(true);
        check(sweep_rows().front(), "at the end", true);
        EXPECT_GT(audits_, static_cast<size_t>(kSlots));
    }

    // Every registered PF unregisters with success.
    void unregister_all()
    {
        for (size_t i = pf_count(); i-- > 0;) {
            DPP_PF_INFO_T pf = pf_info(i);
            EXPECT_EQ(dpp_vport_unregister(&pf), DPP_NP_RC_OK) << "PF " << std::hex << pf.vport;
            forget_registration(pf.slot, pf.vport);
        }
    }
};

// The table names every diag_dpp_* row of the shell once, with the
// argument count the row's help text and the function's parameters give
// and the narrowed width of every argument.
TEST(DiagSweepTable, CoversEveryDiagnosticRow)
{
    std::set<std::string> shell_rows;
    for (const DPP_COMMAND &c : dpp_commands) {
        if (std::strncmp(c.name, "diag_dpp_", 9) == 0) {
            shell_rows.insert(c.name);
            EXPECT_NE(c.func, nullptr) << c.name;
        }
    }
    EXPECT_EQ(shell_rows.size(), 117u);
    std::set<std::string> swept;
    for (const Row &r : sweep_rows()) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(swept.insert(r.name).second) << "twice in the sweep";
        EXPECT_EQ(shell_rows.count(r.name), 1u) << "not a diagnostic row of the shell";
        ASSERT_EQ(r.args.size(), r.widths.size()) << "argument count";
        for (size_t i = 0; i < r.args.size(); i++) {
            EXPECT_EQ(width_of(r.args[i]), r.widths[i]) << "argument " << i;
        }
        for (const DPP_COMMAND &c : dpp_commands) {
            if (r.name == std::string(c.name) && count_in_doc(c.doc) >= 0) {
                EXPECT_EQ(static_cast<size_t>(count_in_doc(c.doc)), r.args.size()) << c.doc;
            }
        }
    }
    EXPECT_EQ(swept, shell_rows);
}

TEST_F(DiagSweep, HostileArgumentsStayInsideTheTables)
{
    for (const Row &row : sweep_rows()) {
        sweep(row);
        if (HasFatalFailure()) {
            return;
        }
    }
    final_audit();
    unregister_all();
}

// Attribute values stored by one command and used by the others: each
// attribute of the vport entry that names another table's entry or a table
// (vhca, uplink_phy_port_id, lag_id, pf_vqm_vfid, port_base_qid,
// hash_search_index), the hit flag and the first number past the last
// attribute, set to 0xFFFFFFFF; then every row once with benign arguments.
TEST_F(DiagSweep, StoredHostileAttributesStayInsideTheTables)
{
    for (uint32_t attr : {1u, 5u, 6u, 8u, 11u, 12u, 44u, 45u}) {
        prepare();
        run(strf("diag_dpp_vport_table_set %u 0x%x %u 0xFFFFFFFF", kSlot, kVport, attr));
        for (const Row &row : sweep_rows()) {
            if (std::string(row.name) == "diag_dpp_vport_table_init") {
                continue;   // it would put the attribute back
            }
            std::vector<uint32_t> base;
            for (size_t i = 0; i < row.args.size(); i++) {
                base.push_back(benign(row.args[i], i));
            }
            run_line(row, base);
            Row any = row;
            any.writes.insert(kVportT);   // the attribute set above
            check(any, strf("after attribute %u set to 0xFFFFFFFF", attr));
        }
        check(sweep_rows().front(), strf("after attribute %u set to 0xFFFFFFFF", attr), true);
    }
    final_audit();
    unregister_all();
}

} // namespace
