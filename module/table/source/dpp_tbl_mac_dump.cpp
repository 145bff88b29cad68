/*
 * Whole-table reads of the MAC tables: the entries a table holds in its
 * bulk's ZCAM, through a 4 MiB dump buffer registered for the table on the
 * caller's queue, unpacked with the table's own function; the entry prints
 * and the PF-flag list the multicast dump uses.
 */
#include "dpp_tbl_mac.h"

#include "dpp_apt_se.h"
#include "dpp_dtb.h"
#include "dpp_dtb_table.h"
#include "dpp_hash_dtb.h"

namespace {

/* Entry pairs with their key and result buffers, in one allocation. */
class MacDumpSet {
public:
    // Lays out one allocation as num DPP_HASH_ENTRY structs, then num key buffers of HASH_KEY_MAX
    // bytes, then num result buffers of HASH_RST_MAX bytes, and points each pair at its own slot;
    // for num 3, pair 2's key starts at p_ + 3 * sizeof(DPP_HASH_ENTRY) + 2 * HASH_KEY_MAX.
    explicit MacDumpSet(uint32_t num)
        : num_(num), p_(static_cast<uint8_t *>(ic_comm_malloc_memory(num * k_bytes)))
    {
        // On a failed allocation the pairs are never set up, so callers must test ok() before
        // touching pairs().
        if (p_ == nullptr) {
            return;
        }
        // Zeroing first means every key and result buffer starts as all-zero bytes before the dump
        // fills it.
        memset(p_, 0, num * k_bytes);
        uint8_t *p_keys = p_ + num * sizeof(DPP_HASH_ENTRY);
        uint8_t *p_rsts = p_keys + num * HASH_KEY_MAX;
        for (uint32_t i = 0; i < num; i++) {
            pairs()[i].p_key = p_keys + i * HASH_KEY_MAX;
            pairs()[i].p_rst = p_rsts + i * HASH_RST_MAX;
        }
    }
    // The destructor frees the block on every return of the dump, the early error returns
    // included.
    ~MacDumpSet() { vexa_comm_free(p_); }
    // Copying is deleted because two copies would free the same block twice.
    MacDumpSet(const MacDumpSet &) = delete;
    MacDumpSet &operator=(const MacDumpSet &) = delete;

    bool ok() const { return p_ != nullptr; }
    DPP_HASH_ENTRY *pairs() const { return reinterpret_cast<DPP_HASH_ENTRY *>(p_); }
    uint32_t num() const { return num_; }

    // Bytes one pair needs: the entry struct plus its key and result buffers.
    static constexpr uint32_t k_bytes = sizeof(DPP_HASH_ENTRY) + HASH_KEY_MAX + HASH_RST_MAX;

private:
    uint32_t num_;
    uint8_t *p_;
};
static_assert(DPP_MAC_DUMP_ENTRY_MAX * MacDumpSet::k_bytes < VEXA_COMM_MEM_MAX_SIZE);

// A request of 0, or one above DPP_MAC_DUMP_ENTRY_MAX, means the maximum; asked 0 gives
// DPP_MAC_DUMP_ENTRY_MAX, asked 10 gives 10.
constexpr uint32_t dpp_mac_dump_capacity(uint32_t asked)
{
    return asked == 0 || asked > DPP_MAC_DUMP_ENTRY_MAX ? DPP_MAC_DUMP_ENTRY_MAX : asked;
}

/*
 * The dump shared by both tables; Rec is the table's record, word the name
 * the trace line gives the table.  One pair more than the output holds
 * tells a table that does not fit from one that just fills it.
 */
template <typename Rec>
DPP_STATUS dpp_apt_mac_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, Rec *out, uint32_t *p_entry_num,
                            const char *word, const char *func)
{
    // The device id is not known yet, so these failures are reported against device 0.
    if (dev == nullptr || out == nullptr || p_entry_num == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", __FILE__, __LINE__, func);
    }
    uint32_t dev_id = dev->device_id;
    // *p_entry_num is in and out: on entry the caller's output slots, on return the records
    // written.
    uint32_t capacity = dpp_mac_dump_capacity(*p_entry_num);
    DPP_SDTTBL_HASH_T sdt = {};
    // The table's record gives key_size and rsp_mode, which size the key and result prints below.
    if (DPP_STATUS rc = dpp_soft_sdt_tbl_get(dev_id, sdt_no, DPP_SDT_TBLT_HASH, &sdt)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_soft_sdt_tbl_get");
    }
    // The table must be a hash table with a get function, since that function unpacks each pair
    // into Rec.
    const SE_APT_CALLBACK_T *p_cb = dpp_apt_get_func(dev_id, sdt_no);
    if (p_cb == nullptr || p_cb->table_type != DPP_SDT_TBLT_HASH ||
        p_cb->se_func_info.hashFunc.hash_get_func == nullptr) {
        return vexa_check::point_null(dev_id, true, "VEXA", __FILE__, __LINE__, func);
    }
    // With capacity 100, a table of exactly 100 entries comes back as 100 and returns DPP_OK; 101
    // or more come back above 100 and take the size-small return.
    MacDumpSet set(capacity + 1);
    if (!set.ok()) {
        return vexa_check::point_null(dev_id, true, "VEXA", __FILE__, __LINE__, func);
    }
    VEXA_MUTEX_T *p_rb_mutex = nullptr;
    // The queue's DTB RB mutex is held across registering, filling and clearing the dump buffer.
    if (DPP_STATUS rc = dpp_dev_dtb_opr_mutex_get(dev, DPP_DEV_MUTEX_T_DTB_RB, queue_id, &p_rb_mutex)) {
        return vexa_check::callee_buf(dev_id, true, rc, __FILE__, __LINE__, func, "dpp_dev_dtb_opr_mutex_get");
    }
    // entry_num starts as the number of pairs the set holds.
    uint32_t entry_num = set.num();
    {
        // The guard unlocks when the block ends, so every return inside it releases the mutex.
        VexaMutexGuard rb_lock(p_rb_mutex, __FILE__, func, __LINE__);
        if (rb_lock.status() != DPP_OK) {
            return vexa_check::callee_buf(dev_id, true, rb_lock.status(), __FILE__, __LINE__, func,
                                          "vexa_comm_mutex_lock");
        }
        /* registered for the dump alone; cleared and released (kept after
         * a time-out, when the NP may still write it) on every way out */
        DtbSdtDumpBuff dump_buf(dev, queue_id, sdt_no);
        if (DPP_STATUS rc = dump_buf.attach(DPP_MAC_DUMP_DMA_SIZE)) {
            return vexa_check::callee_buf(dev_id, true, rc, __FILE__, __LINE__, func, "dtb_sdt_dump_dma_alloc");
        }
        DPP_STATUS rc = dpp_dtb_hash_table_only_zcam_dump(dev, queue_id, sdt_no, set.pairs(), &entry_num);
        // The buffer gets the dump's result before any return, so its release on the error path
        // can act on it.
        dump_buf.dump_status_set(rc);
        if (rc != DPP_OK) {
            return vexa_check::callee_buf(dev_id, true, rc, __FILE__, __LINE__, func,
                                          "dpp_dtb_hash_table_only_zcam_dump");
        }
        // Detaching here on success lets a failed clear be reported; the error paths leave it to
        // the buffer's destructor.
        if (DPP_STATUS drc = dump_buf.detach()) {
            return vexa_check::callee_buf(dev_id, true, drc, __FILE__, __LINE__, func, "dpp_dtb_dump_sdt_addr_clear");
        }
    }
    VEXA_COMM_TRACE_INFO("dpp_dtb_hash_table_only_zcam_dump %s entry_num: %d\n", word, entry_num);

    // The extra pair is never unpacked: at most capacity records reach out.
    uint32_t kept = entry_num < capacity ? entry_num : capacity;
    uint32_t key_bytes = sdt.key_size + 1;
    // rsp_mode 0..3 selects 4, 8, 16 or 32 result bytes; both lengths serve only the prints.
    uint32_t rst_bytes = 4u << (sdt.rsp_mode & 0x3u);
    bool prints = vexa_comm_get_print_level() >= VEXA_TRACE_LEVEL_INFO;
    for (uint32_t i = 0; i < kept; i++) {
        const DPP_HASH_ENTRY &pair = set.pairs()[i];
        if (prints) {
            (void)dpp_dtb_data_print(pair.p_key, key_bytes);
            (void)dpp_dtb_data_print(pair.p_rst, rst_bytes);
        }
        // An unpack failure returns at once: out[0..i-1] are already written, but *p_entry_num
        // keeps its input value.
        if (DPP_STATUS rc = p_cb->se_func_info.hashFunc.hash_get_func(&out[i], &pair)) {
            return vexa_check::callee_buf(dev_id, true, rc, __FILE__, __LINE__, func, "hash_get_func");
        }
    }
    *p_entry_num = kept;
    // The caller receives capacity records together with DPP_RC_DTB_DUMP_SIZE_SMALL; entries past
    // capacity are not returned.
    if (entry_num > capacity) {
        VEXA_COMM_TRACE_ERROR("%s mac dump of sdt %u stops at %u entries: the output is full.\n", word, sdt_no,
                              capacity);
        return DPP_RC_DTB_DUMP_SIZE_SMALL;
    }
    return DPP_OK;
}

} // namespace

extern "C" {

DPP_STATUS dpp_apt_dtb_hash_table_unicast_mac_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                   CRVX_L2_ENTRY_T *out, uint32_t *p_entry_num)
{
    return dpp_apt_mac_dump(dev, queue_id, sdt_no, out, p_entry_num, "unicast", __func__);
}

DPP_STATUS dpp_apt_dtb_hash_table_multicast_mac_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                     crvx_mc_t *out, uint32_t *p_entry_num)
{
    return dpp_apt_mac_dump(dev, queue_id, sdt_no, out, p_entry_num, "multicast", __func__);
}

// Prints one unicast record at notice level; a null record prints nothing.
void dpp_l2_entry_print(const CRVX_L2_ENTRY_T *p_entry)
{
    if (p_entry == nullptr) {
        return;
    }
    VEXA_COMM_TRACE_NOTICE("key--mac: " DPP_MAC_FMT ".\n", DPP_MAC_ARG(p_entry->key.dmac_addr));
    VEXA_COMM_TRACE_NOTICE("key--rsv: 0x%02x\n", p_entry->key.rsv);
    VEXA_COMM_TRACE_NOTICE("entry--vqm_vfid: 0x%02x\n", p_entry->entry.vqm_vfid);
    VEXA_COMM_TRACE_NOTICE("entry--rsv: 0x%02x\n", p_entry->entry.rsv);
    VEXA_COMM_TRACE_NOTICE("entry--hit_flag: 0x%02x\n", p_entry->entry.hit_flag);
}

void dpp_mc_entry_print(const crvx_mc_t *p_entry)
{
    if (p_entry == nullptr) {
        return;
    }
    VEXA_COMM_TRACE_NOTICE("key--mc_mac: " DPP_MAC_FMT ".\n", DPP_MAC_ARG(p_entry->key.mc_mac));
    VEXA_COMM_TRACE_NOTICE("key--group_id: 0x%02x\n", p_entry->key.group_id);
    VEXA_COMM_TRACE_NOTICE("key--rsv: 0x%02x\n", p_entry->key.rsv);
    VEXA_COMM_TRACE_NOTICE("entry--mc_bitmap: 0x%016llx\n", static_cast<unsigned long long>(p_entry->entry.mc_bitmap));
    VEXA_COMM_TRACE_NOTICE("entry--rsv2: 0x%02x\n", p_entry->entry.rsv2);
    VEXA_COMM_TRACE_NOTICE("entry--rsv1: 0x%02x\n", p_entry->entry.rsv1);
    VEXA_COMM_TRACE_NOTICE("entry--mc_pf_enable: 0x%02x\n", p_entry->entry.mc_pf_enable);
    VEXA_COMM_TRACE_NOTICE("entry--hit_flag: 0x%02x\n", p_entry->entry.hit_flag);
}

// Overwrites whatever record sits at index and sets its flag; the MAC is not checked against the
// other records.
DPP_STATUS dpp_mc_pf_flag_add(MC_PF_FLAG_MGR *list, uint32_t index, const uint8_t *mac)
{
    if (list == nullptr || mac == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // index must lie in 0..DPP_MC_PF_FLAG_NUM-1; any other value returns the check's status and
    // writes nothing.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(index, 0, DPP_MC_PF_FLAG_NUM - 1)) {
        return rc;
    }
    __builtin_memcpy(list[index].mc_addr, mac, CRVX_MAC_ADDR_LEN);
    list[index].pf_flag = 1;
    return DPP_OK;
}

/* Only the records in use are compared: an unused (zero) record would
 * otherwise match the all-zero MAC. */
DPP_STATUS dpp_mc_pf_flag_search(const MC_PF_FLAG_MGR *list, uint32_t num, const uint8_t *mac)
{
    if (list == nullptr || mac == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // num is clamped to the list's size, so a larger count never reads past the list.
    uint32_t n = num < DPP_MC_PF_FLAG_NUM ? num : DPP_MC_PF_FLAG_NUM;
    for (uint32_t i = 0; i < n; i++) {
        if (__builtin_memcmp(list[i].mc_addr, mac, CRVX_MAC_ADDR_LEN) == 0) {
            return DPP_OK;
        }
    }
    VEXA_COMM_TRACE_NOTICE("dpp_mc_pf_flag_search failed\n");
    // DPP_ERR here means only "not found"; McDumpOut::put_pf treats it that way.
    return DPP_ERR;
}

} // extern "C"
