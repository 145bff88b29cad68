/*
 * Packet counters: the two generic readers and the named getters, each of
 * which is a base and an index range over one of them.
 */
#include "dpp_tbl_stat.h"

#include "dpp_dtb.h"
#include "dpp_dtb_table_api.h"
#include "dpp_sdt.h"
#include "dpp_stat_cfg.h"

namespace {

constexpr DppApiEntry k_stat_entry = {nullptr, false};   /* the readers log their own start line */

/* The counter's value from its result words, word 0 the most significant. */
constexpr uint64_t dpp_stat_u64(uint32_t hi, uint32_t lo)
{
    // The cast comes before the shift, because shifting a 32-bit value by 32 is undefined. For
    // example, hi 0x1 and lo 0x2 give 0x100000002.
    return static_cast<uint64_t>(hi) << 32 | lo;
}

/*
 * The words of counter `index` of one width: through the statistics engine
 * (mode 1, the counter cleared) or through the caller's DTB queue (mode 0).
 * The words start zeroed, so a read that succeeds without data gives 0.
 */
DPP_STATUS dpp_stat_words_get(DPP_DEV_T *dev, uint32_t index, uint32_t mode, STAT_CNT_MODE_E width, uint32_t *words,
                              const char *func)
{
    uint32_t dev_id = dev->device_id;
    // The queue id is fetched before the mode is looked at. A failure to get it therefore fails a
    // read-clear read too, although only the eRAM path below passes the queue on.
    uint32_t queue = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_id_get(dev, &queue)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_dtb_queue_id_get");
    }
    // Read-clear mode goes through dpp_stat_ppu_cnt_get with the clear flag, so the counter starts
    // again after this read. Every other mode that passed the caller's range check takes the eRAM
    // path below.
    if (mode == DPP_STAT_MODE_READ_CLEAR) {
        if (DPP_STATUS rc = dpp_stat_ppu_cnt_get(dev, width, index, STAT_RD_CLR_MODE_CLR, words)) {
            return vexa_check::callee(dev_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_stat_ppu_cnt_get");
        }
        return DPP_OK;
    }
    // The width picks the eRAM read size. 64-bit counters use ERAM128_TBL_64b and any other width
    // uses ERAM128_TBL_128b, both from DPP_STAT_CNT_ERAM_BASE at the counter's index.
    uint32_t rd_mode = width == STAT_64_MODE ? ERAM128_TBL_64b : ERAM128_TBL_128b;
    if (DPP_STATUS rc = dpp_dtb_eram_stat_data_get(dev, queue, DPP_STAT_CNT_ERAM_BASE, rd_mode, index, words)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_dtb_eram_stat_data_get");
    }
    return DPP_OK;
}

/* ---- the named counters ---- */
struct DppStatKind {
    // The base is added to the getter's own index. For example, index 5 of k_mc_packet_rx reads
    // reader index 26 + 5 = 31.
    uint32_t base;        /* reader index of the kind's index 0 */
    // The bound is inclusive: the getter accepts 0..index_max, so a kind covers index_max + 1
    // counters.
    uint32_t index_max;   /* the kind's last index */
    // Only kinds with print set emit VEXA_COMM_PRINT lines on success. The reader's trace lines
    // appear either way.
    bool print;           /* success line printed */
};

// The 64-bit kinds sit back to back: each base is the previous base plus its index_max plus one
// (26 + 39 + 1 = 66). Together they cover reader indexes 26 through 51330 + 127 = 51457.
constexpr DppStatKind k_mc_packet_rx = {26, 39, true};
// 0x9FFF is 40959, so this kind ends at reader index 66 + 40959 = 41025, one below the next base
// 41026.
constexpr DppStatKind k_bc_packet_rx = {66, 0x9FFF, true};
constexpr DppStatKind k_1588_packet_rx = {41026, 2047, true};
constexpr DppStatKind k_1588_packet_tx = {43074, 2047, true};
constexpr DppStatKind k_1588_packet_drop = {45122, 2047, true};
constexpr DppStatKind k_1588_enc_packet_tx = {47170, 2047, true};
constexpr DppStatKind k_1588_enc_packet_rx = {49218, 2047, true};
constexpr DppStatKind k_spoof_packet_drop = {51266, 63, false};
constexpr DppStatKind k_mcode_packet = {51330, 127, true};

// The 128-bit kinds follow one another in the same way, with one exception. k_port_uc_rx starts at
// 36801, not right after k_mtu_msg_rx's last index 35201 + 1279 = 36480. The last 128-bit index is
// 43201 + 1279 = 44480.
constexpr DppStatKind k_port_rdma_msg_tx = {27777, 1023, true};
constexpr DppStatKind k_port_rdma_msg_rx = {28801, 1023, true};
constexpr DppStatKind k_plcr_drop_tx = {29825, 2047, false};
constexpr DppStatKind k_plcr_drop_rx = {31873, 2047, false};
constexpr DppStatKind k_mtu_msg_tx = {33921, 1279, false};
constexpr DppStatKind k_mtu_msg_rx = {35201, 1279, false};
constexpr DppStatKind k_port_uc_rx = {36801, 1279, false};
constexpr DppStatKind k_port_uc_tx = {38081, 1279, false};
constexpr DppStatKind k_port_mc_rx = {39361, 1279, false};
constexpr DppStatKind k_port_mc_tx = {40641, 1279, false};
constexpr DppStatKind k_port_bc_rx = {41921, 1279, false};
constexpr DppStatKind k_port_bc_tx = {43201, 1279, false};

// These two arrays exist only for dpp_stat_kinds_ok. A kind added above is checked only once it is
// listed here as well.
constexpr DppStatKind k_kinds_64[] = {k_mc_packet_rx,       k_bc_packet_rx,       k_1588_packet_rx,
                                      k_1588_packet_tx,     k_1588_packet_drop,   k_1588_enc_packet_tx,
                                      k_1588_enc_packet_rx, k_spoof_packet_drop,  k_mcode_packet};
constexpr DppStatKind k_kinds_128[] = {k_port_rdma_msg_tx, k_port_rdma_msg_rx, k_plcr_drop_tx, k_plcr_drop_rx,
                                       k_mtu_msg_tx,       k_mtu_msg_rx,       k_port_uc_rx,   k_port_uc_tx,
                                       k_port_mc_rx,       k_port_mc_tx,       k_port_bc_rx,   k_port_bc_tx};

/* Every kind stays inside its reader's range, and no 64-bit counter shares
 * a row with a 128-bit one. */
constexpr bool dpp_stat_kinds_ok()
{
    // The highest row any 64-bit kind reaches, taking 64-bit counter i to lie in row i / 2.
    uint32_t last_row_64 = 0;
    for (const DppStatKind &k : k_kinds_64) {
        uint32_t last = k.base + k.index_max;
        if (last > DPP_STAT_CNT64_INDEX_MAX) {
            return false;
        }
        // For k_mcode_packet, 51457 / 2 = 25728, the largest row in the 64-bit set.
        last_row_64 = last / 2 > last_row_64 ? last / 2 : last_row_64;
    }
    for (const DppStatKind &k : k_kinds_128) {
        // A 128-bit counter's index is compared as its row, so every 128-bit base must lie above
        // 25728. The smallest base, 27777, does.
        if (k.base + k.index_max > DPP_STAT_CNT128_INDEX_MAX || k.base <= last_row_64) {
            return false;
        }
    }
    // Pinning the result to 25728 makes any change in how far the 64-bit kinds reach fail to
    // compile until this number is brought along.
    return last_row_64 == 25728;
}
// Evaluated at compile time, so a bad base or index_max stops the build instead of reading another
// kind's counters.
static_assert(dpp_stat_kinds_ok());
// 36801 + 1279 pins the last index of k_port_uc_rx to 38080.
static_assert(k_port_uc_rx.base + 1279 == 38080);

/* A 64-bit getter: its index range, its output, then the reader. */
DPP_STATUS dpp_stat_kind_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_cnt,
                             const DppStatKind &kind, const DppApiSite &at)
{
    // The kind's own range is checked first, before the output pointer and before pf_info is used.
    // For example, index 40 on k_mc_packet_rx (index_max 39) is refused here.
    if (DPP_STATUS rc = vexa_check::index_fast(0, false, index, 0, kind.index_max, at.file, at.line, at.func)) {
        return rc;
    }
    if (p_cnt == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    // The reader checks pf_info, the mode and base + index against the full 64-bit range again. It
    // writes *p_cnt only on success, and its error comes back reported as a callee failure at the
    // getter's site.
    if (DPP_STATUS rc = dpp_stat_cnt_get(pf_info, kind.base + index, mode, p_cnt)) {
        return vexa_check::callee(0, false, "VEXA", rc, at.file, at.line, at.func, "dpp_stat_cnt_get");
    }
    if (kind.print) {
        VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x index: %u cnt: %llu success.\n", at.func,
                        static_cast<unsigned>(pf_info->slot), static_cast<unsigned>(pf_info->vport), index,
                        static_cast<unsigned long long>(*p_cnt));
    }
    return DPP_OK;
}

/* A 128-bit getter: bytes into p_pkB_cnt, packets into p_pk_cnt. */
DPP_STATUS dpp_stat_kind_get_128(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_pkB_cnt,
                                 uint64_t *p_pk_cnt, const DppStatKind &kind, const DppApiSite &at)
{
    if (DPP_STATUS rc = vexa_check::index_fast(0, false, index, 0, kind.index_max, at.file, at.line, at.func)) {
        return rc;
    }
    if (p_pkB_cnt == nullptr || p_pk_cnt == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    // Works like the 64-bit getter but through dpp_stat_cnt_get_128, which writes both outputs
    // only when the read succeeds.
    if (DPP_STATUS rc = dpp_stat_cnt_get_128(pf_info, kind.base + index, mode, p_pkB_cnt, p_pk_cnt)) {
        return vexa_check::callee(0, false, "VEXA", rc, at.file, at.line, at.func, "dpp_stat_cnt_get_128");
    }
    // h64_cnt carries the packet count and l64_cnt the byte count, matching the labels of the
    // reader's own trace lines.
    if (kind.print) {
        unsigned slot = pf_info->slot;
        unsigned vport = pf_info->vport;
        VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x index: %u h64_cnt: %llu success.\n", at.func, slot, vport, index,
                        static_cast<unsigned long long>(*p_pk_cnt));
        VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x index: %u l64_cnt: %llu success.\n", at.func, slot, vport, index,
                        static_cast<unsigned long long>(*p_pkB_cnt));
    }
    return DPP_OK;
}

/* The part both generic readers share once the outputs are checked: the
 * mode and the index against the width's range, the device, the words. */
DPP_STATUS dpp_stat_words_read(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, STAT_CNT_MODE_E width_mode,
                               uint32_t index_max, uint32_t *words, const DppApiSite &at)
{
    // The mode is checked before the index, so a call wrong in both reports the mode. Only values
    // from DPP_STAT_MODE_DUMP to DPP_STAT_MODE_READ_CLEAR pass.
    if (DPP_STATUS rc = vexa_check::index_fast(0, false, mode, DPP_STAT_MODE_DUMP, DPP_STAT_MODE_READ_CLEAR, at.file,
                                               at.line, at.func)) {
        return rc;
    }
    if (DPP_STATUS rc = vexa_check::index_fast(0, false, index, 0, index_max, at.file, at.line, at.func)) {
        return rc;
    }
    // Both range checks run before dpp_api_enter, so a refused call never reaches the device. dev
    // is filled by dpp_api_enter and lives only for this call.
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, at, k_stat_entry)) {
        return rc;
    }
    return dpp_stat_words_get(&dev, index, mode, width_mode, words, at.func);
}

} // namespace

extern "C" {

DPP_STATUS dpp_stat_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_cnt)
{
    // pf_info is checked before the start trace because the trace reads its slot and vport. The
    // output pointer is checked after the trace, so a null p_cnt still leaves a start line.
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x index: %u mode: %u start.\n", __func__, slot, vport, index,
                           mode);
    if (p_cnt == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Sized for the 128-bit width, so both readers use the same buffer shape even though the
    // 64-bit read uses only its first two words.
    uint32_t words[DPP_STAT_CNT_WORDS_128] = {};
    if (DPP_STATUS rc = dpp_stat_words_read(pf_info, index, mode, STAT_64_MODE, DPP_STAT_CNT64_INDEX_MAX, words,
                                            DPP_API_HERE)) {
        return rc;
    }
    // A 64-bit counter is words 0 and 1, word 0 the high half. *p_cnt is left untouched on every
    // failure path above.
    uint64_t cnt = dpp_stat_u64(words[0], words[1]);
    *p_cnt = cnt;
    VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x index: %u mode: %u cnt: %llu success.\n", __func__, slot,
                           vport, index, mode, static_cast<unsigned long long>(cnt));
    return DPP_OK;
}

DPP_STATUS dpp_stat_cnt_get_128(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_pkB_cnt,
                                uint64_t *p_pk_cnt)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x index: %u mode: %u start.\n", __func__, slot, vport, index,
                           mode);
    if (p_pkB_cnt == nullptr || p_pk_cnt == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t words[DPP_STAT_CNT_WORDS_128] = {};
    if (DPP_STATUS rc = dpp_stat_words_read(pf_info, index, mode, STAT_128_MODE, DPP_STAT_CNT128_INDEX_MAX, words,
                                            DPP_API_HERE)) {
        return rc;
    }
    // Words 0-1 hold the packet count and words 2-3 the byte count, each high word first. Both
    // outputs are written only after the read succeeded.
    uint64_t packets = dpp_stat_u64(words[0], words[1]);
    uint64_t bytes = dpp_stat_u64(words[2], words[3]);
    *p_pk_cnt = packets;
    *p_pkB_cnt = bytes;
    VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x index: %u mode: %u h64_cnt: %llu success.\n", __func__, slot,
                           vport, index, mode, static_cast<unsigned long long>(packets));
    VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x index: %u mode: %u l64_cnt: %llu success.\n", __func__, slot,
                           vport, index, mode, static_cast<unsigned long long>(bytes));
    return DPP_OK;
}

/* ---- 64-bit counters ---- */
DPP_STATUS dpp_stat_mc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_cnt)
{
    // Each named getter only binds its kind and its own call site, so the checks and traces report
    // the public function's name.
    return dpp_stat_kind_get(pf_info, index, mode, p_cnt, k_mc_packet_rx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_bc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_cnt)
{
    return dpp_stat_kind_get(pf_info, index, mode, p_cnt, k_bc_packet_rx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_1588_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_cnt)
{
    return dpp_stat_kind_get(pf_info, index, mode, p_cnt, k_1588_packet_rx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_1588_packet_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_cnt)
{
    return dpp_stat_kind_get(pf_info, index, mode, p_cnt, k_1588_packet_tx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_1588_packet_drop_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_cnt)
{
    return dpp_stat_kind_get(pf_info, index, mode, p_cnt, k_1588_packet_drop, DPP_API_HERE);
}

DPP_STATUS dpp_stat_1588_enc_packet_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                               uint64_t *p_cnt)
{
    return dpp_stat_kind_get(pf_info, index, mode, p_cnt, k_1588_enc_packet_tx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_1588_enc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                               uint64_t *p_cnt)
{
    return dpp_stat_kind_get(pf_info, index, mode, p_cnt, k_1588_enc_packet_rx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_spoof_packet_drop_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_cnt)
{
    // k_spoof_packet_drop has print off, so only the reader's trace lines mark a successful read.
    return dpp_stat_kind_get(pf_info, index, mode, p_cnt, k_spoof_packet_drop, DPP_API_HERE);
}

DPP_STATUS dpp_stat_mcode_packet_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_cnt)
{
    return dpp_stat_kind_get(pf_info, index, mode, p_cnt, k_mcode_packet, DPP_API_HERE);
}

/* ---- 128-bit counters ---- */
DPP_STATUS dpp_stat_port_RDMA_packet_msg_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                    uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt)
{
    return dpp_stat_kind_get_128(pf_info, index, mode, p_pkB_cnt, p_pk_cnt, k_port_rdma_msg_tx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_port_RDMA_packet_msg_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                    uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt)
{
    return dpp_stat_kind_get_128(pf_info, index, mode, p_pkB_cnt, p_pk_cnt, k_port_rdma_msg_rx, DPP_API_HERE);
}

// The plcr, MTU and port uc/mc/bc kinds have print off as well. Their getters succeed without a
// VEXA_COMM_PRINT line.
DPP_STATUS dpp_stat_plcr_packet_drop_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt)
{
    return dpp_stat_kind_get_128(pf_info, index, mode, p_pkB_cnt, p_pk_cnt, k_plcr_drop_tx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_plcr_packet_drop_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt)
{
    return dpp_stat_kind_get_128(pf_info, index, mode, p_pkB_cnt, p_pk_cnt, k_plcr_drop_rx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_MTU_packet_msg_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt)
{
    return dpp_stat_kind_get_128(pf_info, index, mode, p_pkB_cnt, p_pk_cnt, k_mtu_msg_tx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_MTU_packet_msg_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt)
{
    return dpp_stat_kind_get_128(pf_info, index, mode, p_pkB_cnt, p_pk_cnt, k_mtu_msg_rx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_port_uc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt)
{
    return dpp_stat_kind_get_128(pf_info, index, mode, p_pkB_cnt, p_pk_cnt, k_port_uc_rx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_port_uc_packet_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt)
{
    return dpp_stat_kind_get_128(pf_info, index, mode, p_pkB_cnt, p_pk_cnt, k_port_uc_tx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_port_mc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt)
{
    return dpp_stat_kind_get_128(pf_info, index, mode, p_pkB_cnt, p_pk_cnt, k_port_mc_rx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_port_mc_packet_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt)
{
    return dpp_stat_kind_get_128(pf_info, index, mode, p_pkB_cnt, p_pk_cnt, k_port_mc_tx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_port_bc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt)
{
    return dpp_stat_kind_get_128(pf_info, index, mode, p_pkB_cnt, p_pk_cnt, k_port_bc_rx, DPP_API_HERE);
}

DPP_STATUS dpp_stat_port_bc_packet_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt)
{
    return dpp_stat_kind_get_128(pf_info, index, mode, p_pkB_cnt, p_pk_cnt, k_port_bc_tx, DPP_API_HERE);
}

} // extern "C"
