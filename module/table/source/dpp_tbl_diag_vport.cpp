/*
 * Diagnostic commands: the vport table and its attributes, the vport
 * registrations, the access channels and the hash entries of a table.
 */
#include "dpp_tbl_diag_vport.h"

#include "dpp_apt_se.h"
#include "dpp_tbl_diag_call.h"
#include "dpp_drv_eram.h"
#include "dpp_drv_hash.h"
#include "dpp_drv_plan.h"
#include "dpp_hash_dtb.h"
#include "dpp_tbl_vport.h"

extern "C" {
// Names the vport entry's 32-bit words by index, so a name's position must match its word in
// crvx_sriov_vport_t. Index 0 must start with "rsv" and index DPP_VPORT_ATTR_MAX must be
// "hit_flag", or the static_assert below fails.
constexpr const char *g_vport_table_attr_name[DPP_VPORT_ATTR_NUM] = {
    "rsv6",
    "vhca",
    "rsv5",
    "rss_hash_factor",
    "hash_alg",
    "uplink_phy_port_id",
    "lag_id",
    "rsv4",
    "pf_vqm_vfid",
    "rsv3",
    "mtu",
    "port_base_qid",
    "hash_search_index",
    "rsv2",
    "np_egress_meter_enable",
    "np_ingress_meter_enable",
    "np_egress_meter_mode",
    "np_ingress_meter_mode",
    "np_egress_tm_enable",
    "np_ingress_tm_enable",
    "rsv1",
    "spoof_check_enable",
    "inline_sec_offload",
    "fd_enable",
    "lag_enable",
    "vepa_enable",
    "is_vf",
    "virtio_version",
    "virtio_enable",
    "accelerator_offload_flag",
    "lro_offload",
    "ip_recombine_offload",
    "tcp_udp_checksum_offload",
    "ip_checksum_offload",
    "outer_ip_checksum_offload",
    "is_up",
    "business_enable",
    "hw_bond_enable",
    "rdma_offload_enable",
    "promisc_enable",
    "sriov_vlan_offload_enable",
    "sriov_business_vlan_offload_enable",
    "rss_enable",
    "mtu_offload_enable",
    "hit_flag",
};

// Bounds the lookup. attr = DPP_VPORT_ATTR_NUM or above returns nullptr, so callers must test for
// it before use.
const char *dpp_vport_table_attr_name_get(uint32_t attr)
{
    return attr < DPP_VPORT_ATTR_NUM ? g_vport_table_attr_name[attr] : nullptr;
}
}

namespace {

constexpr const char *k_dash_line = "-----------------------------------------------\n";

// Same "rsv" prefix test as in the RSS diagnostics. It needs a non-null name.
constexpr bool dpp_diag_name_reserved(const char *name)
{
    return name[0] == 'r' && name[1] == 's' && name[2] == 'v';
}

/* the names are the entry's fields in order: the last is the top bit */
constexpr bool dpp_diag_attr_names_ok()
{
    // Compares the name at DPP_VPORT_ATTR_MAX with "hit_flag" one character at a time. The loop
    // stops at the first difference or at last's terminator, and the names match only if both stop
    // on '\0'. "hit_fla" stops with '\0' against 'g', which gives false.
    const char *last = g_vport_table_attr_name[DPP_VPORT_ATTR_MAX];
    const char *want = "hit_flag";
    while (*last != '\0' && *last == *want) {
        last++;
        want++;
    }
    return *last == *want && dpp_diag_name_reserved(g_vport_table_attr_name[0]);
}
// A reordered or truncated name table fails the build instead of printing values under the wrong
// names.
static_assert(dpp_diag_attr_names_ok());

/* A value print: the getter into a zeroed local, one line on success. */
template <typename Get>
DPP_STATUS dpp_diag_value_prt(const char *getter, const char *what, const char *file, int line, const char *func,
                              Get get)
{
    // Zeroed so that a getter that succeeds without writing prints 0.
    uint32_t value = 0;
    if (DPP_STATUS rc = get(&value)) {
        return vexa_check::callee(0, false, "VEXA", rc, file, line, func, getter);
    }
    // Prints the command's name, the label `what` and the value.
    VEXA_COMM_PRINT("[%s] %s: %u\n", func, what, value);
    return DPP_OK;
}
// The PF is built inside the lambda from the command's own slot and vport. #getter gives the name
// used in the failure log.
#define DPP_DIAG_VALUE_PRT(getter, what, slot, vport)                                                             \
    dpp_diag_value_prt(#getter, what, __FILE__, __LINE__, __func__, [&](uint32_t *p_value) {                    \
        DPP_PF_INFO_T pf = dpp_diag_pf((slot), (vport));                                                          \
        return getter(&pf, p_value);                                                                              \
    })

} // namespace

extern "C" {

// attr and value are passed unchanged. Any check against DPP_VPORT_ATTR_NUM is left to
// dpp_vport_attr_set.
DPP_STATUS diag_dpp_vport_table_set(uint16_t slot, uint16_t vport, uint32_t attr, uint32_t value)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_attr_set, attr, value);
}

DPP_STATUS diag_dpp_vport_table_init(uint16_t slot, uint16_t vport)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_create);
}

DPP_STATUS diag_dpp_vport_table_delete(uint16_t slot, uint16_t vport)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_delete);
}

/*
 * The entry as the NP holds it, read under the PF's table lock like every
 * access of the table; printed whatever its hit flag says.
 */
DPP_STATUS diag_dpp_vport_table_prt(uint16_t slot, uint16_t vport)
{
    // The device is fetched before dpp_vport_table_op, so a PF without a device fails before any
    // lock is taken.
    DPP_PF_INFO_T pf = dpp_diag_pf(slot, vport);
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_dev_get(&pf, &dev)) {
        return VEXA_ERR_CALLEE(rc, "dpp_dev_get");
    }
    crvx_sriov_vport_t entry = {};
    // The row read is the vport's vqm_vfid, not the vport number itself.
    uint32_t vqm_vfid = dpp_vport_vqm_vfid(vport);
    // Saved outside the lambda because __func__ inside a lambda names the lambda's operator(), not
    // this command.
    const char *const fn = __func__;
    if (DPP_STATUS rc = dpp_vport_table_op(&pf, &dev, DPP_SDT_VPORT, DPP_API_HERE, [&](uint32_t queue) -> DPP_STATUS {
            if (DPP_STATUS r = dpp_apt_dtb_eram_get(&dev, queue, DPP_SDT_VPORT, vqm_vfid, &entry)) {
                return vexa_check::callee(0, false, "VEXA", r, __FILE__, __LINE__, fn, "dpp_apt_dtb_eram_get");
            }
            return DPP_OK;
        })) {
        return rc;
    }
    // As with the uplink record, the entry is copied into one word per attribute. The
    // static_assert keeps the entry's size and DPP_VPORT_ATTR_NUM words in step.
    uint32_t values[DPP_VPORT_ATTR_NUM] = {};
    static_assert(sizeof(values) == sizeof(entry));
    __builtin_memcpy(values, &entry, sizeof(values));
    VEXA_COMM_PRINT("%s", k_dash_line);
    VEXA_COMM_PRINT("hit_flag = %u\n", values[DPP_VPORT_ATTR_MAX]);
    // Walks down from DPP_VPORT_ATTR_MAX - 1 to 1, skipping "rsv" names. Word 0 is never printed.
    // The unsigned attr ends the loop when it drops from 1 to 0.
    for (uint32_t attr = DPP_VPORT_ATTR_MAX - 1; attr >= 1; attr--) {
        const char *name = g_vport_table_attr_name[attr];
        if (dpp_diag_name_reserved(name)) {
            continue;
        }
        VEXA_COMM_PRINT("%02u %s = %u\n", attr, name, values[attr]);
    }
    VEXA_COMM_PRINT("%s", k_dash_line);
    return DPP_OK;
}

DPP_STATUS diag_dpp_vport_egress_meter_en_set(uint16_t slot, uint16_t vport, uint32_t enable)
{
    // enable is narrowed to uint8_t, so only its low byte reaches the setter. A typed 256 arrives
    // as 0.
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_egress_meter_en_set, static_cast<uint8_t>(enable));
}

// The getter writes into a zeroed uint32_t. The result prints as "enable".
DPP_STATUS diag_dpp_vport_egress_meter_en_prt(uint16_t slot, uint16_t vport)
{
    return DPP_DIAG_VALUE_PRT(dpp_vport_egress_meter_en_get, "enable", slot, vport);
}

DPP_STATUS diag_dpp_vport_ingress_meter_en_set(uint16_t slot, uint16_t vport, uint32_t enable)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_ingress_meter_en_set, static_cast<uint8_t>(enable));
}

DPP_STATUS diag_dpp_vport_ingress_meter_en_prt(uint16_t slot, uint16_t vport)
{
    return DPP_DIAG_VALUE_PRT(dpp_vport_ingress_meter_en_get, "enable", slot, vport);
}

DPP_STATUS diag_dpp_vport_egress_meter_mode_set(uint16_t slot, uint16_t vport, uint32_t mode)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_egress_meter_mode_set, static_cast<uint8_t>(mode));
}

DPP_STATUS diag_dpp_vport_egress_meter_mode_prt(uint16_t slot, uint16_t vport)
{
    return DPP_DIAG_VALUE_PRT(dpp_vport_egress_meter_mode_get, "mode", slot, vport);
}

DPP_STATUS diag_dpp_vport_ingress_meter_mode_set(uint16_t slot, uint16_t vport, uint32_t mode)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_ingress_meter_mode_set, static_cast<uint8_t>(mode));
}

DPP_STATUS diag_dpp_vport_ingress_meter_mode_prt(uint16_t slot, uint16_t vport)
{
    return DPP_DIAG_VALUE_PRT(dpp_vport_ingress_meter_mode_get, "mode", slot, vport);
}

DPP_STATUS diag_dpp_vport_rx_flow_hash_set(uint16_t slot, uint16_t vport, uint32_t hash_mode)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_rx_flow_hash_set, hash_mode);
}

DPP_STATUS diag_dpp_vport_rx_flow_hash_prt(uint16_t slot, uint16_t vport)
{
    return DPP_DIAG_VALUE_PRT(dpp_vport_rx_flow_hash_get, "hash_mode", slot, vport);
}

// Read only: this file has no command that sets the hash index.
DPP_STATUS diag_dpp_vport_hash_index_prt(uint16_t slot, uint16_t vport)
{
    return DPP_DIAG_VALUE_PRT(dpp_vport_hash_index_get, "hash_index", slot, vport);
}

DPP_STATUS diag_dpp_vport_hash_funcs_set(uint16_t slot, uint16_t vport, uint32_t funcs)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_hash_funcs_set, static_cast<uint8_t>(funcs));
}

DPP_STATUS diag_dpp_vport_rss_en_set(uint16_t slot, uint16_t vport, uint32_t enable)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_rss_en_set, static_cast<uint8_t>(enable));
}

DPP_STATUS diag_dpp_vport_virtio_en_set(uint16_t slot, uint16_t vport, uint32_t enable)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_virtio_en_set, static_cast<uint8_t>(enable));
}

DPP_STATUS diag_dpp_vport_virtio_version_set(uint16_t slot, uint16_t vport, uint32_t version)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_virtio_version_set, static_cast<uint8_t>(version));
}

DPP_STATUS diag_dpp_vport_promisc_en_set(uint16_t slot, uint16_t vport, uint32_t enable)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_promisc_en_set, static_cast<uint8_t>(enable));
}

DPP_STATUS diag_dpp_vport_business_vlan_offload_en_set(uint16_t slot, uint16_t vport, uint32_t enable)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_business_vlan_offload_en_set, static_cast<uint8_t>(enable));
}

DPP_STATUS diag_dpp_vport_vlan_offload_en_set(uint16_t slot, uint16_t vport, uint32_t enable)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_vlan_offload_en_set, static_cast<uint8_t>(enable));
}

/* ---- registrations and channels ------------------------------------------------------------------------------- */

DPP_STATUS diag_dpp_pcie_channel_prt(void)
{
    // Only the first device configuration is walked. A missing manager or missing first entry is
    // reported as a null pointer.
    DPP_DEV_MGR_T *p_mgr = dpp_dev_mgr_get();
    if (p_mgr == nullptr || p_mgr->p_dev_array[0] == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Prints two lines per channel: its identity (slot, vport, PCIe id), then its base and offset
    // addresses.
    auto channel_lines = [](const DPP_PCIE_CHANNEL_T &ch) {
        VEXA_COMM_PRINT("|slot:%d  vport:0x%x  pcie_id:0x%x\n", ch.slot, ch.vport, ch.pcie_id);
        VEXA_COMM_PRINT("|base_addr:0x%llx  offset_addr:0x%llx\n", static_cast<unsigned long long>(ch.base_addr),
                        static_cast<unsigned long long>(ch.offset_addr));
    };
    const DPP_DEV_CFG_T *p_cfg = p_mgr->p_dev_array[0];
    // Every slot and PF channel pair is visited. Channels whose is_used is 0 print nothing.
    for (uint32_t slot = 0; slot < DPP_DEV_SLOT_MAX; slot++) {
        for (uint32_t ch = 0; ch < DPP_DEV_PF_NUM_MAX; ch++) {
            const DPP_PCIE_CHANNEL_T &c = p_cfg->pcie_channel[slot][ch];
            if (c.is_used == 0) {
                continue;
            }
            VEXA_COMM_PRINT("\n------------PCIE SLOT[%d] CHANNEL[%d]--------------------\n", slot, ch);
            channel_lines(c);
        }
    }
    // The SE configuration of each slot follows. A slot whose configuration is null is skipped, so
    // USED is printed as the constant 1.
    for (uint32_t slot = 0; slot < DPP_APT_SLOT_NUM; slot++) {
        const DPP_SE_CFG *p_se_cfg = g_apt_se_cfg[slot];
        if (p_se_cfg == nullptr) {
            continue;
        }
        VEXA_COMM_PRINT("\n------------SE CFG SLOT[%d] USED[%d]--------------------\n", slot, 1);
        channel_lines(p_se_cfg->dev.pcie_channel);
    }
    return DPP_OK;
}

/* A diagnostic: the lookups of absent PFs would fill the log, so the
 * trace level is 0 meanwhile (which silences concurrent work too). */
DPP_STATUS diag_dpp_vport_register_info_prt(void)
{
    // The level is saved before it is lowered and restored at the end. The loops contain no
    // return, so the restore is always reached.
    uint32_t level = vexa_comm_get_print_level();
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_NONE);
    for (uint32_t slot = 0; slot < DPP_DEV_SLOT_MAX; slot++) {
        for (uint32_t ep = 0; ep < 8; ep++) {
            for (uint32_t pf = 0; pf < 8; pf++) {
                // The candidate vport is ep * 0x1000 + pf * 0x100, so ep 2, pf 3 gives 0x2300.
                // That is 64 candidates per slot.
                DPP_PF_INFO_T info{static_cast<uint16_t>(slot), static_cast<uint16_t>(ep * 0x1000 + pf * 0x100)};
                DPP_DEV_T dev = {};
                // A failed lookup means no registration; it is skipped without a message.
                if (dpp_dev_get(&info, &dev) != DPP_OK) {
                    continue;
                }
                // A null device name prints as an empty string.
                const char *name = vxp_pci_name(dev.pcie_channel.device);
                VEXA_COMM_PRINT("slot: %u vport: 0x%04x device: %s registered.\n", slot,
                                static_cast<unsigned>(info.vport), name != nullptr ? name : "");
            }
        }
    }
    vexa_comm_set_print_level(level);
    return DPP_OK;
}

/* ---- hash entries ------------------------------------------------------------------------------------------------ */

/*
 * The entries are copied out of the mirror under the hash mutex and
 * printed from the copy: other PFs of the slot change the mirror meanwhile.
 */
DPP_STATUS diag_dpp_hash_item_prt(uint16_t slot, uint32_t sdt_no)
{
    // Both indices are checked against NUM - 1 before any lookup.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(sdt_no, 0, DPP_APT_SDT_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(slot, 0, DPP_APT_SLOT_NUM - 1)) {
        return rc;
    }
    // A device identity with only device 0 and the slot set is enough for the hash configuration
    // lookup and the mirror copy.
    DPP_DEV_T dev = {};
    dev.device_id = 0;
    dev.pcie_channel.slot = slot;
    HASH_ENTRY_CFG cfg = {};
    if (DPP_STATUS rc = dpp_hash_get_hash_info_from_sdt(&dev, sdt_no, &cfg)) {
        return VEXA_ERR_CALLEE(rc, "dpp_hash_get_hash_info_from_sdt");
    }
    const SE_APT_CALLBACK_T *p_cb = dpp_apt_get_func(0, sdt_no);
    // The callback must exist, be registered as a hash table, and provide an unpack function.
    // Otherwise nothing is copied.
    if (p_cb == nullptr || p_cb->table_type != DPP_SDT_TBLT_HASH || p_cb->se_func_info.hashFunc.hash_get_func == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_HASH_ENTRY_COPY_T *p_arr = nullptr;
    uint32_t num = 0;
    // The key header is derived from the table's key type and table id; only entries under that
    // header are selected by the copy.
    uint8_t header = dpp_hash_key_header(cfg.key_type, cfg.table_id);
    // On success p_arr holds num copied entries. It is freed after the loop, which has no early
    // return.
    if (DPP_STATUS rc = dpp_hash_soft_entry_copy(&dev, cfg.p_hash_cfg, cfg.fun_id, header, &p_arr, &num)) {
        return VEXA_ERR_CALLEE(rc, "dpp_hash_soft_entry_copy");
    }
    DPP_STATUS result = DPP_OK;
    const char *const fn = __func__;
    /* a failed unpack is logged naming the command, once */
    auto unpack = [&](void *p_rec, DPP_HASH_ENTRY_COPY_T &e) {
        DPP_HASH_ENTRY entry = {e.key, e.rst};
        DPP_STATUS rc = p_cb->se_func_info.hashFunc.hash_get_func(p_rec, &entry);
        if (rc != DPP_OK && result == DPP_OK) {
            result = vexa_check::callee(0, false, "VEXA", rc, __FILE__, __LINE__, fn, "hash_get_func");
        }
        return rc == DPP_OK;
    };
    for (uint32_t i = 0; i < num; i++) {
        // Four consecutive L2 tables, four multicast tables and the RDMA table have printers.
        // Entries of any other hash table are copied but print nothing.
        if (sdt_no >= DPP_SDT_L2_ENTRY_FIRST && sdt_no < DPP_SDT_L2_ENTRY_FIRST + 4) {
            crvx_l2_fwd_t rec = {};
            if (unpack(&rec, p_arr[i])) {
                const uint8_t *m = rec.key.dmac_addr;
                VEXA_COMM_PRINT("slot:%d sdt:%d vqm_vfid:0x%x uni-mac:%02x:%02x:%02x:%02x:%02x:%02x\n", slot, sdt_no,
                                rec.entry.vqm_vfid, m[0], m[1], m[2], m[3], m[4], m[5]);
            }
        } else if (sdt_no >= DPP_SDT_MC_FIRST && sdt_no < DPP_SDT_MC_FIRST + 4) {
            crvx_mc_t rec = {};
            if (unpack(&rec, p_arr[i])) {
                const uint8_t *m = rec.key.mc_mac;
                VEXA_COMM_PRINT("slot:%d sdt:%d bitmap:0x%llx multi-mac:%02x:%02x:%02x:%02x:%02x:%02x\n", slot,
                                sdt_no, static_cast<unsigned long long>(rec.entry.mc_bitmap), m[0], m[1], m[2], m[3],
                                m[4], m[5]);
            }
        } else if (sdt_no == DPP_SDT_RDMA_TRANS) {
            crvx_rdma_trans_t rec = {};
            if (unpack(&rec, p_arr[i])) {
                const uint8_t *m = rec.key.mac_addr;
                VEXA_COMM_PRINT("slot:%d sdt:%d vhca_id:0x%x rdma-mac:%02x:%02x:%02x:%02x:%02x:%02x\n", slot, sdt_no,
                                rec.entry.rdma_vhca_id, m[0], m[1], m[2], m[3], m[4], m[5]);
            }
        }
    }
    vexa_comm_free(p_arr);
    // Returns the first unpack failure even though the entries around it were printed. If every
    // unpack succeeded, it returns DPP_OK.
    return result;
}

} // extern "C"
