/*
 * The fixed table plan.
 *
 * eRAM geometry: base addresses count 128-bit rows, depths count entries;
 * a 64-bit table holds two entries per row.  The plan's regions are checked
 * below not to overlap, and its hash tables to sit in bulks that own space.
 */
#include "dpp_drv_plan.h"

#include "dpp_drv_acl.h"
#include "dpp_drv_eram.h"
#include "dpp_drv_hash.h"

namespace {

/* a table's packing and unpacking pair of the entry layouts, by its name */
#define DPP_PLAN_FUNCS(name) &dpp_apt_set_##name##_data, &dpp_apt_get_##name##_data

constexpr uint32_t k_eram_64 = ERAM128_TBL_64b;
constexpr uint32_t k_eram_128 = ERAM128_TBL_128b;

constexpr DPP_APT_ERAM_TABLE_T eram_row(uint32_t sdt, uint32_t mode, uint32_t base, uint32_t depth,
                                        DPP_APT_ERAM_SET_FUNC set, DPP_APT_ERAM_GET_FUNC get)
{
    /* operation code: 0 = 128-bit, 1 = 64-bit */
    return {sdt, {DPP_SDT_TBLT_eRAM, mode, base, depth, 0}, mode == k_eram_64 ? 1u : 0u, 0, set, get};
}

constexpr DPP_APT_HASH_TABLE_T hash_row(uint32_t sdt, uint32_t width, uint32_t table_id, uint32_t rsp_mode,
                                        DPP_APT_HASH_SET_FUNC set, DPP_APT_HASH_GET_FUNC get)
{
    return {sdt, {DPP_SDT_TBLT_HASH, 0, width, 8, table_id, 0, 0, 0, rsp_mode, 0}, 0, set, get};
}

constexpr DPP_APT_HASH_BULK_RES_T bulk_row(uint32_t bulk, uint32_t zcells, uint32_t zregs)
{
    return {0, bulk, zcells, zregs, 0, 0, DDR_WIDTH_512b, 0, 0};
}

} // namespace

extern "C" {

constexpr DPP_APT_ERAM_TABLE_T g_eRamSdtTable[DPP_PLAN_ERAM_TBL_NUM] = {
    eram_row(0, k_eram_64, 0x8000, 2, DPP_PLAN_FUNCS(vxlan)),
    eram_row(1, k_eram_128, 0x8001, 1280, DPP_PLAN_FUNCS(vport)),
    eram_row(2, k_eram_128, 0x87F9, 16, DPP_PLAN_FUNCS(uplink_phy_port)),
    eram_row(3, k_eram_128, 0x8809, 38144, DPP_PLAN_FUNCS(rss_to_vqid)),
    eram_row(4, k_eram_128, 0x11D09, 71680, DPP_PLAN_FUNCS(vlan_filter)),
    eram_row(5, k_eram_64, 0x23509, 8, DPP_PLAN_FUNCS(lag)),
    eram_row(6, k_eram_128, 0x2350D, 256, DPP_PLAN_FUNCS(bc)),
    eram_row(7, k_eram_64, 0x2370D, 1024, DPP_PLAN_FUNCS(dscp_to_up)),
    eram_row(8, k_eram_64, 0x2390D, 128, DPP_PLAN_FUNCS(up_to_tc)),
    eram_row(50, k_eram_64, 0x40000, 2048, DPP_PLAN_FUNCS(vhca)),
    eram_row(10, k_eram_128, 0x2398E, 256, DPP_PLAN_FUNCS(promisc)),
    eram_row(11, k_eram_128, 0x23A8E, 256, DPP_PLAN_FUNCS(promisc)),
    eram_row(14, k_eram_64, 0x23E4E, 2, DPP_PLAN_FUNCS(network_attr)),
    eram_row(15, k_eram_64, 0x23E4F, 1280, DPP_PLAN_FUNCS(vport_traffic_attr)),
    eram_row(16, k_eram_64, 0x240CF, 1280, DPP_PLAN_FUNCS(vqm_vfid_vlan)),
};

constexpr DPP_APT_HASH_TABLE_T g_hashSdtTable[DPP_PLAN_HASH_TBL_NUM] = {
    hash_row(64, 1, 0, DPP_SDT_RSP_32b, DPP_PLAN_FUNCS(l2entry)),
    hash_row(65, 1, 1, DPP_SDT_RSP_32b, DPP_PLAN_FUNCS(l2entry)),
    hash_row(66, 1, 2, DPP_SDT_RSP_32b, DPP_PLAN_FUNCS(l2entry)),
    hash_row(67, 1, 3, DPP_SDT_RSP_32b, DPP_PLAN_FUNCS(l2entry)),
    hash_row(76, 2, 12, DPP_SDT_RSP_128b, DPP_PLAN_FUNCS(mc)),
    hash_row(77, 2, 13, DPP_SDT_RSP_128b, DPP_PLAN_FUNCS(mc)),
    hash_row(78, 2, 14, DPP_SDT_RSP_128b, DPP_PLAN_FUNCS(mc)),
    hash_row(79, 2, 15, DPP_SDT_RSP_128b, DPP_PLAN_FUNCS(mc)),
    hash_row(90, 1, 28, DPP_SDT_RSP_32b, DPP_PLAN_FUNCS(rdma_trans)),
};

/* one hash function over zblocks 0..9, no DDR */
constexpr DPP_APT_HASH_FUNC_RES_T func_res[DPP_PLAN_HASH_FUNC_NUM] = {
    {0, 10, 0x3FF, 1},
};

/* the bulks of the planned tables take all 40 zcells and zregs */
constexpr DPP_APT_HASH_BULK_RES_T bulk_res[DPP_PLAN_HASH_BULK_NUM] = {
    bulk_row(0, 11, 11), bulk_row(3, 22, 22), bulk_row(5, 3, 3), bulk_row(6, 2, 2), bulk_row(7, 2, 2),
};

constexpr DPP_APT_ACL_TABLE_T g_aclSdtTable[DPP_PLAN_ACL_TBL_NUM] = {
    /* 640-bit keys with a 128-bit associated result; no entry layout */
    {130,
     {DPP_SDT_TBLT_eTCAM, 0, 0, 2, 0, 1, 0x38000, 3, 2048, 0},
     {3, 2048, 4, {2, 3, 4, 5, 0, 0, 0, 0}},
     nullptr,
     nullptr},
    /* inline IPsec encryption rules: 320-bit keys, 64-bit result */
    {131, {DPP_SDT_TBLT_eTCAM, 0, 1, 3, 0, 1, 0x38B00, 2, 1024, 0}, {3, 256, 1, {6, 0, 0, 0, 0, 0, 0, 0}},
     DPP_PLAN_FUNCS(ipsec_enc)},
};

constexpr DPP_HASH_INIT_T g_hashTable = {DPP_PLAN_HASH_FUNC_NUM, func_res, DPP_PLAN_HASH_BULK_NUM, bulk_res,
                                     DPP_PLAN_HASH_TBL_NUM, g_hashSdtTable};
constexpr DPP_ERAM_INIT_T g_eRamTable = {DPP_PLAN_ERAM_TBL_NUM, g_eRamSdtTable};
constexpr DPP_ACL_INIT_T g_aclTable = {DPP_PLAN_ACL_TBL_NUM, g_aclSdtTable};

} // extern "C"

namespace {

/* ---- what the plan promises, checked at build time ---- */

/* rows an eRAM table covers: 64-bit entries go two to a row */
constexpr uint32_t eram_rows(const DPP_APT_ERAM_TABLE_T &t)
{
    return t.eRamSdt.eram_mode == k_eram_64 ? (t.eRamSdt.eram_table_depth + 1) / 2 : t.eRamSdt.eram_table_depth;
}

constexpr bool eram_plan_ok()
{
    for (uint32_t i = 0; i < DPP_PLAN_ERAM_TBL_NUM; i++) {
        const auto &a = g_eRamSdtTable[i];
        if (a.eRamSdt.eram_base_addr + eram_rows(a) > DPP_DTB_ERAM_ROW_MAX + 1) {
            return false;
        }
        for (uint32_t j = 0; j < i; j++) {
            const auto &b = g_eRamSdtTable[j];
            if (a.sdtNo == b.sdtNo) {
                return false;
            }
            bool apart = a.eRamSdt.eram_base_addr + eram_rows(a) <= b.eRamSdt.eram_base_addr ||
                         b.eRamSdt.eram_base_addr + eram_rows(b) <= a.eRamSdt.eram_base_addr;
            if (!apart) {
                return false;
            }
        }
    }
    return true;
}
static_assert(eram_plan_ok(), "eRAM tables of the plan are distinct and do not overlap");

/* every hash table's bulk reserves zcells (a bulk without space has no room for any entry) */
constexpr bool hash_plan_ok()
{
    uint32_t zcells = 0;
    for (const auto &b : bulk_res) {
        zcells += b.zcell_num;
    }
    if (zcells != 4 * func_res[0].zblk_num) {
        return false;
    }
    for (const auto &t : g_hashSdtTable) {
        bool found = false;
        for (const auto &b : bulk_res) {
            found = found || (b.bulk_id == t.hashSdt.hash_table_id / 4 && b.zcell_num > 0);
        }
        /* 8-byte key and header fit the entry width */
        if (!found || t.hashSdt.key_size + 1 > (16u << (t.hashSdt.hash_table_width - 1))) {
            return false;
        }
    }
    return true;
}
static_assert(hash_plan_ok(), "hash tables sit in bulks that own zcells, and the bulks take all of them");
static_assert(__builtin_popcount(0x3FF) == 10);

/* ACL associated results stay clear of the eRAM tables */
constexpr bool acl_plan_ok()
{
    for (const auto &a : g_aclSdtTable) {
        uint32_t entries_per_row = a.aclSdt.as_rsp_mode == 2 ? 2 : 1;
        uint32_t rows = (a.aclRes.entry_num + entries_per_row - 1) / entries_per_row;
        for (const auto &e : g_eRamSdtTable) {
            bool apart = a.aclSdt.as_eram_baddr + rows <= e.eRamSdt.eram_base_addr ||
                         e.eRamSdt.eram_base_addr + eram_rows(e) <= a.aclSdt.as_eram_baddr;
            if (!apart) {
                return false;
            }
        }
    }
    return true;
}
static_assert(acl_plan_ok(), "ACL result areas do not overlap the eRAM tables");

} // namespace
