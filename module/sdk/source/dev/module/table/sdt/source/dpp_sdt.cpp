/*
 * SDT descriptors: packing and parsing through one field table per table
 * type, and the soft store.
 */
#include "dpp_sdt.h"

#include "dpp_sdt_mgr.h"

// Zero-initialised, so an unwritten entry has type 0 and parsing it returns 1. Only
// dpp_soft_sdt_tbl_set writes it.
DPP_SDT_TBL_DATA_T g_sdt_info[DPP_SDT_DEV_NUM_MAX][DPP_SDT_NUM_MAX] = {};

namespace {

// Bit positions count in the 64-bit view, where bit 63 is the top bit of data_high32.
constexpr uint32_t k_sdt_bits = 64;
// The type occupies bits 63..61, so every field must have msb at most 60.
constexpr uint32_t k_sdt_type_msb = 63;   /* high word bits 31..29 */
constexpr uint32_t k_sdt_type_len = 3;

/* A field of a typed record: the uint32_t at `offset`, placed at descriptor
 * bits msb .. msb - len + 1 of the 64-bit view. */
struct SdtField {
    // Byte offset of the field's uint32_t in the typed record. It is a nonzero multiple of 4,
    // since offset 0 is table_type, which is packed separately.
    uint32_t offset;
    // Top bit in the 64-bit view; the field runs down to msb - len + 1. For example, hi(28) = 60
    // with len 3 covers bits 60..58.
    uint32_t msb;
    // Width from 1 to 32 bits.
    uint32_t len;
};

/* bit of the high word, in the 64-bit view */
constexpr uint32_t hi(uint32_t bit) { return 32 + bit; }

constexpr SdtField k_sdt_eram_fields[] = {
    {offsetof(DPP_SDTTBL_ERAM_T, eram_mode), hi(28), 3},
    {offsetof(DPP_SDTTBL_ERAM_T, eram_base_addr), hi(25), 19},
    {offsetof(DPP_SDTTBL_ERAM_T, eram_table_depth), 22, 22},
    {offsetof(DPP_SDTTBL_ERAM_T, eram_clutch_en), 0, 1},
};

/* ddr3_sdt_num: high bits 4..0 carry its bits 7..3, low bits 31..29 its 2..0 */
constexpr SdtField k_sdt_ddr3_fields[] = {
    {offsetof(DPP_SDTTBL_DDR3_T, ddr3_base_addr), hi(28), 20},
    {offsetof(DPP_SDTTBL_DDR3_T, ddr3_share_type), hi(8), 2},
    {offsetof(DPP_SDTTBL_DDR3_T, ddr3_rw_len), hi(6), 2},
    {offsetof(DPP_SDTTBL_DDR3_T, ddr3_sdt_num), hi(4), 8},
    {offsetof(DPP_SDTTBL_DDR3_T, ddr3_ecc_en), 28, 1},
    {offsetof(DPP_SDTTBL_DDR3_T, ddr3_clutch_en), 0, 1},
};

/* keep_alive_baddr: high bits 11..0 carry its bits 18..7, low 31..25 its 6..0 */
constexpr SdtField k_sdt_hash_fields[] = {
    {offsetof(DPP_SDTTBL_HASH_T, hash_id), hi(28), 2},
    {offsetof(DPP_SDTTBL_HASH_T, hash_table_width), hi(26), 2},
    {offsetof(DPP_SDTTBL_HASH_T, key_size), hi(24), 6},
    {offsetof(DPP_SDTTBL_HASH_T, hash_table_id), hi(18), 5},
    {offsetof(DPP_SDTTBL_HASH_T, learn_en), hi(13), 1},
    {offsetof(DPP_SDTTBL_HASH_T, keep_alive), hi(12), 1},
    {offsetof(DPP_SDTTBL_HASH_T, keep_alive_baddr), hi(11), 19},
    {offsetof(DPP_SDTTBL_HASH_T, rsp_mode), 24, 2},
    {offsetof(DPP_SDTTBL_HASH_T, hash_clutch_en), 0, 1},
};

// LPM: v46 id in bit 60, rsp_mode in 33..32 (hi(1) = 33), depth in 30..1, clutch in bit 0.
constexpr SdtField k_sdt_lpm_fields[] = {
    {offsetof(DPP_SDTTBL_LPM_T, lpm_v46_id), hi(28), 1},
    {offsetof(DPP_SDTTBL_LPM_T, rsp_mode), hi(1), 2},
    {offsetof(DPP_SDTTBL_LPM_T, lpm_table_depth), 30, 30},
    {offsetof(DPP_SDTTBL_LPM_T, lpm_clutch_en), 0, 1},
};

/* as_eram_baddr: high bits 17..0 carry its bits 18..1, low bit 31 its bit 0 */
constexpr SdtField k_sdt_etcam_fields[] = {
    {offsetof(DPP_SDTTBL_ETCAM_T, etcam_id), hi(27), 1},
    {offsetof(DPP_SDTTBL_ETCAM_T, etcam_key_mode), hi(26), 2},
    {offsetof(DPP_SDTTBL_ETCAM_T, etcam_table_id), hi(24), 4},
    {offsetof(DPP_SDTTBL_ETCAM_T, no_as_rsp_mode), hi(20), 2},
    {offsetof(DPP_SDTTBL_ETCAM_T, as_en), hi(18), 1},
    {offsetof(DPP_SDTTBL_ETCAM_T, as_eram_baddr), hi(17), 19},
    {offsetof(DPP_SDTTBL_ETCAM_T, as_rsp_mode), 30, 3},
    {offsetof(DPP_SDTTBL_ETCAM_T, etcam_table_depth), 20, 20},
    {offsetof(DPP_SDTTBL_ETCAM_T, etcam_clutch_en), 0, 1},
};

// A port table carries only its clutch bit 0 besides the type.
constexpr SdtField k_sdt_porttbl_fields[] = {
    {offsetof(DPP_SDTTBL_PORTTBL_T, porttbl_clutch_en), 0, 1},
};

// One per table type. rec_size is used by the soundness check and limits how many bytes
// dpp_soft_sdt_tbl_get copies out.
struct SdtLayout {
    const SdtField *fields;
    uint32_t num;
    uint32_t rec_size;   /* bytes of the typed record */
};

// N is taken from the array itself, so the field count cannot drift from its table.
template <size_t N>
constexpr SdtLayout sdt_layout(const SdtField (&f)[N], uint32_t rec_size)
{
    return SdtLayout{f, static_cast<uint32_t>(N), rec_size};
}

/* by table type */
constexpr SdtLayout k_sdt_layout[DPP_SDT_TBLT_MAX] = {
    {nullptr, 0, 0},
    sdt_layout(k_sdt_eram_fields, sizeof(DPP_SDTTBL_ERAM_T)),
    sdt_layout(k_sdt_ddr3_fields, sizeof(DPP_SDTTBL_DDR3_T)),
    sdt_layout(k_sdt_hash_fields, sizeof(DPP_SDTTBL_HASH_T)),
    sdt_layout(k_sdt_lpm_fields, sizeof(DPP_SDTTBL_LPM_T)),
    sdt_layout(k_sdt_etcam_fields, sizeof(DPP_SDTTBL_ETCAM_T)),
    sdt_layout(k_sdt_porttbl_fields, sizeof(DPP_SDTTBL_PORTTBL_T)),
};

/*
 * A layout is sound when its fields stay below the type bits, do not
 * overlap, and name every word of the record but table_type exactly once.
 */
constexpr bool sdt_layout_sound(const SdtLayout &l)
{
    // used collects the descriptor bits already claimed; words collects the record words already
    // named.
    uint64_t used = 0;
    uint32_t words = 0;
    for (uint32_t i = 0; i < l.num; i++) {
        const SdtField &f = l.fields[i];
        // msb must stay below 61 (63 + 1 - 3) to keep clear of the type bits. msb + 1 >= len keeps
        // the field's lowest bit at or above 0.
        if (f.len == 0 || f.len > 32 || f.msb >= k_sdt_type_msb + 1 - k_sdt_type_len || f.msb + 1 < f.len) {
            return false;
        }
        // For eram_base_addr (msb 57, len 19) the mask is 0x7FFFF shifted left by 39.
        uint64_t m = ((static_cast<uint64_t>(1) << f.len) - 1) << (f.msb + 1 - f.len);
        if ((used & m) != 0) {
            return false;
        }
        used |= m;
        if (f.offset % sizeof(uint32_t) != 0 || f.offset == 0 || f.offset >= l.rec_size) {
            return false;
        }
        // Bit w stands for record word offset / 4. For example, eram_mode at offset 4 sets bit 1.
        uint32_t w = 1u << (f.offset / sizeof(uint32_t));
        if ((words & w) != 0) {
            return false;
        }
        words |= w;
    }
    // Every word but word 0 must be named. For eRAM, rec_size 20 gives 5 words, so words must
    // equal (1 << 5) - 2 = 0b11110.
    return words == (1u << (l.rec_size / sizeof(uint32_t))) - 2;
}

constexpr bool sdt_layouts_sound()
{
    // Types 1..6 are checked; entry 0 is the empty layout for the invalid type.
    for (uint32_t t = DPP_SDT_TBLT_eRAM; t < DPP_SDT_TBLT_MAX; t++) {
        if (k_sdt_layout[t].fields == nullptr || !sdt_layout_sound(k_sdt_layout[t])) {
            return false;
        }
    }
    return true;
}
// Because the check is a static_assert, a bad field table fails the build rather than corrupting
// descriptors at run time.
static_assert(sdt_layouts_sound(), "SDT field tables overlap, leave a field out or reach the type bits");

constexpr uint32_t sdt_field_mask(uint32_t len)
{
    // A 32-bit field is handled apart because 1u << 32 is undefined behaviour in C++.
    return len >= 32 ? 0xFFFFFFFFu : (1u << len) - 1;
}

constexpr bool sdt_type_valid(uint32_t t)
{
    // Only 1..6 are valid; 0 (invalid) and 7 (max) are both rejected.
    return t >= DPP_SDT_TBLT_eRAM && t < DPP_SDT_TBLT_MAX;
}

uint32_t sdt_be32_get(const uint8_t *p)
{
    // The four bytes are read most significant first, so buf[0..3] become data_high32 and
    // buf[4..7] data_low32.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

DPP_STATUS sdt_type_invalid(uint32_t table_type)
{
    // The type is logged, and 1 is returned for type 0 or 7 in both pack and parse.
    VEXA_COMM_TRACE_ERROR("SDT table_type[ %d ] is invalid!\n", table_type);
    return DPP_SDT_TBLT_INVALID_RC;
}

/* device id and SDT number of every store access */
DPP_STATUS sdt_index_check(uint32_t dev_id, uint32_t sdt_no, const char *file, int line, const char *func)
{
    // dev_id must be 0..1 and is checked before it is used as the reporting id for the sdt_no
    // check (0..255).
    if (DPP_STATUS rc = vexa_check::index(dev_id, true, dev_id, 0, DPP_SDT_DEV_ID_MAX, file, line, func)) {
        return rc;
    }
    return vexa_check::index(dev_id, true, sdt_no, 0, DPP_SDT_NO_MAX, file, line, func);
}
#define DPP_SDT_INDEX_CHECK(dev_id, sdt_no) sdt_index_check((dev_id), (sdt_no), __FILE__, __LINE__, __func__)

} // namespace

extern "C" {

// The device count must be 1..2 and every id 0..1 before anything is created. A create failure on
// the second device leaves the first one created.
DPP_STATUS dpp_sdt_init(uint32_t dev_num, const uint32_t *dev_id_array)
{
    if (dev_id_array == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_num, 1, DPP_SDT_DEV_NUM_MAX)) {
        return rc;
    }
    /* every id first: a bad list creates nothing */
    for (uint32_t i = 0; i < dev_num; i++) {
        if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id_array[i], dev_id_array[i], 0, DPP_SDT_DEV_ID_MAX)) {
            return rc;
        }
    }
    // The manager is initialised before any per-device create.
    if (DPP_STATUS rc = dpp_sdt_mgr_init()) {
        return VEXA_ERR_CALLEE(rc, "dpp_sdt_mgr_init");
    }
    for (uint32_t i = 0; i < dev_num; i++) {
        if (DPP_STATUS rc = dpp_sdt_mgr_create(dev_id_array[i])) {
            return VEXA_DEV_ERR_CALLEE(dev_id_array[i], rc, "dpp_sdt_mgr_create");
        }
    }
    return DPP_OK;
}

// The type bits are written first, then each field of the layout into a zeroed 8-byte buffer. The
// buffer is then split into the two words.
DPP_STATUS dpp_sdt_tbl_data_pack(uint32_t table_type, const void *p_sdt_info, DPP_SDT_TBL_DATA_T *p_sdt_data)
{
    if (p_sdt_info == nullptr || p_sdt_data == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (!sdt_type_valid(table_type)) {
        return sdt_type_invalid(table_type);
    }
    const SdtLayout &l = k_sdt_layout[table_type];
    const auto *rec = static_cast<const uint8_t *>(p_sdt_info);
    // Bits no field names stay zero in the packed form.
    uint8_t buf[k_sdt_bits / 8] = {};

    DPP_STATUS rc = vexa_comm_write_bits_ex(buf, k_sdt_bits, table_type, k_sdt_type_msb, k_sdt_type_len);
    if (rc != DPP_OK) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_write_bits_ex");
    }
    for (uint32_t i = 0; i < l.num; i++) {
        const SdtField &f = l.fields[i];
        uint32_t v = 0;
        // memcpy reads the field's word at its byte offset from an untyped record.
        __builtin_memcpy(&v, rec + f.offset, sizeof(v));
        /* a value wider than its field keeps its low bits */
        rc = vexa_comm_write_bits_ex(buf, k_sdt_bits, v & sdt_field_mask(f.len), f.msb, f.len);
        if (rc != DPP_OK) {
            return VEXA_ERR_CALLEE(rc, "vexa_comm_write_bits_ex");
        }
    }
    p_sdt_data->data_high32 = sdt_be32_get(buf);
    p_sdt_data->data_low32 = sdt_be32_get(buf + 4);
    return DPP_OK;
}

// dev_id is ignored. On any failure *p_sdt_info is left untouched.
DPP_STATUS dpp_sdt_tbl_data_parser(uint32_t dev_id, uint32_t sdt_hig32, uint32_t sdt_low32,
                                   DPP_SDTTBL_T *p_sdt_info)
{
    (void)dev_id;
    if (p_sdt_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    /* the descriptor read as one number, high word first; every field's
     * bits lie inside it (the layouts are checked sound at build time), so
     * a field is a shift and a mask of it */
    uint64_t sdt = (static_cast<uint64_t>(sdt_hig32) << 32) | sdt_low32;
    // A field is a shift and mask of the 64-bit value. For example, eram_mode is field(60, 3) =
    // (sdt >> 58) & 7.
    auto field = [sdt](uint32_t msb, uint32_t len) -> uint32_t {
        return static_cast<uint32_t>((sdt >> (msb + 1 - len)) & ((static_cast<uint64_t>(1) << len) - 1));
    };

    // The type is read before anything else, so types 0 and 7 return 1 before any field is
    // decoded.
    uint32_t table_type = field(k_sdt_type_msb, k_sdt_type_len);
    if (!sdt_type_valid(table_type)) {
        return sdt_type_invalid(table_type);
    }
    const SdtLayout &l = k_sdt_layout[table_type];
    // Union words beyond this type's record stay zero. The whole union is copied to the caller
    // only at the end.
    DPP_SDTTBL_T parsed = {};
    auto *rec = reinterpret_cast<uint8_t *>(&parsed);
    parsed.table_type = table_type;
    for (uint32_t i = 0; i < l.num; i++) {
        const SdtField &f = l.fields[i];
        uint32_t v = field(f.msb, f.len);
        __builtin_memcpy(rec + f.offset, &v, sizeof(v));
    }
    *p_sdt_info = parsed;
    return DPP_OK;
}

// Add packs the record, stores it in g_sdt_info and then adds it to the manager. If the manager
// add fails, the soft store already holds the new descriptor.
DPP_STATUS dpp_sdt_tbl_write(DPP_DEV_T *dev, uint32_t sdt_no, uint32_t table_type, const void *p_sdt_info,
                             uint32_t opr_type)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = DPP_SDT_INDEX_CHECK(dev_id, sdt_no)) {
        return rc;
    }
    // Delete ignores table_type and p_sdt_info and removes only the manager item. g_sdt_info keeps
    // the last descriptor.
    if (opr_type != DPP_SDT_OPER_ADD) {
        if (DPP_STATUS rc = dpp_sdt_mgr_sdt_item_del(dev_id, sdt_no)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_sdt_mgr_sdt_item_del");
        }
        return DPP_OK;
    }

    // Add accepts only types 1..6.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, table_type, DPP_SDT_TBLT_eRAM, DPP_SDT_TBLT_PORTTBL)) {
        return rc;
    }
    if (p_sdt_info == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    /* the record must be the kind the caller names: it is read at that size */
    uint32_t rec_type = 0;
    // The first word of every typed record is table_type (checked by the header's static_assert),
    // so it is read before the record is trusted at that type's size.
    __builtin_memcpy(&rec_type, p_sdt_info, sizeof(rec_type));
    if (DPP_STATUS rc = VEXA_DEV_CHECK_EQUAL(dev_id, rec_type, table_type)) {
        return rc;
    }

    DPP_SDT_TBL_DATA_T data = {};
    if (DPP_STATUS rc = dpp_sdt_tbl_data_pack(table_type, p_sdt_info, &data)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_sdt_tbl_data_pack");
    }
    if (DPP_STATUS rc = dpp_soft_sdt_tbl_set(dev_id, sdt_no, table_type, &data)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_soft_sdt_tbl_set");
    }
    if (DPP_STATUS rc = dpp_sdt_mgr_sdt_item_add(dev_id, sdt_no, data.data_high32, data.data_low32)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_sdt_mgr_sdt_item_add");
    }
    return DPP_OK;
}

DPP_STATUS dpp_soft_sdt_tbl_get(uint32_t dev_id, uint32_t sdt_no, uint32_t table_type, void *p_sdt_info)
{
    if (DPP_STATUS rc = DPP_SDT_INDEX_CHECK(dev_id, sdt_no)) {
        return rc;
    }
    if (p_sdt_info == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, table_type, DPP_SDT_TBLT_eRAM, DPP_SDT_TBLT_PORTTBL)) {
        return rc;
    }
    // The store is read directly; an unwritten entry has type 0, and the parser's status is passed
    // back through VEXA_DEV_ERR_CALLEE.
    const DPP_SDT_TBL_DATA_T &d = g_sdt_info[dev_id][sdt_no];
    DPP_SDTTBL_T parsed = {};
    if (DPP_STATUS rc = dpp_sdt_tbl_data_parser(dev_id, d.data_high32, d.data_low32, &parsed)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_sdt_tbl_data_parser");
    }
    /* a descriptor of another kind would not fit the caller's record */
    if (DPP_STATUS rc = VEXA_DEV_CHECK_EQUAL(dev_id, parsed.table_type, table_type)) {
        return rc;
    }
    // Only rec_size bytes are copied, for example 20 for eRAM, so the caller's buffer need only be
    // the typed record.
    __builtin_memcpy(p_sdt_info, &parsed, k_sdt_layout[table_type].rec_size);
    return DPP_OK;
}

// table_type is ignored and the pair is stored as given, with no check of the type bits inside it.
DPP_STATUS dpp_soft_sdt_tbl_set(uint32_t dev_id, uint32_t sdt_no, uint32_t table_type,
                                const DPP_SDT_TBL_DATA_T *p_sdt_info)
{
    (void)table_type;
    if (DPP_STATUS rc = DPP_SDT_INDEX_CHECK(dev_id, sdt_no)) {
        return rc;
    }
    if (p_sdt_info == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    g_sdt_info[dev_id][sdt_no] = *p_sdt_info;
    return DPP_OK;
}

// The raw pair is returned without parsing, so an unwritten entry gives two zero words with
// DPP_OK.
DPP_STATUS dpp_sdt_tbl_data_get(uint32_t dev_id, uint32_t sdt_no, DPP_SDT_TBL_DATA_T *p_sdt_data)
{
    if (DPP_STATUS rc = DPP_SDT_INDEX_CHECK(dev_id, sdt_no)) {
        return rc;
    }
    if (p_sdt_data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    *p_sdt_data = g_sdt_info[dev_id][sdt_no];
    return DPP_OK;
}

} // extern "C"
