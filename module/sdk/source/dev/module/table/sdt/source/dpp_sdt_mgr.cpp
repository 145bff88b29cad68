/*
 * SDT manager: the per-device item tables, their add/search/delete, the
 * per-kind getters and the request-record prints.
 */
#include "dpp_sdt_mgr.h"

// Process-wide manager state, zero-initialised so that the first dpp_sdt_mgr_init call sees
// is_init as 0; sdt_tbl_array holds one soft table per device id, and channel_num counts the
// tables that create has registered.
DPP_SDT_MGR_T g_sdt_mgr = {};

namespace {

// dpp_sdt_mgr_get_eram128_params sets count to this for ERAM128_TBL_64b, to k_sdt_eram_count_128
// for ERAM128_TBL_128b, and to 1 for any other mode.
constexpr uint32_t k_sdt_eram_count_64 = 2;    /* words per 64-bit entry */
constexpr uint32_t k_sdt_eram_count_128 = 4;   /* words per 128-bit entry */
// The DDR3 getter shifts this left by the mode field, so wr_rd_count is 4 for mode 0, 8 for mode 1
// and 16 for mode 2.
constexpr uint32_t k_sdt_ddr3_count_base = 4;  /* words of a 128-bit access */
// Tied by a static_assert in the smmu0 print to the four %08x fields of its format string.
constexpr uint32_t k_sdt_smmu0_print_words = 4;
// The smmu1 print dumps this many words when ddr_mode is 0, and k_sdt_smmu1_print_words otherwise.
constexpr uint32_t k_sdt_smmu1_print_words_128 = 4;
constexpr uint32_t k_sdt_smmu1_print_words = 8;

/* bits msb..lsb of w, right-aligned */
constexpr uint32_t sdt_bits(uint32_t w, uint32_t msb, uint32_t lsb)
{
    // Field width, for example 31..29 gives 3, so sdt_bits(0xE0000000, 31, 29) is 7; a reversed
    // range wraps len to a large value and so returns w whole.
    uint32_t len = msb - lsb + 1;
    // A width of 32 is returned without masking, because 1u << 32 is undefined behaviour.
    return len >= 32 ? w : (w >> lsb) & ((1u << len) - 1);
}

// dev_id is checked first and its failure code is returned; sdt_no is checked only after dev_id
// passes. The caller's file, line and function are passed on so that logs name the calling site.
DPP_STATUS sdt_mgr_index_check(uint32_t dev_id, uint32_t sdt_no, const char *file, int line, const char *func)
{
    if (DPP_STATUS rc = vexa_check::index(dev_id, true, dev_id, 0, DPP_SDT_DEV_ID_MAX, file, line, func)) {
        return rc;
    }
    return vexa_check::index(dev_id, true, sdt_no, 0, DPP_SDT_NO_MAX, file, line, func);
}
// Captures the site of the macro's use rather than the site of this helper.
#define DPP_SDT_MGR_INDEX_CHECK(dev_id, sdt_no) \
    sdt_mgr_index_check((dev_id), (sdt_no), __FILE__, __LINE__, __func__)

/* Checks shared by the getters, then the item's two words. */
DPP_STATUS sdt_mgr_item_words(uint32_t dev_id, uint32_t sdt_no, const void *p_out, uint32_t *p_hig,
                              uint32_t *p_low, const char *file, int line, const char *func)
{
    // Same bounds as item add, search and delete, reported against the getter that called this.
    if (DPP_STATUS rc = sdt_mgr_index_check(dev_id, sdt_no, file, line, func)) {
        return rc;
    }
    if (p_out == nullptr) {
        return vexa_check::point_null(dev_id, true, "VEXA", file, line, func);
    }
    // A slot that is not valid still gives DPP_OK, with both words set to DPP_SDT_ITEM_ABSENT, and
    // the getters decode those words as they would any others.
    if (DPP_STATUS rc = dpp_sdt_mgr_sdt_item_srh(dev_id, sdt_no, p_hig, p_low)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, file, line, func, "dpp_sdt_mgr_sdt_item_srh");
    }
    return DPP_OK;
}
#define DPP_SDT_MGR_ITEM_WORDS(dev_id, sdt_no, p_out, p_hig, p_low) \
    sdt_mgr_item_words((dev_id), (sdt_no), (p_out), (p_hig), (p_low), __FILE__, __LINE__, __func__)

// Prints n words on one debug line followed by a newline; with n of 0 only the newline is printed.
void sdt_print_words(const uint32_t *p_data, uint32_t n)
{
    for (uint32_t i = 0; i < n; i++) {
        VEXA_COMM_TRACE_DEBUG("0x%08x ", p_data[i]);
    }
    VEXA_COMM_TRACE_DEBUG("\n");
}

} // namespace

extern "C" {

// Repeated calls return at once, so tables created after the first call keep their pointers and
// the channel count.
DPP_STATUS dpp_sdt_mgr_init(void)
{
    if (g_sdt_mgr.is_init != 0) {
        return DPP_OK;
    }
    g_sdt_mgr.channel_num = 0;
    g_sdt_mgr.is_init = 1;
    for (auto &p : g_sdt_mgr.sdt_tbl_array) {
        p = nullptr;
    }
    return DPP_OK;
}

// dev_id must lie in 0..DPP_SDT_DEV_ID_MAX; it is also the slot the table takes.
DPP_STATUS dpp_sdt_mgr_create(uint32_t dev_id)
{
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, dev_id, 0, DPP_SDT_DEV_ID_MAX)) {
        return rc;
    }
    // A second create for the same device logs an error but returns DPP_OK and keeps the existing
    // table and its items.
    if (g_sdt_mgr.sdt_tbl_array[dev_id] != nullptr) {
        VEXA_COMM_TRACE_ERROR("Error: dpp_sdt_mgr_create for dev[%d] is called repeatedly!\n", dev_id);
        return DPP_OK;
    }
    auto *p_tbl = static_cast<DPP_SDT_SOFT_TABLE_T *>(ic_comm_malloc_memory(sizeof(DPP_SDT_SOFT_TABLE_T)));
    if (p_tbl == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Zeroing leaves every item's valid flag at 0, so a search before any add reports
    // DPP_SDT_ITEM_ABSENT.
    __builtin_memset(p_tbl, 0, sizeof(*p_tbl));
    p_tbl->device_id = dev_id;
    g_sdt_mgr.sdt_tbl_array[dev_id] = p_tbl;

    // The table is already stored at this point, so a failing check returns with the table
    // registered but channel_num not increased.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_ADD_OVF(dev_id, g_sdt_mgr.channel_num, 1)) {
        return rc;
    }
    g_sdt_mgr.channel_num++;
    return DPP_OK;
}

DPP_STATUS dpp_sdt_mgr_destroy(uint32_t dev_id)
{
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, dev_id, 0, DPP_SDT_DEV_ID_MAX)) {
        return rc;
    }
    // A device with no table returns DPP_OK without touching channel_num, so calling destroy twice
    // decrements the count only once.
    DPP_SDT_SOFT_TABLE_T *p_tbl = g_sdt_mgr.sdt_tbl_array[dev_id];
    if (p_tbl == nullptr) {
        return DPP_OK;
    }
    vexa_comm_free(p_tbl);
    // Clearing the slot makes a later add or search return DPP_RC_SDT_NOT_INIT instead of using
    // freed memory.
    g_sdt_mgr.sdt_tbl_array[dev_id] = nullptr;

    if (DPP_STATUS rc = VEXA_DEV_CHECK_SUB_OVF(dev_id, g_sdt_mgr.channel_num, 1)) {
        return rc;
    }
    g_sdt_mgr.channel_num--;
    return DPP_OK;
}

// Stores the two descriptor words of sdt_no and marks the slot valid, overwriting any earlier item
// at that number.
DPP_STATUS dpp_sdt_mgr_sdt_item_add(uint32_t dev_id, uint32_t sdt_no, uint32_t sdt_hig32, uint32_t sdt_low32)
{
    if (DPP_STATUS rc = DPP_SDT_MGR_INDEX_CHECK(dev_id, sdt_no)) {
        return rc;
    }
    DPP_SDT_SOFT_TABLE_T *p_tbl = g_sdt_mgr.sdt_tbl_array[dev_id];
    if (p_tbl == nullptr) {
        VEXA_COMM_TRACE_ERROR("Error: dpp_sdt_mgr_sdt_item_add soft sdt table not Init! \n");
        return DPP_RC_SDT_NOT_INIT;
    }
    // device_id was set to the slot index at create, so the two differ only if the table has been
    // changed from outside these functions.
    if (p_tbl->device_id != dev_id) {
        VEXA_COMM_TRACE_ERROR("Error: dpp_sdt_mgr_sdt_item_add soft sdt table Item Invalid! \n");
        return DPP_RC_SDT_ITEM_INVALID;
    }
    DPP_SDT_ITEM_T &item = p_tbl->sdt_array[sdt_no];
    item.valid = 1;
    // table_cfg[0] holds the high word and table_cfg[1] the low word; search and the getters read
    // them back in that order.
    item.table_cfg[0] = sdt_hig32;
    item.table_cfg[1] = sdt_low32;
    VEXA_COMM_TRACE_DEBUG("dpp_sdt_mgr_sdt_item_add 0x%08x 0x%08x \n", sdt_hig32, sdt_low32);
    return DPP_OK;
}

// A slot that is not valid is not an error: the call returns DPP_OK with both outputs set to
// DPP_SDT_ITEM_ABSENT, so callers must compare the values to tell an absent item from a present
// one.
DPP_STATUS dpp_sdt_mgr_sdt_item_srh(uint32_t dev_id, uint32_t sdt_no, uint32_t *p_sdt_hig32, uint32_t *p_sdt_low32)
{
    if (DPP_STATUS rc = DPP_SDT_MGR_INDEX_CHECK(dev_id, sdt_no)) {
        return rc;
    }
    if (p_sdt_hig32 == nullptr || p_sdt_low32 == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_SDT_SOFT_TABLE_T *p_tbl = g_sdt_mgr.sdt_tbl_array[dev_id];
    if (p_tbl == nullptr) {
        VEXA_COMM_TRACE_ERROR("Error: dpp_sdt_mgr_sdt_item_srh Soft Table not Init! \n");
        return DPP_RC_SDT_NOT_INIT;
    }
    if (p_tbl->device_id != dev_id) {
        VEXA_COMM_TRACE_ERROR("Error: dpp_sdt_mgr_sdt_item_srh Soft Table Item Invalid ! \n");
        return DPP_RC_SDT_ITEM_INVALID;
    }
    const DPP_SDT_ITEM_T &item = p_tbl->sdt_array[sdt_no];
    if (item.valid == 1) {
        *p_sdt_hig32 = item.table_cfg[0];
        *p_sdt_low32 = item.table_cfg[1];
    } else {
        *p_sdt_hig32 = DPP_SDT_ITEM_ABSENT;
        *p_sdt_low32 = DPP_SDT_ITEM_ABSENT;
    }
    VEXA_COMM_TRACE_DEBUG("dpp_sdt_mgr_sdt_item_srh is %s: sdt_no: 0x%08x sdt_hig32:0x%08x sdt_low32:0x%08x \n",
                          item.valid == 1 ? "success" : "fail", sdt_no, *p_sdt_hig32, *p_sdt_low32);
    return DPP_OK;
}

// A device with no table returns DPP_OK, since there is nothing to remove; deleting a slot that is
// already empty just zeroes it again.
DPP_STATUS dpp_sdt_mgr_sdt_item_del(uint32_t dev_id, uint32_t sdt_no)
{
    if (DPP_STATUS rc = DPP_SDT_MGR_INDEX_CHECK(dev_id, sdt_no)) {
        return rc;
    }
    DPP_SDT_SOFT_TABLE_T *p_tbl = g_sdt_mgr.sdt_tbl_array[dev_id];
    if (p_tbl == nullptr) {
        return DPP_OK;
    }
    if (p_tbl->device_id != dev_id) {
        VEXA_COMM_TRACE_ERROR("Error: dpp_sdt_mgr_sdt_item_del Soft Table Item Invalid ! \n");
        return DPP_RC_SDT_ITEM_INVALID;
    }
    DPP_SDT_ITEM_T &item = p_tbl->sdt_array[sdt_no];
    item.valid = 0;
    item.table_cfg[0] = 0;
    item.table_cfg[1] = 0;
    VEXA_COMM_TRACE_DEBUG("dpp_sdt_mgr_sdt_item_del sdt_no: 0x%08x  \n", sdt_no);
    return DPP_OK;
}

// The single return value carries either a status code or the type, which is bits 31..29 of the
// high word (0..7); for example, a high word of 0x60000000 gives 3.
uint32_t dpp_sdt_mgr_get_tbl_type(uint32_t dev_id, uint32_t sdt_no)
{
    if (DPP_STATUS rc = DPP_SDT_MGR_INDEX_CHECK(dev_id, sdt_no)) {
        return rc;
    }
    uint32_t hig = 0;
    uint32_t low = 0;
    if (DPP_STATUS rc = dpp_sdt_mgr_sdt_item_srh(dev_id, sdt_no, &hig, &low)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_sdt_mgr_sdt_item_srh");
    }
    uint32_t table_type = sdt_bits(hig, 31, 29);
    VEXA_COMM_TRACE_DEBUG("dpp_sdt_mgr_get_tbl_type: dev_id: %d, sdt_no: %d, table_type: %d. \n", dev_id, sdt_no,
                          table_type);
    return table_type;
}

// Mode is bits 28..26 and base address bits 25..7 of the high word; depth comes from the low word.
// count is 2 for 64-bit mode, 4 for 128-bit mode and 1 otherwise.
DPP_STATUS dpp_sdt_mgr_get_eram128_params(uint32_t dev_id, uint32_t table_id, DPP_ERAM128_PARAMS_T *p_eram_para)
{
    uint32_t hig = 0;
    uint32_t low = 0;
    if (DPP_STATUS rc = DPP_SDT_MGR_ITEM_WORDS(dev_id, table_id, p_eram_para, &hig, &low)) {
        return rc;
    }
    uint32_t mode = sdt_bits(hig, 28, 26);
    p_eram_para->tbl_base_addr = sdt_bits(hig, 25, 7);
    p_eram_para->eram128_mode = static_cast<DPP_ERAM128_MODE_E>(mode);
    /* 18 bits only, although the descriptor field is 22 wide */
    p_eram_para->tbl_depth = sdt_bits(low, 18, 1);
    p_eram_para->count = mode == ERAM128_TBL_64b ? k_sdt_eram_count_64
                         : mode == ERAM128_TBL_128b ? k_sdt_eram_count_128
                                                    : 1;
    return DPP_OK;
}

DPP_STATUS dpp_sdt_mgr_get_ddr3_params(uint32_t dev_id, uint32_t table_id, DPP_DDR3_PARAMS_T *p_ddr3_para)
{
    uint32_t hig = 0;
    uint32_t low = 0;
    if (DPP_STATUS rc = DPP_SDT_MGR_ITEM_WORDS(dev_id, table_id, p_ddr3_para, &hig, &low)) {
        return rc;
    }
    uint32_t mode = sdt_bits(hig, 6, 5);
    // The mode is checked before any output field is written, so a refused mode leaves
    // *p_ddr3_para unchanged.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, mode, DDR3Mode_128BITS, DDR3Mode_512BITS)) {
        return rc;
    }
    p_ddr3_para->base_addr = sdt_bits(hig, 28, 9);
    p_ddr3_para->tbl_share_mode = sdt_bits(hig, 8, 7);
    p_ddr3_para->ddr3_mode = static_cast<DPP_DDR3_MODE_E>(mode);
    p_ddr3_para->crc_check = sdt_bits(low, 28, 28);
    // For example, mode 1 gives 4 << 1 = 8.
    p_ddr3_para->wr_rd_count = k_sdt_ddr3_count_base << mode;
    return DPP_OK;
}

// All fields come from the high word except rsp_mode, which is bits 24..23 of the low word; every
// field is at most 6 bits wide, so the casts to uint8_t lose nothing.
DPP_STATUS dpp_sdt_mgr_get_hash_params(uint32_t dev_id, uint32_t table_id, DPP_HASH_PARAMS_T *p_hash_para)
{
    uint32_t hig = 0;
    uint32_t low = 0;
    if (DPP_STATUS rc = DPP_SDT_MGR_ITEM_WORDS(dev_id, table_id, p_hash_para, &hig, &low)) {
        return rc;
    }
    p_hash_para->hash_id = static_cast<uint8_t>(sdt_bits(hig, 28, 27));
    p_hash_para->key_tbl_width = static_cast<uint8_t>(sdt_bits(hig, 26, 25));
    p_hash_para->key_size = static_cast<uint8_t>(sdt_bits(hig, 24, 19));
    p_hash_para->table_id = static_cast<uint8_t>(sdt_bits(hig, 18, 14));
    p_hash_para->rsp_mode = static_cast<uint8_t>(sdt_bits(low, 24, 23));
    return DPP_OK;
}

// as_baddr spans both words: its upper 18 bits are bits 17..0 of the high word and its lowest bit
// is bit 31 of the low word.
DPP_STATUS dpp_sdt_mgr_get_etcam_params(uint32_t dev_id, uint32_t table_id, DPP_ETCAM_PARAMS_T *p_etcam_para)
{
    uint32_t hig = 0;
    uint32_t low = 0;
    if (DPP_STATUS rc = DPP_SDT_MGR_ITEM_WORDS(dev_id, table_id, p_etcam_para, &hig, &low)) {
        return rc;
    }
    p_etcam_para->id = static_cast<uint8_t>(sdt_bits(hig, 27, 27));
    p_etcam_para->key_mode = static_cast<uint8_t>(sdt_bits(hig, 26, 25));
    p_etcam_para->table_id = static_cast<uint8_t>(sdt_bits(hig, 24, 21));
    p_etcam_para->rsp_mode = static_cast<uint8_t>(sdt_bits(hig, 20, 19));
    p_etcam_para->as_en = static_cast<uint8_t>(sdt_bits(hig, 18, 18));
    // For example, high-word bits 17..0 equal to 1 and low-word bit 31 set give (1 << 1) | 1 = 3.
    p_etcam_para->as_baddr = (sdt_bits(hig, 17, 0) << 1) | sdt_bits(low, 31, 31);
    p_etcam_para->as_rsp_mode = static_cast<uint8_t>(sdt_bits(low, 30, 28));
    return DPP_OK;
}

/* A record without data words is refused like an absent one: the dump
 * would dereference it. */
void dpp_sdt_mgr_sdt_smmu0_print(const DPP_SDT_SMMU0_T *p_smmu0)
{
    if (p_smmu0 == nullptr || p_smmu0->p_data == nullptr) {
        VEXA_COMM_TRACE_ERROR("Error: dpp_sdt_mgr_sdt_smmu0_print Input Parameter Invalid !\n");
        return;
    }
    VEXA_COMM_TRACE_DEBUG("wr_rd_flag:   0x%x\n", p_smmu0->wr_rd_flag);
    VEXA_COMM_TRACE_DEBUG("tbl_index:    0x%x\n", p_smmu0->tbl_index);
    VEXA_COMM_TRACE_DEBUG("mode:         0x%x\n", p_smmu0->mode);
    VEXA_COMM_TRACE_DEBUG("tbl_base_addr:0x%x\n", p_smmu0->tbl_base_addr);
    VEXA_COMM_TRACE_DEBUG("tbl_depth:    0x%x\n", p_smmu0->tbl_depth);
    // Fails the build if the constant no longer matches the four words the format string prints.
    static_assert(k_sdt_smmu0_print_words == 4);
    VEXA_COMM_TRACE_DEBUG("p_data:       0x%08x 0x%08x 0x%08x 0x%08x\n", p_smmu0->p_data[0], p_smmu0->p_data[1],
                          p_smmu0->p_data[2], p_smmu0->p_data[3]);
}

void dpp_sdt_mgr_sdt_smmu1_print(const DPP_SDT_SMMU1_T *p_smmu1)
{
    if (p_smmu1 == nullptr || p_smmu1->p_data == nullptr) {
        VEXA_COMM_TRACE_ERROR("Error: dpp_sdt_mgr_sdt_smmu1_print Input Parameter Invalid !\n");
        return;
    }
    VEXA_COMM_TRACE_DEBUG("dwdwCrcChkEn:     0x%x\n", p_smmu1->crc_chk_en);
    VEXA_COMM_TRACE_DEBUG("wr_rd_flag:       0x%x\n", p_smmu1->wr_rd_flag);
    VEXA_COMM_TRACE_DEBUG("tbl_index:        0x%x\n", p_smmu1->tbl_index);
    VEXA_COMM_TRACE_DEBUG("tbl_base_addr:    0x%x\n", p_smmu1->tbl_base_addr);
    VEXA_COMM_TRACE_DEBUG("ddr_share_type:   0x%x\n", p_smmu1->ddr_share_type);
    VEXA_COMM_TRACE_DEBUG("ddr_mode:         0x%x\n", p_smmu1->ddr_mode);
    VEXA_COMM_TRACE_DEBUG("p_data:");
    // Prints 8 words when ddr_mode is nonzero and 4 when it is 0, so p_data must hold at least
    // that many words.
    sdt_print_words(p_smmu1->p_data,
                    p_smmu1->ddr_mode != 0 ? k_sdt_smmu1_print_words : k_sdt_smmu1_print_words_128);
}

void dpp_sdt_mgr_sdt_hash_print(const DPP_SDT_HASH_T *p_hash)
{
    if (p_hash == nullptr || p_hash->p_data == nullptr) {
        VEXA_COMM_TRACE_ERROR("Error: dpp_sdt_mgr_sdt_hash_print Input Parameter Invalid !\n");
        return;
    }
    VEXA_COMM_TRACE_DEBUG("addr:0x%x\n", p_hash->addr);
    VEXA_COMM_TRACE_DEBUG("length:%d\n", p_hash->length);
    VEXA_COMM_TRACE_DEBUG("hash_id:%d\n", p_hash->id);
    VEXA_COMM_TRACE_DEBUG("table_id:%d\n", p_hash->tbl_id);
    VEXA_COMM_TRACE_DEBUG("hash_tbl_width:%d\n", p_hash->key_type);
    VEXA_COMM_TRACE_DEBUG("hash_key_size:%d\n", p_hash->key_size);
    VEXA_COMM_TRACE_DEBUG("rsp_mode:%d\n", p_hash->rsp_mode);
    VEXA_COMM_TRACE_DEBUG("p_data:");
    // The count comes from the record's length field, so p_data must hold at least length words.
    sdt_print_words(p_hash->p_data, p_hash->length);
}

void dpp_sdt_mgr_sdt_etcam_print(const DPP_SDT_ETCAM_T *p_etcam)
{
    if (p_etcam == nullptr || p_etcam->p_data == nullptr) {
        VEXA_COMM_TRACE_ERROR("Error: dpp_sdt_mgr_sdt_etcam_print Input Parameter Invalid !\n");
        return;
    }
    VEXA_COMM_TRACE_DEBUG("table_id      :0x%x\n", p_etcam->tbl_id);
    VEXA_COMM_TRACE_DEBUG("addr          :0x%x\n", p_etcam->addr);
    VEXA_COMM_TRACE_DEBUG("key_mode      :%d\n", p_etcam->key_mode);
    VEXA_COMM_TRACE_DEBUG("rsp_mode      :%d\n", p_etcam->rsp_mode);
    VEXA_COMM_TRACE_DEBUG("length        :%d\n", p_etcam->length);
    VEXA_COMM_TRACE_DEBUG("as_en         :%d\n", p_etcam->as_en);
    VEXA_COMM_TRACE_DEBUG("as_eram_baddr :0x%x\n", p_etcam->as_eram_baddr);
    VEXA_COMM_TRACE_DEBUG("as_rsp_mode   :%d\n", p_etcam->as_rsp_mode);
    VEXA_COMM_TRACE_DEBUG("p_data   :");
    // As in the hash print, the count is length, and p_data must hold at least that many words.
    sdt_print_words(p_etcam->p_data, p_etcam->length);
}

} // extern "C"
