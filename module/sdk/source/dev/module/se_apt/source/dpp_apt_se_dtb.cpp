/*
 * Table adapter: entries by SDT number.  Each operation finds the table's
 * callback record, packs or unpacks the caller's record with the table's
 * function, and hands the image to the direct, hash or ACL engine.
 */
#include "dpp_apt_se.h"

#include "dpp_hash_dtb.h"

namespace {

/*
 * Device 0..1, SDT 0..255, queue 0..127; the table's callback record,
 * which must be of table_type (0x1201 when the plan has no such table).
 */
DPP_STATUS dpp_apt_entry_check(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t table_type,
                               SE_APT_CALLBACK_T **pp_cb, const char *file, int line, const char *func)
{
    // A null device is reported under device id 0, because no id can be read from it yet.
    if (dev == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", file, line, func);
    }
    uint32_t dev_id = dev->device_id;
    // The device id is range-checked before the later checks report under it. All three bounds run
    // from 0 to the limit minus one.
    if (DPP_STATUS rc = vexa_check::index_fast(0, false, dev_id, 0, DPP_APT_DEV_NUM - 1, file, line, func)) {
        return rc;
    }
    if (DPP_STATUS rc = vexa_check::index_fast(dev_id, true, sdt_no, 0, DPP_APT_SDT_NUM - 1, file, line, func)) {
        return rc;
    }
    if (DPP_STATUS rc =
            vexa_check::index_fast(dev_id, true, queue_id, 0, DPP_DEV_DTB_QUEUE_MAX - 1, file, line, func)) {
        return rc;
    }
    // A missing callback record and one registered for another table type both come back as the
    // same null-pointer status. So a hash-registered SDT cannot be reached through the eRAM calls,
    // and the reverse.
    SE_APT_CALLBACK_T *p_cb = dpp_apt_get_func(dev_id, sdt_no);
    if (p_cb == nullptr || p_cb->table_type != table_type) {
        return vexa_check::point_null(dev_id, true, "VEXA", file, line, func);
    }
    *pp_cb = p_cb;
    // *pp_cb is written only on success, so callers' pointers stay nullptr on every failure path.
    return DPP_OK;
}
// The macro passes the public caller's file, line and function, so a failed check is reported at
// the entry point rather than inside the helper.
#define DPP_APT_ENTRY_CHECK(dev, q, sdt, type, pp_cb) \
    dpp_apt_entry_check((dev), (q), (sdt), (type), (pp_cb), __FILE__, __LINE__, __func__)

/* Key header from the SDT's hash descriptor (left in *p_sdt for the
 * engine), then the packed key and result. */
DPP_STATUS dpp_apt_hash_pack(DPP_DEV_T *dev, uint32_t sdt_no, const SE_APT_CALLBACK_T *p_cb, void *pData,
                             uint8_t *p_key, uint8_t *p_rst, DPP_SDTTBL_HASH_T *p_sdt)
{
    // Precondition: dev is non-null and already checked by DPP_APT_ENTRY_CHECK. *p_sdt is filled
    // here and later handed to the hash engine by the caller.
    uint32_t dev_id = dev->device_id;
    DPP_SDTTBL_HASH_T &sdt = *p_sdt;
    if (DPP_STATUS rc = dpp_hash_sdt_get(dev_id, sdt_no, &sdt)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_soft_sdt_tbl_get");
    }
    if (p_cb->se_func_info.hashFunc.hash_set_func == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // Byte 0 of the key buffer is set from the descriptor's width and table id before the callback
    // runs. The callers then hand the engine key + 1, the bytes after this header.
    p_key[0] = dpp_hash_key_header(sdt.hash_table_width, sdt.hash_table_id);
    DPP_HASH_ENTRY entry = {p_key, p_rst};
    // The callback fills the key and result buffers from the caller's record. A nonzero status is
    // wrapped with the callback's name.
    if (DPP_STATUS rc = p_cb->se_func_info.hashFunc.hash_set_func(pData, &entry)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "hash_set_func");
    }
    return DPP_OK;
}

} // namespace

extern "C" {

// Order: check the SDT is registered as eRAM, pack pData into a zeroed image, then DMA-write a
// single entry (count 1) at index on the given queue.
DPP_STATUS dpp_apt_dtb_eram_insert(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t index, void *pData)
{
    SE_APT_CALLBACK_T *p_cb = nullptr;
    if (DPP_STATUS rc = DPP_APT_ENTRY_CHECK(dev, queue_id, sdt_no, DPP_SDT_TBLT_eRAM, &p_cb)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (pData == nullptr || p_cb->se_func_info.eramFunc.eram_set_func == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // The image starts zeroed, so any bits the callback does not set are written as zero.
    uint32_t image[DPP_APT_ERAM_IMAGE_WORDS] = {};
    if (DPP_STATUS rc = p_cb->se_func_info.eramFunc.eram_set_func(pData, image)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "eram_set_func");
    }
    DPP_DTB_ERAM_ENTRY_INFO_T entry = {index, image};
    // element_id is filled by the DMA write and not used afterwards.
    uint32_t element_id = 0;
    if (DPP_STATUS rc = dpp_dtb_eram_dma_write(dev, queue_id, sdt_no, 1, &entry, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_eram_dma_write");
    }
    return DPP_OK;
}

// The row at index is read into the image before eram_get_func unpacks it into pData. If the read
// fails, pData is left as it was.
DPP_STATUS dpp_apt_dtb_eram_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t index, void *pData)
{
    SE_APT_CALLBACK_T *p_cb = nullptr;
    if (DPP_STATUS rc = DPP_APT_ENTRY_CHECK(dev, queue_id, sdt_no, DPP_SDT_TBLT_eRAM, &p_cb)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (pData == nullptr || p_cb->se_func_info.eramFunc.eram_get_func == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    uint32_t image[DPP_APT_ERAM_IMAGE_WORDS] = {};
    DPP_DTB_ERAM_ENTRY_INFO_T entry = {index, image};
    if (DPP_STATUS rc = dpp_dtb_eram_data_get(dev, queue_id, sdt_no, &entry)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_eram_data_get");
    }
    if (DPP_STATUS rc = p_cb->se_func_info.eramFunc.eram_get_func(pData, image)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "eram_get_func");
    }
    return DPP_OK;
}

// Clearing writes an all-zero image at index. No pack callback is needed, but the SDT must still
// be registered as eRAM.
DPP_STATUS dpp_apt_dtb_eram_clear(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t index)
{
    SE_APT_CALLBACK_T *p_cb = nullptr;
    if (DPP_STATUS rc = DPP_APT_ENTRY_CHECK(dev, queue_id, sdt_no, DPP_SDT_TBLT_eRAM, &p_cb)) {
        return rc;
    }
    uint32_t image[DPP_APT_ERAM_IMAGE_WORDS] = {};
    DPP_DTB_ERAM_ENTRY_INFO_T entry = {index, image};
    uint32_t element_id = 0;
    if (DPP_STATUS rc = dpp_dtb_eram_dma_write(dev, queue_id, sdt_no, 1, &entry, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_eram_dma_write");
    }
    return DPP_OK;
}

// The whole table is flushed by dpp_dtb_eram_table_flush; the trace line is written only after
// that succeeds.
DPP_STATUS dpp_apt_dtb_eram_flush(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no)
{
    SE_APT_CALLBACK_T *p_cb = nullptr;
    if (DPP_STATUS rc = DPP_APT_ENTRY_CHECK(dev, queue_id, sdt_no, DPP_SDT_TBLT_eRAM, &p_cb)) {
        return rc;
    }
    if (DPP_STATUS rc = dpp_dtb_eram_table_flush(dev, queue_id, sdt_no)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_eram_table_flush");
    }
    VEXA_COMM_TRACE_ERROR("dpp_apt_dtb_eram_flush sdt_no %d done.\n", sdt_no);
    return DPP_OK;
}

// pData is packed into header, key and result, then inserted as one entry. The descriptor filled
// during packing goes with it to the engine.
DPP_STATUS dpp_apt_dtb_hash_insert(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, void *pData)
{
    SE_APT_CALLBACK_T *p_cb = nullptr;
    if (DPP_STATUS rc = DPP_APT_ENTRY_CHECK(dev, queue_id, sdt_no, DPP_SDT_TBLT_HASH, &p_cb)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (pData == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    uint8_t key[DPP_APT_HASH_KEY_BUFF_SIZE] = {};
    uint8_t rst[DPP_APT_HASH_RST_BUFF_SIZE] = {};
    DPP_SDTTBL_HASH_T sdt = {};
    if (DPP_STATUS rc = dpp_apt_hash_pack(dev, sdt_no, p_cb, pData, key, rst, &sdt)) {
        return rc;
    }
    // key + 1 skips the header byte that dpp_apt_hash_pack wrote at key[0].
    DPP_DTB_HASH_ENTRY_INFO_T entry = {key + 1, rst};
    uint32_t element_id = 0;
    if (DPP_STATUS rc = dpp_dtb_hash_dma_insert(dev, queue_id, sdt_no, &sdt, 1, &entry, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_hash_dma_insert");
    }
    return DPP_OK;
}

// Packing is the same as for insert, so the engine sees the identical key for the entry being
// removed.
DPP_STATUS dpp_apt_dtb_hash_delete(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, void *pData)
{
    SE_APT_CALLBACK_T *p_cb = nullptr;
    if (DPP_STATUS rc = DPP_APT_ENTRY_CHECK(dev, queue_id, sdt_no, DPP_SDT_TBLT_HASH, &p_cb)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (pData == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    uint8_t key[DPP_APT_HASH_KEY_BUFF_SIZE] = {};
    uint8_t rst[DPP_APT_HASH_RST_BUFF_SIZE] = {};
    DPP_SDTTBL_HASH_T sdt = {};
    if (DPP_STATUS rc = dpp_apt_hash_pack(dev, sdt_no, p_cb, pData, key, rst, &sdt)) {
        return rc;
    }
    /* a delete goes by key alone */
    __builtin_memset(rst, 0, sizeof(rst));
    DPP_DTB_HASH_ENTRY_INFO_T entry = {key + 1, rst};
    uint32_t element_id = 0;
    if (DPP_STATUS rc = dpp_dtb_hash_dma_delete(dev, queue_id, sdt_no, &sdt, 1, &entry, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_hash_dma_delete");
    }
    return DPP_OK;
}

// No device object is taken here. dpp_soft_sdt_tbl_get range-checks dev_id and sdt_no and fails
// unless the stored descriptor is of hash type. The header uses the same formula as
// dpp_apt_hash_pack, but reads the descriptor from the soft store.
DPP_STATUS dpp_apt_hash_key_header_get(uint32_t dev_id, uint32_t sdt_no, uint8_t *p_header)
{
    if (p_header == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_SDTTBL_HASH_T sdt = {};
    if (DPP_STATUS rc = dpp_soft_sdt_tbl_get(dev_id, sdt_no, DPP_SDT_TBLT_HASH, &sdt)) {
        return VEXA_ERR_CALLEE(rc, "dpp_soft_sdt_tbl_get");
    }
    *p_header = dpp_hash_key_header(sdt.hash_table_width, sdt.hash_table_id);
    return DPP_OK;
}

} // extern "C"
