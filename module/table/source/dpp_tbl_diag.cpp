/*
 * Diagnostic commands.
 */
#include "dpp_tbl_diag.h"

#include "dpp_sdt.h"

namespace {

// The device index every command in this file passes to the SDT reads and to its error traces.
constexpr uint32_t k_dpp_diag_dev_id = 0;   /* the module drives device 0 */

/*
 * The fields a descriptor print shows, by table type: the words of the
 * typed record after table_type, in record order.
 */
struct dpp_diag_sdt_fields_t {
    // Compared with the table type taken from the top three bits of data_high32 in
    // diag_dpp_sdt_tbl_prt.
    uint32_t table_type;
    // The number of entries in p_names. dpp_diag_sdt_fields takes it from the array's own length,
    // so the count and the names cannot disagree.
    uint32_t field_num;
    const char *const *p_names;
};

constexpr const char *k_dpp_diag_eram_names[] = {"eram_mode", "eram_base_addr", "eram_table_depth",
                                                 "eram_clutch_en"};
constexpr const char *k_dpp_diag_hash_names[] = {"hash_id",  "hash_table_width", "key_size",
                                                 "hash_table_id", "learn_en",    "keep_alive",
                                                 "keep_alive_baddr", "rsp_mode", "hash_clutch_en"};
constexpr const char *k_dpp_diag_etcam_names[] = {"etcam_id",      "etcam_key_mode", "etcam_table_id",
                                                  "no_as_rsp_mode", "as_en",         "as_eram_baddr",
                                                  "as_rsp_mode",   "etcam_table_depth", "etcam_clutch_en"};
constexpr const char *k_dpp_diag_porttbl_names[] = {"porttbl_clutch_en"};

// Builds one table row, taking N from the names array, so a name added to or removed from an array
// changes its field count with it.
template <size_t N>
constexpr dpp_diag_sdt_fields_t dpp_diag_sdt_fields(uint32_t type, const char *const (&names)[N])
{
    return {type, static_cast<uint32_t>(N), names};
}

// dpp_diag_sdt_fields_get searches this table in order. A table type with no row here makes the
// print command fail with DPP_TBL_DIAG_SDT_INVALID_RC.
constexpr dpp_diag_sdt_fields_t k_dpp_diag_sdt_fields[] = {
    dpp_diag_sdt_fields(DPP_SDT_TBLT_eRAM, k_dpp_diag_eram_names),
    dpp_diag_sdt_fields(DPP_SDT_TBLT_HASH, k_dpp_diag_hash_names),
    dpp_diag_sdt_fields(DPP_SDT_TBLT_eTCAM, k_dpp_diag_etcam_names),
    dpp_diag_sdt_fields(DPP_SDT_TBLT_PORTTBL, k_dpp_diag_porttbl_names),
};

template <size_t N>
constexpr size_t dpp_diag_count(const char *const (&)[N])
{
    return N;
}

/* the names match the records word for word */
static_assert(sizeof(DPP_SDTTBL_ERAM_T) == (1 + dpp_diag_count(k_dpp_diag_eram_names)) * sizeof(uint32_t) &&
              offsetof(DPP_SDTTBL_ERAM_T, eram_clutch_en) == 4 * sizeof(uint32_t));
// Each record is a table_type word followed by one word per name, so its size is (1 + names)
// words. The offsetof check ties one field to its word: keep_alive_baddr at word 7 is the seventh
// name after table_type.
static_assert(sizeof(DPP_SDTTBL_HASH_T) == (1 + dpp_diag_count(k_dpp_diag_hash_names)) * sizeof(uint32_t) &&
              offsetof(DPP_SDTTBL_HASH_T, keep_alive_baddr) == 7 * sizeof(uint32_t));
static_assert(sizeof(DPP_SDTTBL_ETCAM_T) == (1 + dpp_diag_count(k_dpp_diag_etcam_names)) * sizeof(uint32_t) &&
              offsetof(DPP_SDTTBL_ETCAM_T, as_eram_baddr) == 6 * sizeof(uint32_t));
static_assert(sizeof(DPP_SDTTBL_PORTTBL_T) == (1 + dpp_diag_count(k_dpp_diag_porttbl_names)) * sizeof(uint32_t));

// Returns the first row whose table_type equals type, or nullptr when no row does.
const dpp_diag_sdt_fields_t *dpp_diag_sdt_fields_get(uint32_t type)
{
    for (const dpp_diag_sdt_fields_t &f : k_dpp_diag_sdt_fields) {
        if (f.table_type == type) {
            return &f;
        }
    }
    return nullptr;
}

// Prints the name left-aligned in 30 columns, then the value as eight hex digits.
void dpp_diag_sdt_line(const char *name, uint32_t value)
{
    VEXA_COMM_PRINT("%-30s : 0x%08x\n", name, value);
}

} // namespace

extern "C" {

DPP_STATUS diag_dpp_sdt_tbl_prt(uint32_t sdt_no)
{
    constexpr uint32_t dev_id = k_dpp_diag_dev_id;
    // The range is checked before any read, and the error is traced against device 0.
    if (sdt_no > DPP_SDT_NO_MAX) {
        VEXA_COMM_TRACE_DEV_ERROR(dev_id, "sdt_no[%d] error, please check it.\n", sdt_no);
        return DPP_TBL_DIAG_SDT_INVALID_RC;
    }
    DPP_SDT_TBL_DATA_T data = {};
    if (DPP_STATUS rc = dpp_sdt_tbl_data_get(dev_id, sdt_no, &data)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_sdt_tbl_data_get");
    }
    // Both raw words are printed before the type is checked, so an empty or unknown entry still
    // shows them.
    dpp_diag_sdt_line("data_high32", data.data_high32);
    dpp_diag_sdt_line("data_low32", data.data_low32);

    // The table type is the top three bits of data_high32: 0x40000000 >> 29 gives 2.
    uint32_t type = data.data_high32 >> 29;
    // Both of these types mean the entry holds no table. This is reported as success, not as an
    // error.
    if (type == DPP_SDT_TBLT_INVALID || type == DPP_SDT_TBLT_MAX) {
        VEXA_COMM_PRINT("no sdt information \n");
        return DPP_OK;
    }
    // A type that passed the check above but has no row in the lookup table is an error.
    const dpp_diag_sdt_fields_t *p_fields = dpp_diag_sdt_fields_get(type);
    if (p_fields == nullptr) {
        VEXA_COMM_TRACE_ERROR("SDT table_type[ %d ] is invalid!\n", type);
        return DPP_TBL_DIAG_SDT_INVALID_RC;
    }
    DPP_SDTTBL_T sdt = {};
    if (DPP_STATUS rc = dpp_soft_sdt_tbl_get(dev_id, sdt_no, type, &sdt)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_soft_sdt_tbl_get");
    }
    // The record is copied into a word array so its fields can be indexed. Word 0 is table_type,
    // so name i prints words[1 + i], the layout that the static_asserts above enforce.
    uint32_t words[sizeof(DPP_SDTTBL_T) / sizeof(uint32_t)];
    __builtin_memcpy(words, &sdt, sizeof(words));
    for (uint32_t i = 0; i < p_fields->field_num; i++) {
        dpp_diag_sdt_line(p_fields->p_names[i], words[1 + i]);
    }
    return DPP_OK;
}

} // extern "C"
