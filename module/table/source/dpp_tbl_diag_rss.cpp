/*
 * Diagnostic commands: RSS indirection table and hash key, LAG groups,
 * uplink port table, PTP settings.
 */
#include "dpp_tbl_diag_rss.h"

#include "dpp_apt_se.h"
#include "dpp_drv_eram.h"
#include "dpp_drv_plan.h"
#include "dpp_tbl_lag.h"
#include "dpp_tbl_rss.h"
#include "dpp_tbl_uplink.h"

namespace {

// Separator line printed before and after each table entry dump in this file.
constexpr const char *k_dash_line = "-----------------------------------------------\n";

// True when the name starts with "rsv". The && stops at the first mismatch, so a name shorter than
// three characters stops at its terminator. The name must not be null. The uplink print uses this
// to skip reserved fields.
constexpr bool dpp_diag_rss_name_reserved(const char *name)
{
    return name[0] == 'r' && name[1] == 's' && name[2] == 'v';
}

// Builds the PF identity from the shell's slot and vport. Every command in this file addresses its
// PF through this value.
DPP_PF_INFO_T dpp_diag_rss_pf(uint16_t slot, uint16_t vport)
{
    return DPP_PF_INFO_T{slot, vport};
}

/* A wrapper: the operation, its failure logged naming it. */
template <typename Op>
DPP_STATUS dpp_diag_rss_call(const char *op_name, const char *file, int line, const char *func, Op op)
{
    // A nonzero status from the operation is passed to vexa_check::callee, together with the
    // operation's name and the caller's file, line and function, and whatever callee returns is
    // returned. A zero status becomes DPP_OK.
    if (DPP_STATUS rc = op()) {
        return vexa_check::callee(0, false, "VEXA", rc, file, line, func, op_name);
    }
    return DPP_OK;
}
// The expression is wrapped in a lambda that captures by reference, so it runs once, inside the
// wrapper. __FILE__, __LINE__ and __func__ expand at the command that uses the macro, so the log
// names that command.
#define DPP_DIAG_RSS_CALL(op_name, expr) \
    dpp_diag_rss_call(op_name, __FILE__, __LINE__, __func__, [&]() { return (expr); })

/*
 * Entry `index` of a table the slot's PFs share, read through the PF's
 * queue under the slot's lock like every change of it.
 */
template <typename Entry>
DPP_STATUS dpp_diag_shared_entry_get(uint16_t slot, uint16_t vport, uint32_t sdt_no, uint32_t index, Entry *p_entry,
                                     const DppApiSite &at)
{
    // The device is looked up before dpp_uplink_shared_table_op is entered, so a PF without a
    // device fails here and never takes the lock.
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_dev_get(&pf, &dev)) {
        return vexa_check::callee(0, false, "VEXA", rc, at.file, at.line, at.func, "dpp_dev_get");
    }
    // dpp_uplink_shared_table_op supplies the queue. The lambda reads entry `index` of table
    // `sdt_no` into p_entry, which the caller passes zeroed. A read failure is logged at the
    // caller's site (`at`) and returned through the op.
    return dpp_uplink_shared_table_op(&pf, &dev, at, [&](uint32_t queue) -> DPP_STATUS {
        if (DPP_STATUS r = dpp_apt_dtb_eram_get(&dev, queue, sdt_no, index, p_entry)) {
            return vexa_check::callee(0, false, "VEXA", r, at.file, at.line, at.func, "dpp_apt_dtb_eram_get");
        }
        return DPP_OK;
    });
}

/* The rsk words in the order of the key record, most significant first. */
constexpr const char *k_rsk_names[DPP_RSS_HASH_KEY_LEN / 4] = {
    "rsk_319_288", "rsk_287_256", "rsk_255_224", "rsk_223_192", "rsk_191_160",
    "rsk_159_128", "rsk_127_096", "rsk_095_064", "rsk_063_032", "rsk_031_000",
};

} // namespace

extern "C" {

/* ---- RSS ------------------------------------------------------------------------------------------------------ */

DPP_STATUS diag_dpp_rxfh_set(uint16_t slot, uint16_t vport, uint16_t qid0, uint16_t qid1, uint16_t qid2,
                             uint16_t qid3, uint32_t qnum)
{
    // Fills every slot of the indirection table by cycling the four queue ids. Slot s gets qids[s
    // % 4], so slots 0 to 7 get qid0, qid1, qid2, qid3, qid0, qid1, qid2, qid3. qnum is passed
    // through unchanged.
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    const uint16_t qids[4] = {qid0, qid1, qid2, qid3};
    uint32_t table[DPP_RSS_QUEUE_SLOT_NUM] = {};
    for (uint32_t s = 0; s < DPP_RSS_QUEUE_SLOT_NUM; s++) {
        table[s] = qids[s % 4];
    }
    // A failure of dpp_rxfh_set is logged under its own name and returned. Success returns DPP_OK.
    return DPP_DIAG_RSS_CALL("dpp_rxfh_set", dpp_rxfh_set(&pf, table, qnum));
}

// Removes the PF's indirection table through dpp_rxfh_del. A failure is logged under that name.
DPP_STATUS diag_dpp_rxfh_del(uint16_t slot, uint16_t vport)
{
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    return DPP_DIAG_RSS_CALL("dpp_rxfh_del", dpp_rxfh_del(&pf));
}

DPP_STATUS diag_dpp_rxfh_prt(uint16_t slot, uint16_t vport)
{
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    // Zeroed so that nothing uninitialised is printed. The whole table is read in one dpp_rxfh_get
    // call.
    uint32_t table[DPP_RSS_QUEUE_SLOT_NUM] = {};
    if (DPP_STATUS rc = dpp_rxfh_get(&pf, table, DPP_RSS_QUEUE_SLOT_NUM)) {
        return VEXA_ERR_CALLEE(rc, "dpp_rxfh_get");
    }
    // Prints eight entries per line, each labelled with its slot number. The line that starts at s
    // = 8 shows slots 8 to 15, each value as four hex digits.
    for (uint32_t s = 0; s < DPP_RSS_QUEUE_SLOT_NUM; s += 8) {
        const uint32_t *q = table + s;
        VEXA_COMM_PRINT("[%s] qid%u: 0x%04x qid%u: 0x%04x qid%u: 0x%04x qid%u: 0x%04x qid%u: 0x%04x qid%u: 0x%04x "
                        "qid%u: 0x%04x qid%u: 0x%04x\n",
                        __func__, s, q[0], s + 1, q[1], s + 2, q[2], s + 3, q[3], s + 4, q[4], s + 5, q[5], s + 6,
                        q[6], s + 7, q[7]);
    }
    return DPP_OK;
}

// The parameters arrive least significant word first. words[] reverses them, so index 0 holds
// rsk_319_288, the same order as k_rsk_names and the key record.
DPP_STATUS diag_dpp_thash_key_set(uint16_t slot, uint16_t vport, uint32_t rsk_031_000, uint32_t rsk_063_032,
                                  uint32_t rsk_095_064, uint32_t rsk_127_096, uint32_t rsk_159_128,
                                  uint32_t rsk_191_160, uint32_t rsk_223_192, uint32_t rsk_255_224,
                                  uint32_t rsk_287_256, uint32_t rsk_319_288)
{
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    const uint32_t words[DPP_RSS_HASH_KEY_LEN / 4] = {rsk_319_288, rsk_287_256, rsk_255_224, rsk_223_192,
                                                      rsk_191_160, rsk_159_128, rsk_127_096, rsk_095_064,
                                                      rsk_063_032, rsk_031_000};
    /* most significant word first, each word's top byte first */
    uint8_t key[DPP_RSS_HASH_KEY_LEN] = {};
    // Splits each 32-bit word into four bytes, top byte first. At k = 0 the word 0x11223344
    // becomes key[0..3] = 0x11, 0x22, 0x33, 0x44. The key is DPP_RSS_HASH_KEY_LEN bytes, built
    // from DPP_RSS_HASH_KEY_LEN / 4 words.
    for (uint32_t k = 0; k < DPP_RSS_HASH_KEY_LEN / 4; k++) {
        key[4 * k] = static_cast<uint8_t>(words[k] >> 24);
        key[4 * k + 1] = static_cast<uint8_t>(words[k] >> 16);
        key[4 * k + 2] = static_cast<uint8_t>(words[k] >> 8);
        key[4 * k + 3] = static_cast<uint8_t>(words[k]);
    }
    return DPP_DIAG_RSS_CALL("dpp_thash_key_set", dpp_thash_key_set(&pf, key, DPP_RSS_HASH_KEY_LEN));
}

DPP_STATUS diag_dpp_thash_key_prt(uint16_t slot, uint16_t vport)
{
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    uint8_t key[DPP_RSS_HASH_KEY_LEN] = {};
    if (DPP_STATUS rc = dpp_thash_key_get(&pf, key, DPP_RSS_HASH_KEY_LEN)) {
        return VEXA_ERR_CALLEE(rc, "dpp_thash_key_get");
    }
    // Reverses the packing in diag_dpp_thash_key_set. Each word is rebuilt from four bytes, top
    // byte first, so a key set with that command prints back the same words under the same names.
    for (uint32_t k = 0; k < DPP_RSS_HASH_KEY_LEN / 4; k++) {
        const uint8_t *p = key + 4 * k;
        uint32_t word = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                        static_cast<uint32_t>(p[2]) << 8 | p[3];
        // k_rsk_names[k] labels word k, most significant first, so index 0 prints as rsk_319_288.
        VEXA_COMM_DBGCNT32_PRINT(k_rsk_names[k], word);
    }
    return DPP_OK;
}

/* ---- LAG ------------------------------------------------------------------------------------------------------ */

DPP_STATUS diag_dpp_lag_group_create(uint16_t slot, uint16_t vport, uint8_t lag_id)
{
    // The LAG commands below pass lag_id and their other arguments unchanged to the table layer.
    // Each failure is logged under the callee's name.
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    return DPP_DIAG_RSS_CALL("dpp_lag_group_create", dpp_lag_group_create(&pf, lag_id));
}

DPP_STATUS diag_dpp_lag_group_delete(uint16_t slot, uint16_t vport, uint8_t lag_id)
{
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    return DPP_DIAG_RSS_CALL("dpp_lag_group_delete", dpp_lag_group_delete(&pf, lag_id));
}

DPP_STATUS diag_dpp_lag_mode_set(uint16_t slot, uint16_t vport, uint8_t lag_id, uint8_t mode)
{
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    return DPP_DIAG_RSS_CALL("dpp_lag_mode_set", dpp_lag_mode_set(&pf, lag_id, mode));
}

DPP_STATUS diag_dpp_lag_group_hash_factor_set(uint16_t slot, uint16_t vport, uint8_t lag_id, uint8_t factor)
{
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    return DPP_DIAG_RSS_CALL("dpp_lag_group_hash_factor_set", dpp_lag_group_hash_factor_set(&pf, lag_id, factor));
}

DPP_STATUS diag_dpp_lag_group_member_add(uint16_t slot, uint16_t vport, uint8_t lag_id, uint8_t uplink_phy_port_id)
{
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    return DPP_DIAG_RSS_CALL("dpp_lag_group_member_add", dpp_lag_group_member_add(&pf, lag_id, uplink_phy_port_id));
}

DPP_STATUS diag_dpp_lag_group_member_del(uint16_t slot, uint16_t vport, uint8_t lag_id, uint8_t uplink_phy_port_id)
{
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    return DPP_DIAG_RSS_CALL("dpp_lag_group_member_del", dpp_lag_group_member_del(&pf, lag_id, uplink_phy_port_id));
}

DPP_STATUS diag_dpp_lag_table_prt(uint16_t slot, uint16_t vport, uint8_t lag_id)
{
    // lag_id is range-checked before any device lookup, so an out-of-range id fails without
    // touching the device or its lock.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(lag_id, 0, DPP_LAG_GROUP_MAX)) {
        return rc;
    }
    // Zeroed so that fields the read leaves unset print as 0.
    crvx_lag_t entry = {};
    // DPP_API_HERE hands this command's site to the helper, so failures inside the shared-table op
    // are logged as coming from here.
    if (DPP_STATUS rc = dpp_diag_shared_entry_get(slot, vport, DPP_SDT_LAG, lag_id, &entry, DPP_API_HERE)) {
        return rc;
    }
    VEXA_COMM_PRINT("%s", k_dash_line);
    VEXA_COMM_PRINT("hit_flag = %u\n", entry.hit_flag);
    VEXA_COMM_PRINT("member_num = %u\n", entry.member_num);
    VEXA_COMM_PRINT("bond_mode = %u\n", entry.bond_mode);
    VEXA_COMM_PRINT("hash_factor = %u\n", entry.hash_factor);
    // The member bitmap prints as an unsigned decimal, not as hex.
    VEXA_COMM_PRINT("member_bitmap = %u\n", entry.member_bitmap);
    VEXA_COMM_PRINT("%s", k_dash_line);
    return DPP_OK;
}

/* ---- uplink ports and PTP ------------------------------------------------------------------------------------- */

DPP_STATUS diag_dpp_uplink_phy_port_table_set(uint16_t slot, uint16_t vport, uint8_t uplink_phy_port_id,
                                              uint32_t attr, uint32_t value)
{
    // attr and value are passed unchanged to dpp_uplink_phy_attr_set. Any range check on them
    // happens there.
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    return DPP_DIAG_RSS_CALL("dpp_uplink_phy_attr_set", dpp_uplink_phy_attr_set(&pf, uplink_phy_port_id, attr, value));
}

DPP_STATUS diag_dpp_uplink_phy_port_table_prt(uint16_t slot, uint16_t vport, uint8_t uplink_phy_port_id)
{
    // Checked before the read, as for the LAG id above.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(uplink_phy_port_id, 0, DPP_UPLINK_PHY_PORT_MAX)) {
        return rc;
    }
    crvx_uplink_phy_port_t entry = {};
    if (DPP_STATUS rc = dpp_diag_shared_entry_get(slot, vport, DPP_SDT_UPLINK_PHY_PORT, uplink_phy_port_id, &entry,
                                                  DPP_API_HERE)) {
        return rc;
    }
    // The record is viewed as DPP_UPLINK_ATTR_NUM 32-bit words, one per attribute. The
    // static_assert breaks the build if the record's size and the word count drift apart. The
    // memcpy copies the bytes instead of casting the pointer.
    uint32_t values[DPP_UPLINK_ATTR_NUM] = {};
    static_assert(sizeof(values) == sizeof(entry));
    __builtin_memcpy(values, &entry, sizeof(values));
    VEXA_COMM_PRINT("%s", k_dash_line);
    // The hit flag is word DPP_UPLINK_ATTR_MAX and is printed first, outside the loop.
    VEXA_COMM_PRINT("hit_flag = %u\n", values[DPP_UPLINK_ATTR_MAX]);
    // Walks down from DPP_UPLINK_ATTR_MAX - 1 to 1. Word 0 is never printed. attr is unsigned, so
    // after attr = 1 the decrement gives 0 and the test ends the loop. Names starting with "rsv"
    // are skipped.
    for (uint32_t attr = DPP_UPLINK_ATTR_MAX - 1; attr >= 1; attr--) {
        const char *name = g_uplink_phy_port_table_attr_name[attr];
        if (dpp_diag_rss_name_reserved(name)) {
            continue;
        }
        // Each line shows the attribute's index (two digits), its name and its value.
        VEXA_COMM_PRINT("%02u %s = %u\n", attr, name, values[attr]);
    }
    VEXA_COMM_PRINT("%s", k_dash_line);
    return DPP_OK;
}

// The bond and LACP commands below forward port_id and their value unchanged, as the LAG commands
// do.
DPP_STATUS diag_dpp_uplink_phy_bond_vport(uint16_t slot, uint16_t vport, uint8_t port_id)
{
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    return DPP_DIAG_RSS_CALL("dpp_uplink_phy_bond_vport", dpp_uplink_phy_bond_vport(&pf, port_id));
}

DPP_STATUS diag_dpp_uplink_phy_hardware_bond_set(uint16_t slot, uint16_t vport, uint8_t port_id, uint32_t enable)
{
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    return DPP_DIAG_RSS_CALL("dpp_uplink_phy_hardware_bond_set",
                             dpp_uplink_phy_hardware_bond_set(&pf, port_id, enable));
}

DPP_STATUS diag_dpp_uplink_phy_lacp_pf_vqm_vfid_set(uint16_t slot, uint16_t vport, uint8_t port_id, uint16_t vqm_vfid)
{
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    return DPP_DIAG_RSS_CALL("dpp_uplink_phy_lacp_pf_vqm_vfid_set",
                             dpp_uplink_phy_lacp_pf_vqm_vfid_set(&pf, port_id, vqm_vfid));
}

DPP_STATUS diag_dpp_uplink_phy_lacp_pf_memport_qid_set(uint16_t slot, uint16_t vport, uint8_t port_id, uint16_t qid)
{
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    return DPP_DIAG_RSS_CALL("dpp_uplink_phy_lacp_pf_memport_qid_set",
                             dpp_uplink_phy_lacp_pf_memport_qid_set(&pf, port_id, qid));
}

// The PTP settings are per PF. The value goes unchanged to the table layer.
DPP_STATUS diag_dpp_ptp_port_vfid_set(uint16_t slot, uint16_t vport, uint32_t ptp_port_vfid)
{
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    return DPP_DIAG_RSS_CALL("dpp_ptp_port_vfid_set", dpp_ptp_port_vfid_set(&pf, ptp_port_vfid));
}

DPP_STATUS diag_dpp_ptp_tc_enable_set(uint16_t slot, uint16_t vport, uint32_t ptp_tc_enable)
{
    DPP_PF_INFO_T pf = dpp_diag_rss_pf(slot, vport);
    return DPP_DIAG_RSS_CALL("dpp_ptp_tc_enable_set", dpp_ptp_tc_enable_set(&pf, ptp_tc_enable));
}

} // extern "C"
