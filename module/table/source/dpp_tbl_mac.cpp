/*
 * Unicast MAC tables (SDT 64..67): add, delete and search one MAC, the
 * two all-deletes of the caller PF's entries, and the dump as (MAC, vport)
 * items.
 */
#include "dpp_tbl_mac.h"

#include "dpp_apt_se.h"
#include "dpp_hash_dtb.h"
#include "vexa_comm_print_fixed.h"

namespace {

/* bit 15 of the vport takes no part */
constexpr DppApiEntry k_mac_entry = {nullptr, false};
// The whole-table deletes use this entry so that dpp_api_enter prints their start line. Add and
// delete instead print their own start line, which carries the MAC, before entering.
constexpr DppApiEntry k_mac_entry_start = {"start.", false};

/*
 * The functions of a PF, as its unicast entries name them: the PF's own
 * index and every VF index of its endpoint (VF indices carry no PF number,
 * so the VFs of two PFs of one endpoint look alike here as they do to the
 * NP).
 */
struct DppMacOwner {
    // The PF's own function index, as dpp_vport_pf_vqm_vfid gives it.
    uint32_t pf_vqm_vfid;
    // The caller's endpoint number, three bits wide.
    uint32_t epid;
};

DppMacOwner dpp_mac_owner_of(uint32_t vport)
{
    // The endpoint is bits 12 to 14 of the vport. For example, vport 0x2801 gives (0x2801 >> 12) &
    // 7 = 2.
    return DppMacOwner{dpp_vport_pf_vqm_vfid(vport), (vport >> 12) & 0x7u};
}

bool dpp_mac_owner_has(const DppMacOwner &owner, uint32_t vqm_vfid)
{
    if (vqm_vfid == owner.pf_vqm_vfid) {
        return true;
    }
    // An index below the PF range counts as the owner's when its bits from 8 up equal the
    // endpoint. For example, 0x205 gives 0x205 >> 8 = 2, which matches epid 2.
    return vqm_vfid < DPP_VPORT_PF_VQM_VFID_BASE && (vqm_vfid >> 8) == owner.epid;
}

/* The whole-table deletes take the entries whose function the caller's PF owns. */
uint32_t dpp_mac_uc_pick(void *p_ctx, const uint8_t *p_key, const uint8_t *p_rst)
{
    // The record starts zeroed, and the pair wraps the callback's const bytes because
    // DPP_HASH_ENTRY holds plain pointers.
    CRVX_L2_ENTRY_T rec = {};
    const DPP_HASH_ENTRY pair = {const_cast<uint8_t *>(p_key), const_cast<uint8_t *>(p_rst)};
    // An entry that fails to decode gives 0, so the pick leaves it out.
    if (dpp_apt_get_l2entry_data(&rec, &pair) != DPP_OK) {
        return 0;
    }
    // A result of 1 picks the entry for deletion, and 0 leaves it in the table.
    return dpp_mac_owner_has(*static_cast<const DppMacOwner *>(p_ctx), rec.entry.vqm_vfid) ? 1u : 0u;
}

/* Add (entry with the caller's function) or delete (by key) one MAC. */
DPP_STATUS dpp_mac_uc_change(DPP_PF_INFO_T *pf_info, const uint8_t *mac, bool add, const DppApiSite &at)
{
    // A null pointer is refused before the start line is printed and before the device is looked
    // up.
    if (pf_info == nullptr || mac == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    // The entry starts zeroed. For a delete only the key is filled, so the function index stays 0.
    CRVX_L2_ENTRY_T entry = {};
    __builtin_memcpy(entry.key.dmac_addr, mac, CRVX_MAC_ADDR_LEN);
    if (add) {
        // An add stores the function index derived from the caller's vport.
        entry.entry.vqm_vfid = dpp_vport_vqm_vfid(vport);
    }
    /* the two lines of every add and delete: their formats taken apart at
     * compile time, the same text as VEXA_COMM_PRINT's */
    VEXA_COMM_PRINT_FIXED("[%s] slot: %u vport: 0x%04x mac: " DPP_MAC_FMT " start.\n", at.func, slot, vport,
                          DPP_MAC_ARG(mac));
    // The start line is already printed at this point, so an entry failure shows as a start line
    // with no success line after it.
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, at, k_mac_entry)) {
        return rc;
    }
    // Records the table number that dpp_mac_table_op hands to the callback, so the success line
    // can report it.
    uint32_t sdt = 0;
    // dpp_mac_table_op picks the table, starting from DPP_SDT_L2_ENTRY_FIRST, and the queue, then
    // runs the callback with them. Any nonzero status from the callback ends the operation.
    DPP_STATUS rc = dpp_mac_table_op(pf_info, &dev, DPP_SDT_L2_ENTRY_FIRST, 0, at,
                                     [&](uint32_t queue, uint32_t sdt_no) -> DPP_STATUS {
                                         sdt = sdt_no;
                                         if (add) {
                                             if (DPP_STATUS r = dpp_apt_dtb_hash_insert(&dev, queue, sdt_no, &entry)) {
                                                 return vexa_check::callee(dev.device_id, true, "VEXA", r, at.file,
                                                                           at.line, at.func, "dpp_apt_dtb_hash_insert");
                                             }
                                         } else if (DPP_STATUS r = dpp_apt_dtb_hash_delete(&dev, queue, sdt_no, &entry)) {
                                             return vexa_check::callee(dev.device_id, true, "VEXA", r, at.file,
                                                                       at.line, at.func, "dpp_apt_dtb_hash_delete");
                                         }
                                         return DPP_OK;
                                     });
    if (rc != DPP_OK) {
        return rc;
    }
    // The add's success line also reports the function index that was stored.
    if (add) {
        VEXA_COMM_PRINT_FIXED("[%s] slot: %u vport: 0x%04x sdt_no: %u vqm_vfid: %u mac: " DPP_MAC_FMT " success.\n",
                              at.func, slot, vport, sdt, entry.entry.vqm_vfid, DPP_MAC_ARG(mac));
    } else {
        VEXA_COMM_PRINT_FIXED("[%s] slot: %u vport: 0x%04x sdt_no: %u mac: " DPP_MAC_FMT " success.\n", at.func, slot,
                              vport, sdt, DPP_MAC_ARG(mac));
    }
    return DPP_OK;
}

/* One all-delete: the caller PF's entries of its table, read back from the
 * NP (offline) or taken from the library's copy (online). */
DPP_STATUS dpp_mac_uc_delete_all(DPP_PF_INFO_T *pf_info, bool online, const DppApiSite &at)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, at, k_mac_entry_start)) {
        return rc;
    }
    // The owner is taken from the caller's vport, so only that PF's entries and the VF entries of
    // its endpoint are deleted.
    DppMacOwner owner = dpp_mac_owner_of(pf_info->vport);
    // The pick carries &owner as its context. owner is a stack local, and it outlives the table
    // operation that uses it.
    DPP_HASH_ENTRY_PICK_T pick = {dpp_mac_uc_pick, &owner};
    DPP_STATUS rc = dpp_mac_table_op(pf_info, &dev, DPP_SDT_L2_ENTRY_FIRST, 0, at,
                                     [&](uint32_t queue, uint32_t sdt_no) -> DPP_STATUS {
                                         // The online delete works from the library's copy of the
                                         // table, while the offline delete reads the entries back
                                         // from the NP.
                                         DPP_STATUS r = online
                                                            ? dpp_dtb_hash_online_delete_pick(&dev, queue, sdt_no, &pick)
                                                            : dpp_dtb_hash_offline_delete_pick(&dev, queue, sdt_no, &pick);
                                         if (r != DPP_OK) {
                                             // The trace names the delete without its _pick
                                             // suffix.
                                             return vexa_check::callee(dev.device_id, true, "VEXA", r, at.file, at.line,
                                                                       at.func,
                                                                       online ? "dpp_dtb_hash_online_delete"
                                                                              : "dpp_dtb_hash_offline_delete");
                                         }
                                         return DPP_OK;
                                     });
    if (rc != DPP_OK) {
        return rc;
    }
    return dpp_api_success(pf_info, at.func);
}

} // namespace

extern "C" {

DPP_STATUS dpp_add_mac(DPP_PF_INFO_T *pf_info, const uint8_t *mac)
{
    return dpp_mac_uc_change(pf_info, mac, true, DPP_API_HERE);
}

DPP_STATUS dpp_del_mac(DPP_PF_INFO_T *pf_info, const uint8_t *mac)
{
    return dpp_mac_uc_change(pf_info, mac, false, DPP_API_HERE);
}

/*
 * The NP's own answer for the key: every way of not finding it (a miss or
 * a failed read) is 1, and *vqm_vfid is left alone.  The steps before the
 * read return their own status.
 */
DPP_STATUS dpp_unicast_mac_search(DPP_PF_INFO_T *pf_info, const uint8_t *mac, uint32_t *vqm_vfid)
{
    // This null check precedes dpp_api_enter, so it returns its own status rather than 1.
    if (pf_info == nullptr || mac == nullptr || vqm_vfid == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    CRVX_L2_ENTRY_T entry = {};
    __builtin_memcpy(entry.key.dmac_addr, mac, CRVX_MAC_ADDR_LEN);
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, k_mac_entry)) {
        return rc;
    }
    uint32_t dev_id = dev.device_id;
    const char *const fn = __func__;
    uint32_t sdt = 0;
    bool lookup_failed = false;
    // The key and result buffers, like p_cb, live outside the callback because they are decoded
    // again after the table operation returns.
    uint8_t key[DPP_APT_HASH_KEY_BUFF_SIZE] = {};
    uint8_t rst[DPP_APT_HASH_RST_BUFF_SIZE] = {};
    const SE_APT_CALLBACK_T *p_cb = nullptr;
    DPP_STATUS rc = dpp_mac_table_op(
        pf_info, &dev, DPP_SDT_L2_ENTRY_FIRST, 0, DPP_API_HERE, [&](uint32_t queue, uint32_t sdt_no) -> DPP_STATUS {
            sdt = sdt_no;
            DPP_SDTTBL_HASH_T sdt_info = {};
            // The software SDT record supplies the hash table width and id that form the key's
            // first byte.
            if (DPP_STATUS r = dpp_soft_sdt_tbl_get(dev_id, sdt_no, DPP_SDT_TBLT_HASH, &sdt_info)) {
                return vexa_check::callee(dev_id, true, "VEXA", r, __FILE__, __LINE__, fn, "dpp_soft_sdt_tbl_get");
            }
            // The table's callbacks must be of hash type and provide both the set and get
            // functions; anything less is traced as a null pointer.
            p_cb = dpp_apt_get_func(dev_id, sdt_no);
            if (p_cb == nullptr || p_cb->table_type != DPP_SDT_TBLT_HASH ||
                p_cb->se_func_info.hashFunc.hash_set_func == nullptr ||
                p_cb->se_func_info.hashFunc.hash_get_func == nullptr) {
                return vexa_check::point_null(dev_id, true, "VEXA", __FILE__, __LINE__, fn);
            }
            // Byte 0 holds bit 7 set, the width in bits 5 and 6, and the table id in bits 0 to 4.
            // For example, width 2 and id 3 give 0x80 | 0x40 | 0x03 = 0xC3.
            key[0] = static_cast<uint8_t>(0x80u | ((sdt_info.hash_table_width << 5) & 0x60u) |
                                          (sdt_info.hash_table_id & 0x1Fu));
            DPP_HASH_ENTRY pair = {key, rst};
            // hash_set_func encodes the MAC into the key after the header byte and may also write
            // rst.
            if (DPP_STATUS r = p_cb->se_func_info.hashFunc.hash_set_func(&entry, &pair)) {
                return vexa_check::callee(dev_id, true, "VEXA", r, __FILE__, __LINE__, fn, "hash_set_func");
            }
            // rst is cleared after encoding, so the lookup's answer is not mixed with bytes left
            // by hash_set_func.
            __builtin_memset(rst, 0, sizeof(rst));
            // The lookup takes the key without its header byte.
            DPP_DTB_HASH_ENTRY_INFO_T lookup = {key + 1, rst};
            if (DPP_STATUS r = dpp_dtb_hash_data_get(&dev, queue, sdt_no, &lookup, HASH_SRH_MODE_HDW)) {
                // Any lookup failure, a miss included, is flagged here, so the code below can
                // return its fixed status rather than the lookup's own.
                lookup_failed = true;
                return r;
            }
            return DPP_OK;
        });
    // The flag is tested before rc, so a failed lookup returns DPP_ERR and *vqm_vfid is left
    // untouched.
    if (lookup_failed) {
        return DPP_ERR;
    }
    if (rc != DPP_OK) {
        return rc;
    }
    CRVX_L2_ENTRY_T found = {};
    const DPP_HASH_ENTRY pair = {key, rst};
    // p_cb is non-null here, since the callback succeeded only after checking it. The key and
    // result are decoded back into an entry.
    if (DPP_STATUS r = p_cb->se_func_info.hashFunc.hash_get_func(&found, &pair)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, r, "hash_get_func");
    }
    *vqm_vfid = found.entry.vqm_vfid;
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u vqm_vfid: %u mac: " DPP_MAC_FMT " success.\n", __func__,
                    slot, vport, sdt, found.entry.vqm_vfid, DPP_MAC_ARG(mac));
    return DPP_OK;
}

DPP_STATUS dpp_unicast_all_mac_delete(DPP_PF_INFO_T *pf_info)
{
    return dpp_mac_uc_delete_all(pf_info, false, DPP_API_HERE);
}

DPP_STATUS dpp_unicast_all_mac_online_delete(DPP_PF_INFO_T *pf_info)
{
    return dpp_mac_uc_delete_all(pf_info, true, DPP_API_HERE);
}

/*
 * Every entry of the caller's table as (MAC, vport): a function index
 * below the PF range names a VF of the caller's PF, anything else the
 * caller's PF (whichever PF put it there).
 */
DPP_STATUS dpp_unicast_mac_dump(DPP_PF_INFO_T *pf_info, MAC_VPORT_INFO *p_mac_arr, uint32_t *p_mac_num)
{
    if (pf_info == nullptr || p_mac_num == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // A null array, a zero count, or a count above DPP_MAC_DUMP_ENTRY_MAX all use the maximum as
    // the capacity. For example, a count of 0 gives DPP_MAC_DUMP_ENTRY_MAX, while a count of 10
    // with an array gives 10.
    uint32_t capacity = p_mac_arr == nullptr || *p_mac_num == 0 || *p_mac_num > DPP_MAC_DUMP_ENTRY_MAX
                            ? DPP_MAC_DUMP_ENTRY_MAX
                            : *p_mac_num;
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, k_mac_entry)) {
        return rc;
    }
    uint32_t dev_id = dev.device_id;
    // This scratch buffer is freed on every path after a successful allocation.
    auto *p_arr = static_cast<CRVX_L2_ENTRY_T *>(ic_comm_malloc_memory(capacity * sizeof(CRVX_L2_ENTRY_T)));
    if (p_arr == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    const char *const fn = __func__;
    // n goes in as the buffer's capacity and comes back as the number of items dumped.
    uint32_t n = capacity;
    DPP_STATUS dump_rc = DPP_OK;
    DPP_STATUS rc = dpp_mac_table_op(
        pf_info, &dev, DPP_SDT_L2_ENTRY_FIRST, 0, DPP_API_HERE, [&](uint32_t queue, uint32_t sdt_no) -> DPP_STATUS {
            dump_rc = dpp_apt_dtb_hash_table_unicast_mac_dump(&dev, queue, sdt_no, p_arr, &n);
            // DPP_RC_DTB_DUMP_SIZE_SMALL is not treated as a failure here: the items dumped so far
            // are still copied out, and the status is returned at the end.
            if (dump_rc != DPP_OK && dump_rc != DPP_RC_DTB_DUMP_SIZE_SMALL) {
                return vexa_check::callee(dev_id, true, "VEXA", dump_rc, __FILE__, __LINE__, fn,
                                          "dpp_apt_dtb_hash_table_unicast_mac_dump");
            }
            return DPP_OK;
        });
    if (rc != DPP_OK) {
        vexa_comm_free(p_arr);
        return rc;
    }
    VEXA_COMM_TRACE_NOTICE("unicast mac dump num:0x%x\n", n);
    if (p_mac_arr != nullptr) {
        // VF vports are looked up relative to the caller's parent PF vport.
        uint16_t pf_vport = static_cast<uint16_t>(dpp_vport_parent(pf_info->vport));
        for (uint32_t i = 0; i < n; i++) {
            VEXA_COMM_TRACE_NOTICE("l2 entry index:0x%x\n", i);
            dpp_l2_entry_print(&p_arr[i]);
            __builtin_memcpy(p_mac_arr[i].addr, p_arr[i].key.dmac_addr, CRVX_MAC_ADDR_LEN);
            uint16_t vport = 0;
            (void)dpp_vport_get_by_vqm_vfid(pf_vport, p_arr[i].entry.vqm_vfid, &vport);
            p_mac_arr[i].vport = vport;
            VEXA_COMM_TRACE_NOTICE("current_vqm_vfid:0x%x --> current_vport:0x%x\n", p_arr[i].entry.vqm_vfid, vport);
        }
    }
    *p_mac_num = n;
    vexa_comm_free(p_arr);
    // When the output was full, the count and the copied items are already set, but the caller
    // still gets DPP_RC_DTB_DUMP_SIZE_SMALL.
    if (dump_rc != DPP_OK) {
        VEXA_COMM_TRACE_ERROR("[%s] slot: %u vport: 0x%04x dump stops at %u items: the output is full.\n", __func__,
                              static_cast<unsigned>(pf_info->slot), static_cast<unsigned>(pf_info->vport), n);
        return dump_rc;
    }
    return DPP_OK;
}

} // extern "C"
