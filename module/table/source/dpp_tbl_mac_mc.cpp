/*
 * Multicast MAC tables (SDT 76..79): the PF's membership image, the four
 * entries of a MAC rewritten from it, the two all-deletes of the PF's MACs
 * and the dump as (MAC, member vport) items.
 *
 * Every operation holds the PF's lock of table 76 (see dpp_tbl_mac.h), so
 * an image change and the rewrite of its MAC are one step for the PF.
 */
#include "dpp_tbl_mac.h"

#include "dpp_apt_se.h"
#include "dpp_hash_dtb.h"

namespace {

// Unlike the RDMA entry, no start text is passed; member changes print their own start line.
constexpr DppApiEntry k_mc_entry = {nullptr, false};
// Every multicast operation, whichever of tables 76..79 it touches, takes the PF's lock of table
// 76, so image updates and table writes of one PF never interleave.
constexpr uint32_t k_mc_lock_sdt = DPP_SDT_MC_FIRST;

// A vport with DPP_VPORT_VF_FLAG set is a VF; any other is treated as the PF itself.
bool dpp_mc_is_vf(uint32_t vport)
{
    return (vport & DPP_VPORT_VF_FLAG) != 0;
}

/* The PF's image; 0x1201 when its manager holds none. */
DPP_STATUS dpp_mc_image_get(DPP_PF_INFO_T *pf_info, dpp_vport_mc_info_t **pp_info, const char *func)
{
    // Fetches the PF's manager and returns its mc_info array; a manager without an array fails as
    // a null pointer.
    dpp_vport_mc_table_t *p_table = nullptr;
    if (DPP_STATUS rc = dpp_vport_mc_table_get(pf_info, &p_table)) {
        return vexa_check::callee(0, false, "VEXA", rc, __FILE__, __LINE__, func, "dpp_vport_mc_table_get");
    }
    if (p_table->mc_info == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", __FILE__, __LINE__, func);
    }
    *pp_info = p_table->mc_info;
    return DPP_OK;
}

/* The valid record holding mac, or null. */
dpp_vport_mc_info_t *dpp_mc_image_find(dpp_vport_mc_info_t *p_info, const uint8_t *mac)
{
    // Scans all DPP_VPORT_MC_INFO_NUM records and returns the first valid one with the same MAC;
    // invalid records never match, even when their MAC bytes do.
    for (uint32_t i = 0; i < DPP_VPORT_MC_INFO_NUM; i++) {
        if (p_info[i].is_valid != 0 && __builtin_memcmp(p_info[i].mac, mac, CRVX_MAC_ADDR_LEN) == 0) {
            return &p_info[i];
        }
    }
    return nullptr;
}

/*
 * What a member change starts with: the caller's image and the record of
 * mac in it (null: none); func names the caller in the failure lines.
 */
DPP_STATUS dpp_mc_image_record(DPP_PF_INFO_T *pf_info, const uint8_t *mac, dpp_vport_mc_info_t **pp_info,
                               dpp_vport_mc_info_t **pp_rec, const char *func)
{
    if (pf_info == nullptr || mac == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", __FILE__, __LINE__, func);
    }
    if (DPP_STATUS rc = dpp_mc_image_get(pf_info, pp_info, func)) {
        return rc;
    }
    *pp_rec = dpp_mc_image_find(*pp_info, mac);
    return DPP_OK;
}

/* vport's membership in a record: a VF's bit in its group, a PF's flag. */
void dpp_mc_member_mark(dpp_vport_mc_info_t *p_rec, uint32_t vport, bool member)
{
    // A VF is one bit in the bitmap word of its group, while the PF has a single flag shared by
    // all groups of the MAC.
    if (dpp_mc_is_vf(vport)) {
        if (member) {
            p_rec->mc_bitmap[dpp_mc_group_of(vport)] |= dpp_mc_bit_of(vport);
        } else {
            p_rec->mc_bitmap[dpp_mc_group_of(vport)] &= ~dpp_mc_bit_of(vport);
        }
    } else {
        p_rec->mc_pf_enable = member ? 1 : 0;
    }
}

/* The whole-table deletes take the entries of the MACs in the PF's image. */
uint32_t dpp_mc_pick(void *p_ctx, const uint8_t *p_key, const uint8_t *p_rst)
{
    // Delete-pick callback: 1 deletes the entry, 0 keeps it. The group id is not compared, so all
    // four group entries of a MAC in the image are taken; an entry that fails to decode is kept.
    crvx_mc_t rec = {};
    // const_cast only fits the pointers into DPP_HASH_ENTRY; the decode reads them.
    const DPP_HASH_ENTRY pair = {const_cast<uint8_t *>(p_key), const_cast<uint8_t *>(p_rst)};
    if (dpp_apt_get_mc_data(&rec, &pair) != DPP_OK) {
        return 0;
    }
    return dpp_mc_image_find(static_cast<dpp_vport_mc_info_t *>(p_ctx), rec.key.mc_mac) != nullptr ? 1u : 0u;
}

void dpp_mc_lines(const char *func, const DPP_PF_INFO_T *pf_info, uint32_t sdt_no, uint32_t group,
                  const uint8_t *mac)
{
    VEXA_COMM_TRACE_NOTICE("[%s] slot %u vport: 0x%04x sdt_no: %u group_id: %u.\n", func,
                           static_cast<unsigned>(pf_info->slot), static_cast<unsigned>(pf_info->vport), sdt_no, group);
    VEXA_COMM_TRACE_NOTICE("[%s] mac: " DPP_MAC_FMT ".\n", func, DPP_MAC_ARG(mac));
}

/* Member add or delete: the image, then the MAC's four entries. */
DPP_STATUS dpp_mc_member_change(DPP_PF_INFO_T *pf_info, const uint8_t *mac, bool add, const DppApiSite &at)
{
    if (pf_info == nullptr || mac == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x start.\n", at.func, static_cast<unsigned>(pf_info->slot),
                           static_cast<unsigned>(pf_info->vport));
    DPP_DEV_T dev = {};
    // dpp_api_enter fills dev; its failure status is returned unchanged.
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, at, k_mc_entry)) {
        return rc;
    }
    uint32_t dev_id = dev.device_id;
    // Inside the lock the image is updated first, and the MAC's entries are then rewritten from
    // the updated image; if the image update fails, the table is not written.
    DPP_STATUS rc = dpp_mac_table_op(pf_info, &dev, DPP_SDT_MC_FIRST, k_mc_lock_sdt, at,
                                     [&](uint32_t queue, uint32_t sdt_no) -> DPP_STATUS {
                                         DPP_STATUS r = add ? dpp_vport_mc_info_add(pf_info, mac)
                                                            : dpp_vport_mc_info_del(pf_info, mac);
                                         if (r != DPP_OK) {
                                             return vexa_check::callee(dev_id, true, "VEXA", r, at.file, at.line,
                                                                       at.func,
                                                                       add ? "dpp_vport_mc_info_add"
                                                                           : "dpp_vport_mc_info_del");
                                         }
                                         if (DPP_STATUS w = dpp_vport_mc_table_insert(pf_info, &dev, queue, sdt_no,
                                                                                      mac)) {
                                             return vexa_check::callee(dev_id, true, "VEXA", w, at.file, at.line,
                                                                       at.func, "dpp_vport_mc_table_insert");
                                         }
                                         return DPP_OK;
                                     });
    if (rc != DPP_OK) {
        return rc;
    }
    VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x success.\n", at.func, static_cast<unsigned>(pf_info->slot),
                           static_cast<unsigned>(pf_info->vport));
    return DPP_OK;
}

// online picks between the online and offline pick-delete; both delete only the entries the image
// names.
DPP_STATUS dpp_mc_delete_all(DPP_PF_INFO_T *pf_info, bool online, const DppApiSite &at)
{
    if (pf_info == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x start.\n", at.func, static_cast<unsigned>(pf_info->slot),
                    static_cast<unsigned>(pf_info->vport));
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, at, k_mc_entry)) {
        return rc;
    }
    uint32_t dev_id = dev.device_id;
    DPP_STATUS rc = dpp_mac_table_op(
        pf_info, &dev, DPP_SDT_MC_FIRST, k_mc_lock_sdt, at, [&](uint32_t queue, uint32_t sdt_no) -> DPP_STATUS {
            dpp_vport_mc_info_t *p_info = nullptr;
            if (DPP_STATUS r = dpp_mc_image_get(pf_info, &p_info, at.func)) {
                return r;
            }
            // The image is the pick context, so only entries whose MAC is in the PF's image are
            // deleted.
            DPP_HASH_ENTRY_PICK_T pick = {dpp_mc_pick, p_info};
            DPP_STATUS r = online ? dpp_dtb_hash_online_delete_pick(&dev, queue, sdt_no, &pick)
                                  : dpp_dtb_hash_offline_delete_pick(&dev, queue, sdt_no, &pick);
            if (r != DPP_OK) {
                return vexa_check::callee(dev_id, true, "VEXA", r, at.file, at.line, at.func,
                                          online ? "dpp_dtb_hash_online_delete" : "dpp_dtb_hash_offline_delete");
            }
            return DPP_OK;
        });
    if (rc != DPP_OK) {
        return rc;
    }
    return dpp_api_success(pf_info, at.func);
}

/*
 * The items of a multicast dump: at most `cap` of them; the PF is listed
 * once per MAC, the PF-flag list telling the MACs apart while it has room
 * and the items already written after that.
 */
class McDumpOut {
public:
    McDumpOut(MAC_VPORT_INFO *p_arr, uint32_t cap, MC_PF_FLAG_MGR *p_flags) : arr_(p_arr), cap_(cap), flags_(p_flags)
    {
    }

    bool full() const { return full_; }
    uint32_t num() const { return n_; }

    // When the output is full the item is dropped and full_ is set; full_ is set only by a refused
    // item, so with cap 2 a third put marks it full but exactly two do not.
    void put(const uint8_t *mac, uint16_t vport)
    {
        if (n_ >= cap_) {
            full_ = true;
            return;
        }
        __builtin_memcpy(arr_[n_].addr, mac, CRVX_MAC_ADDR_LEN);
        arr_[n_].vport = vport;
        VEXA_COMM_TRACE_NOTICE("mac_info_index 0x%x\n", n_);
        n_++;
    }

    // A MAC already in the flag list is skipped; while the list has room the MAC is recorded and
    // listed. Once the list is full, the PF is listed only if no item with the same MAC and vport
    // has been written yet.
    void put_pf(const uint8_t *mac, uint16_t pf_vport)
    {
        if (dpp_mc_pf_flag_search(flags_, flag_num_, mac) == DPP_OK) {
            return;
        }
        if (flag_num_ < DPP_MC_PF_FLAG_NUM) {
            (void)dpp_mc_pf_flag_add(flags_, flag_num_, mac);
            flag_num_++;
        } else if (listed(mac, pf_vport)) {
            return;
        }
        put(mac, pf_vport);
    }

private:
    // Linear scan of the items written so far.
    bool listed(const uint8_t *mac, uint16_t vport) const
    {
        for (uint32_t i = 0; i < n_; i++) {
            if (arr_[i].vport == vport && __builtin_memcmp(arr_[i].addr, mac, CRVX_MAC_ADDR_LEN) == 0) {
                return true;
            }
        }
        return false;
    }

    // Caller's output array, its slot count, and the PF-flag records with flag_num_ of them in
    // use; n_ counts items written.
    MAC_VPORT_INFO *arr_;
    uint32_t cap_;
    MC_PF_FLAG_MGR *flags_;
    uint32_t n_ = 0;
    uint32_t flag_num_ = 0;
    bool full_ = false;
};

} // namespace

extern "C" {

// Adds the caller's vport to the MAC's record. A new MAC takes the first record whose is_valid is
// not 1; when none is free, DPP_RC_MC_IMAGE_FULL is returned. Adding the same vport twice changes
// nothing further.
DPP_STATUS dpp_vport_mc_info_add(DPP_PF_INFO_T *pf_info, const uint8_t *mac)
{
    dpp_vport_mc_info_t *p_info = nullptr;
    dpp_vport_mc_info_t *p_rec = nullptr;
    if (DPP_STATUS rc = dpp_mc_image_record(pf_info, mac, &p_info, &p_rec, __func__)) {
        return rc;
    }
    uint32_t vport = pf_info->vport;
    if (p_rec == nullptr) {
        for (uint32_t i = 0; i < DPP_VPORT_MC_INFO_NUM && p_rec == nullptr; i++) {
            if (p_info[i].is_valid != 1) {
                p_rec = &p_info[i];
            }
        }
        if (p_rec == nullptr) {
            VEXA_COMM_TRACE_ERROR("[%s] slot: %u vport: 0x%04x mac: " DPP_MAC_FMT " the multicast image is full.\n",
                                  __func__, static_cast<unsigned>(pf_info->slot), vport, DPP_MAC_ARG(mac));
            return DPP_RC_MC_IMAGE_FULL;
        }
        *p_rec = dpp_vport_mc_info_t{};
        p_rec->is_valid = 1;
        __builtin_memcpy(p_rec->mac, mac, CRVX_MAC_ADDR_LEN);
    }
    dpp_mc_member_mark(p_rec, vport, true);
    return DPP_OK;
}

// A MAC with no record is not an error. Removing the last member zeroes the record, which clears
// is_valid, so the later table rewrite deletes the MAC's entries.
DPP_STATUS dpp_vport_mc_info_del(DPP_PF_INFO_T *pf_info, const uint8_t *mac)
{
    dpp_vport_mc_info_t *p_info = nullptr;
    dpp_vport_mc_info_t *p_rec = nullptr;
    if (DPP_STATUS rc = dpp_mc_image_record(pf_info, mac, &p_info, &p_rec, __func__)) {
        return rc;
    }
    if (p_rec == nullptr) {
        return DPP_OK;
    }
    dpp_mc_member_mark(p_rec, pf_info->vport, false);
    // Any member left keeps the record: PF flag 0 and bitmap words {0, 4, 0, 0} give any = 4.
    uint64_t any = p_rec->mc_pf_enable;
    for (uint64_t word : p_rec->mc_bitmap) {
        any |= word;
    }
    if (any == 0) {
        *p_rec = dpp_vport_mc_info_t{};
    }
    return DPP_OK;
}

// Rewrites the MAC's DPP_MC_GROUP_NUM entries from the image: a recorded MAC is inserted into
// every group with that group's bitmap word and the shared PF flag, even when the word is zero; an
// unrecorded one is deleted from every group. The first failure stops the loop, and groups already
// written stay written.
DPP_STATUS dpp_vport_mc_table_insert(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                     const uint8_t *mac)
{
    if (pf_info == nullptr || dev == nullptr || mac == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    dpp_vport_mc_info_t *p_info = nullptr;
    if (DPP_STATUS rc = dpp_mc_image_get(pf_info, &p_info, __func__)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    const dpp_vport_mc_info_t *p_rec = dpp_mc_image_find(p_info, mac);
    for (uint32_t g = 0; g < DPP_MC_GROUP_NUM; g++) {
        crvx_mc_t entry = {};
        __builtin_memcpy(entry.key.mc_mac, mac, CRVX_MAC_ADDR_LEN);
        entry.key.group_id = g;
        if (p_rec == nullptr) {
            /* the last member left: the MAC goes from all four groups */
            if (DPP_STATUS rc = dpp_apt_dtb_hash_delete(dev, queue_id, sdt_no, &entry)) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_apt_dtb_hash_delete");
            }
            VEXA_COMM_TRACE_NOTICE("[%s] delete mc table.\n", __func__);
            dpp_mc_lines(__func__, pf_info, sdt_no, g, mac);
            continue;
        }
        entry.entry.mc_bitmap = p_rec->mc_bitmap[g];
        entry.entry.mc_pf_enable = p_rec->mc_pf_enable;
        if (DPP_STATUS rc = dpp_apt_dtb_hash_insert(dev, queue_id, sdt_no, &entry)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_apt_dtb_hash_insert");
        }
        dpp_mc_lines(__func__, pf_info, sdt_no, g, mac);
        // The bitmap is printed most significant byte first.
        uint64_t w = entry.entry.mc_bitmap;
        VEXA_COMM_TRACE_NOTICE("[%s] mc_bitmap: %02x %02x %02x %02x %02x %02x %02x %02x.\n", __func__,
                               static_cast<unsigned>(w >> 56 & 0xFF), static_cast<unsigned>(w >> 48 & 0xFF),
                               static_cast<unsigned>(w >> 40 & 0xFF), static_cast<unsigned>(w >> 32 & 0xFF),
                               static_cast<unsigned>(w >> 24 & 0xFF), static_cast<unsigned>(w >> 16 & 0xFF),
                               static_cast<unsigned>(w >> 8 & 0xFF), static_cast<unsigned>(w & 0xFF));
    }
    return DPP_OK;
}

// Adds the caller to the MAC's members and rewrites the MAC's entries.
DPP_STATUS dpp_multi_mac_add_member(DPP_PF_INFO_T *pf_info, const uint8_t *mac)
{
    return dpp_mc_member_change(pf_info, mac, true, DPP_API_HERE);
}

DPP_STATUS dpp_multi_mac_del_member(DPP_PF_INFO_T *pf_info, const uint8_t *mac)
{
    return dpp_mc_member_change(pf_info, mac, false, DPP_API_HERE);
}

// Offline delete of every entry whose MAC is in the PF's image.
DPP_STATUS dpp_multicast_all_mac_delete(DPP_PF_INFO_T *pf_info)
{
    return dpp_mc_delete_all(pf_info, false, DPP_API_HERE);
}

// Same delete as above, using the online path.
DPP_STATUS dpp_multicast_all_mac_online_delete(DPP_PF_INFO_T *pf_info)
{
    return dpp_mc_delete_all(pf_info, true, DPP_API_HERE);
}

/*
 * Every entry of the caller's table as (MAC, vport) items: the caller's PF
 * once for each MAC whose PF flag is set in any group, then one item per
 * member bit (VFs of the caller's PF), in the order the entries came.
 */
DPP_STATUS dpp_multicast_mac_dump(DPP_PF_INFO_T *pf_info, MAC_VPORT_INFO *p_mac_arr, uint32_t *p_mac_num)
{
    if (pf_info == nullptr || p_mac_arr == nullptr || p_mac_num == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Same capacity rule as the table dump: 0 or any value above DPP_MAC_DUMP_ENTRY_MAX means the
    // maximum.
    uint32_t capacity =
        *p_mac_num == 0 || *p_mac_num > DPP_MAC_DUMP_ENTRY_MAX ? DPP_MAC_DUMP_ENTRY_MAX : *p_mac_num;
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, k_mc_entry)) {
        return rc;
    }
    uint32_t dev_id = dev.device_id;
    // The entry buffer always holds the maximum and n starts there, so the table dump is bounded
    // by DPP_MAC_DUMP_ENTRY_MAX, not by the caller's capacity.
    auto *p_arr = static_cast<crvx_mc_t *>(ic_comm_malloc_memory(DPP_MAC_DUMP_ENTRY_MAX * sizeof(crvx_mc_t)));
    if (p_arr == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    const char *const fn = __func__;
    uint32_t n = DPP_MAC_DUMP_ENTRY_MAX;
    DPP_STATUS dump_rc = DPP_OK;
    DPP_STATUS rc = dpp_mac_table_op(
        pf_info, &dev, DPP_SDT_MC_FIRST, k_mc_lock_sdt, DPP_API_HERE,
        [&](uint32_t queue, uint32_t sdt_no) -> DPP_STATUS {
            dump_rc = dpp_apt_dtb_hash_table_multicast_mac_dump(&dev, queue, sdt_no, p_arr, &n);
            // A size-small result is not a failure: the records unpacked are still used, and
            // dump_rc carries the status to the final return.
            if (dump_rc != DPP_OK && dump_rc != DPP_RC_DTB_DUMP_SIZE_SMALL) {
                return vexa_check::callee(dev_id, true, "VEXA", dump_rc, __FILE__, __LINE__, fn,
                                          "dpp_apt_dtb_hash_table_multicast_mac_dump");
            }
            return DPP_OK;
        });
    if (rc != DPP_OK) {
        vexa_comm_free(p_arr);
        return rc;
    }
    VEXA_COMM_TRACE_NOTICE("multicast mac dump num:0x%x\n", n);

    auto *p_flags = static_cast<MC_PF_FLAG_MGR *>(ic_comm_malloc_memory(DPP_MC_PF_FLAG_NUM * sizeof(MC_PF_FLAG_MGR)));
    if (p_flags == nullptr) {
        vexa_comm_free(p_arr);
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    memset(p_flags, 0, DPP_MC_PF_FLAG_NUM * sizeof(MC_PF_FLAG_MGR));
    // Items name the parent of the caller's vport for the PF flag, and member bits are decoded
    // relative to that parent.
    uint16_t pf_vport = static_cast<uint16_t>(dpp_vport_parent(pf_info->vport));
    McDumpOut out(p_mac_arr, capacity, p_flags);
    // The loop stops as soon as an item has been refused.
    for (uint32_t i = 0; i < n && !out.full(); i++) {
        const crvx_mc_t &e = p_arr[i];
        VEXA_COMM_TRACE_NOTICE("mc entry index:0x%x\n", i);
        dpp_mc_entry_print(&e);
        if (e.entry.mc_pf_enable != 0) {
            out.put_pf(e.key.mc_mac, pf_vport);
        }
        uint16_t vports[DPP_VPORT_MC_BITMAP_VPORTS] = {};
        uint32_t k = 0;
        // A decode failure frees both buffers and returns; items already written stay in
        // p_mac_arr, but *p_mac_num is left unchanged.
        if (DPP_STATUS r = dpp_vport_get_by_mc_bitmap(pf_vport, e.key.group_id, e.entry.mc_bitmap, vports, &k)) {
            vexa_comm_free(p_flags);
            vexa_comm_free(p_arr);
            return VEXA_DEV_ERR_CALLEE(dev_id, r, "dpp_vport_get_by_mc_bitmap");
        }
        VEXA_COMM_TRACE_NOTICE("index %d get vf num %d\n", i, k);
        for (uint32_t j = 0; j < k; j++) {
            out.put(e.key.mc_mac, vports[j]);
        }
    }
    vexa_comm_free(p_flags);
    vexa_comm_free(p_arr);
    *p_mac_num = out.num();
    VEXA_COMM_TRACE_NOTICE("dump mac num: 0x%x\n", out.num());
    // Size-small covers both the caller's output refusing an item and the table holding more
    // entries than the dump buffer took.
    if (out.full() || dump_rc != DPP_OK) {
        VEXA_COMM_TRACE_ERROR("[%s] slot: %u vport: 0x%04x dump stops at %u items: the output is full.\n", __func__,
                              static_cast<unsigned>(pf_info->slot), static_cast<unsigned>(pf_info->vport),
                              out.num());
        return DPP_RC_DTB_DUMP_SIZE_SMALL;
    }
    return DPP_OK;
}

} // extern "C"
