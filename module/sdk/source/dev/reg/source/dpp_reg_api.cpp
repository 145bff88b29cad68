/*
 * Register access by catalogue number: field packing, element addressing,
 * and the two access paths (BAR window for DTB4K rows, firmware agent for
 * the rest).
 *
 * The register image is built big-endian by the bit routines (field bit 0
 * is bit 0 of the last byte) and handed over as width / 4 host-order
 * words, word 0 holding the register's most significant 32 bits.
 */
#include "dpp_reg_api.h"

#include "dpp_agent_channel.h"
#include "dpp_dev.h"
#include "dpp_pci.h"
#include "vexa_common.h"

namespace {

constexpr uint32_t DPP_REG_IMAGE_WORDS = DPP_REG_WIDTH_MAX / sizeof(uint32_t);

/* Register image on the stack, word aligned so the bit routines and the
 * word views share one buffer. */
union dpp_reg_image {
    uint8_t bytes[DPP_REG_WIDTH_MAX];
    uint32_t words[DPP_REG_IMAGE_WORDS];
};
static_assert(sizeof(dpp_reg_image) == DPP_REG_WIDTH_MAX);

/* Big-endian bytes of one image word -> the word as a host integer. */
inline uint32_t dpp_reg_be_to_host(const uint8_t *p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

inline void dpp_reg_host_to_be(uint32_t v, uint8_t *p)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

constexpr uint32_t dpp_reg_field_mask(uint32_t len)
{
    return len >= 32 ? 0xFFFFFFFFu : ((1u << len) - 1u);
}

/*
 * Checks shared by every access: handle, device id, reg_no, the caller's
 * buffer and the row.  A number inside the numbering that names no row of
 * this sparse catalogue is a missing row (0x1201): nothing can be said
 * about its address or width.
 */
[[nodiscard]] DPP_STATUS dpp_reg_access_check(DPP_DEV_T *dev, uint32_t reg_no, const void *p_data,
                                              const DPP_REG_T **pp_reg, const char *func)
{
    if (dev == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", __FILE__, __LINE__, func);
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = vexa_check::upper(dev_id, true, dev_id, DPP_DEV_CHANNEL_MAX - 1, __FILE__, __LINE__, func)) {
        return rc;
    }
    if (DPP_STATUS rc = vexa_check::index(dev_id, true, reg_no, 0, DPP_REG_ENUM_MAX_VALUE - 1, __FILE__, __LINE__,
                                          func)) {
        return rc;
    }
    if (p_data == nullptr) {
        return vexa_check::point_null(dev_id, true, "VEXA", __FILE__, __LINE__, func);
    }
    const DPP_REG_T *p_reg = dpp_reg_info_get(reg_no);
    if (p_reg == nullptr || p_reg->p_fields == nullptr) {
        return vexa_check::point_null(dev_id, true, "VEXA", __FILE__, __LINE__, func);
    }
    *pp_reg = p_reg;
    return DPP_OK;
}

} // namespace

const DPP_REG_T *dpp_reg_info_get(uint32_t reg_no)
{
    if (VEXA_CHECK_INDEX(reg_no, 0, DPP_REG_ENUM_MAX_VALUE - 1) != DPP_OK) {
        return nullptr;
    }

    uint32_t lo = 0;
    uint32_t hi = g_dpp_reg_info_num;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (g_dpp_reg_info[mid].reg_no < reg_no) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo >= g_dpp_reg_info_num || g_dpp_reg_info[lo].reg_no != reg_no) {
        VEXA_COMM_TRACE_ERROR("reg_no %u is not in the register catalogue.\n", reg_no);
        return nullptr;
    }
    return &g_dpp_reg_info[lo];
}

DPP_STATUS dpp_reg_addr_calc(uint32_t reg_no, uint32_t m_offset, uint32_t n_offset, uint32_t *p_addr)
{
    if (p_addr == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    const DPP_REG_T *p_reg = dpp_reg_info_get(reg_no);
    if (p_reg == nullptr) {
        return VEXA_RC_VALUE_INVALID;
    }

    uint32_t addr = p_reg->addr;
    if (p_reg->array_type & DPP_REG_UNI_ARRAY) {
        /* An element beyond the array is another register: refuse it. */
        if (n_offset >= p_reg->n_size) {
            VEXA_COMM_TRACE_ERROR("reg n_offset is out of range, reg_no:%d, n:%d, size:%d\n", reg_no, n_offset,
                                  p_reg->n_size);
            return VEXA_RC_VALUE_INVALID;
        }
        if (DPP_STATUS rc = VEXA_CHECK_MUL_OVF(n_offset, p_reg->n_step)) {
            return rc;
        }
        if (DPP_STATUS rc = VEXA_CHECK_ADD_OVF(addr, n_offset * p_reg->n_step)) {
            return rc;
        }
        addr += n_offset * p_reg->n_step;
    } else if (p_reg->array_type & DPP_REG_BIN_ARRAY) {
        if (n_offset >= p_reg->n_size || m_offset >= p_reg->m_size) {
            VEXA_COMM_TRACE_ERROR(
                "reg n_offset or m_offset is out of range, reg_no:%d, n:%d, n_size:%d, m:%d, m_size:%d,\n", reg_no,
                n_offset, p_reg->n_size, m_offset, p_reg->m_size);
            return VEXA_RC_VALUE_INVALID;
        }
        if (DPP_STATUS rc = VEXA_CHECK_MUL_OVF(m_offset, p_reg->m_step)) {
            return rc;
        }
        if (DPP_STATUS rc = VEXA_CHECK_MUL_OVF(n_offset, p_reg->n_step)) {
            return rc;
        }
        uint32_t m_part = m_offset * p_reg->m_step;
        uint32_t n_part = n_offset * p_reg->n_step;
        if (DPP_STATUS rc = VEXA_CHECK_ADD_OVF(addr, m_part)) {
            return rc;
        }
        addr += m_part;
        if (DPP_STATUS rc = VEXA_CHECK_ADD_OVF(addr, n_part)) {
            return rc;
        }
        addr += n_part;
    }

    *p_addr = addr;
    return DPP_OK;
}

uint32_t dpp_reg_get_reg_addr(uint32_t reg_no, uint32_t m_offset, uint32_t n_offset)
{
    uint32_t addr = 0;
    if (dpp_reg_addr_calc(reg_no, m_offset, n_offset, &addr) != DPP_OK) {
        return 0;
    }
    return addr;
}

DPP_STATUS dpp_reg_write(DPP_DEV_T *dev, uint32_t reg_no, uint32_t m_offset, uint32_t n_offset, const void *p_data)
{
    const DPP_REG_T *p_reg = nullptr;
    if (DPP_STATUS rc = dpp_reg_access_check(dev, reg_no, p_data, &p_reg, __func__)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, p_reg->width, DPP_REG_WIDTH_MAX)) {
        return rc;
    }

    const uint32_t *p_value = static_cast<const uint32_t *>(p_data);
    uint32_t width_bit = p_reg->width * 8;
    dpp_reg_image image = {};
    for (uint32_t i = 0; i < p_reg->field_num; i++) {
        const DPP_FIELD_T &field = p_reg->p_fields[i];
        if (field.len > 32) {
            continue;
        }
        /* a value wider than its field is cut to the field, not refused */
        uint32_t value = p_value[i] & dpp_reg_field_mask(field.len);
        DPP_STATUS rc = vexa_comm_write_bits_ex(image.bytes, width_bit, value, field.msb_pos, field.len);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "vexa_comm_write_bits_ex");
        }
    }
    VEXA_COMM_TRACE_DEV_DEBUG(dev_id, "vexa_comm_write_bits_ex data = 0x%08x.\n", image.words[0]);

    for (uint32_t i = 0; i < p_reg->width / 4; i++) {
        image.words[i] = dpp_reg_be_to_host(&image.bytes[i * 4]);
        VEXA_COMM_TRACE_DEV_DEBUG(dev_id, "VEXA_COMM_CONVERT32 data = 0x%08x.\n", image.words[i]);
    }

    uint32_t addr = 0;
    if (DPP_STATUS rc = dpp_reg_addr_calc(reg_no, m_offset, n_offset, &addr)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_addr_calc");
    }
    VEXA_COMM_TRACE_DEV_DEBUG(dev_id, "reg_no = %d. m_offset = %d n_offset = %d\n", reg_no, m_offset, n_offset);
    VEXA_COMM_TRACE_DEV_DEBUG(dev_id, "baseaddr = 0x%08x.\n", addr);

    if (p_reg->module_no != DTB4K) {
        DPP_STATUS rc = dpp_agent_channel_reg_write(dev, p_reg->flags, reg_no, p_reg->width, addr, image.words);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_agent_channel_reg_write");
        }
        return DPP_OK;
    }

    if (p_reg->p_write_fun == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_STATUS rc = p_reg->p_write_fun(dev, addr, image.words);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "p_reg_info->p_write_fun");
    }
    return DPP_OK;
}

DPP_STATUS dpp_reg_read(DPP_DEV_T *dev, uint32_t reg_no, uint32_t m_offset, uint32_t n_offset, void *p_data)
{
    const DPP_REG_T *p_reg = nullptr;
    if (DPP_STATUS rc = dpp_reg_access_check(dev, reg_no, p_data, &p_reg, __func__)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, p_reg->width, DPP_REG_WIDTH_MAX)) {
        return rc;
    }

    uint32_t addr = 0;
    if (DPP_STATUS rc = dpp_reg_addr_calc(reg_no, m_offset, n_offset, &addr)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_addr_calc");
    }
    VEXA_COMM_TRACE_DEV_DEBUG(dev_id, "reg_no = %d. m_offset = %d n_offset = %d\n", reg_no, m_offset, n_offset);
    VEXA_COMM_TRACE_DEV_DEBUG(dev_id, "baseaddr = 0x%08x.\n", addr);

    dpp_reg_image image = {};
    if (p_reg->module_no == DTB4K) {
        if (p_reg->p_read_fun == nullptr) {
            return VEXA_DEV_ERR_POINT_NULL(dev_id);
        }
        DPP_STATUS rc = p_reg->p_read_fun(dev, addr, image.words);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "p_reg_info->p_read_fun");
        }
    } else {
        DPP_STATUS rc = dpp_agent_channel_reg_read(dev, p_reg->flags, reg_no, p_reg->width, addr, image.words);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_agent_channel_reg_read");
        }
    }

    for (uint32_t i = 0; i < p_reg->width / 4; i++) {
        VEXA_COMM_TRACE_DEV_DEBUG(dev_id, "dpp_reg_read data = 0x%08x.\n", image.words[i]);
        dpp_reg_host_to_be(image.words[i], &image.bytes[i * 4]);
    }

    uint32_t *p_value = static_cast<uint32_t *>(p_data);
    uint32_t width_bit = p_reg->width * 8;
    for (uint32_t i = 0; i < p_reg->field_num; i++) {
        const DPP_FIELD_T &field = p_reg->p_fields[i];
        DPP_STATUS rc = vexa_comm_read_bits_ex(image.bytes, width_bit, &p_value[i], field.msb_pos, field.len);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "vexa_comm_read_bits_ex");
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_reg_write32(DPP_DEV_T *dev, uint32_t reg_no, uint32_t data)
{
    const DPP_REG_T *p_reg = nullptr;
    if (DPP_STATUS rc = dpp_reg_access_check(dev, reg_no, &data, &p_reg, __func__)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, p_reg->width, 4, 4)) {
        return rc;
    }

    uint32_t m_num = p_reg->m_size > 1 ? p_reg->m_size : 1;
    uint32_t n_num = p_reg->n_size > 1 ? p_reg->n_size : 1;
    for (uint32_t m = 0; m < m_num; m++) {
        for (uint32_t n = 0; n < n_num; n++) {
            uint32_t addr = 0;
            if (DPP_STATUS rc = dpp_reg_addr_calc(reg_no, m, n, &addr)) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_addr_calc");
            }
            /* the firmware echoes its image into the buffer: every element
             * gets the caller's value, not the previous element's echo */
            uint32_t value = data;
            DPP_STATUS rc = dpp_agent_channel_reg_write(dev, p_reg->flags, reg_no, 4, addr, &value);
            if (rc != DPP_OK) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_agent_channel_reg_write");
            }
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_reg_read32(DPP_DEV_T *dev, uint32_t reg_no, uint32_t m_offset, uint32_t n_offset, uint32_t *p_data)
{
    const DPP_REG_T *p_reg = nullptr;
    if (DPP_STATUS rc = dpp_reg_access_check(dev, reg_no, p_data, &p_reg, __func__)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, p_reg->width, 4, 4)) {
        return rc;
    }

    uint32_t addr = 0;
    if (DPP_STATUS rc = dpp_reg_addr_calc(reg_no, m_offset, n_offset, &addr)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_addr_calc");
    }
    uint32_t value = 0;
    DPP_STATUS rc = dpp_agent_channel_reg_read(dev, p_reg->flags, reg_no, 4, addr, &value);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_agent_channel_reg_read");
    }
    *p_data = value;
    return DPP_OK;
}

uint32_t dpp_reg_addr_convert(uint32_t dev_id, uint32_t reg_module, uint32_t flags, uint32_t addr)
{
    (void)dev_id;
    /* memories are reached by entry, never through a window */
    if (flags == DPP_REG_FLAG_INDIRECT) {
        return addr;
    }
    for (uint32_t i = 0; i < g_module_offset_addr_num; i++) {
        const DPP_REG_OFFSET_ADDR &win = g_module_offset_addr[i];
        if (win.reg_module != reg_module) {
            continue;
        }
        if (addr < win.addr_offset) {
            return addr;
        }
        uint32_t index_4k = win.index_4k;
        uint32_t base = win.addr_offset;
        if (reg_module == PPU4K) {
            /* one window per cluster, CLS0 .. CLS5 */
            uint32_t cluster = (addr - win.addr_offset) / DPP_PPU4K_CLUSTER_STEP;
            if (cluster > BAR_4K_CLS5 - BAR_4K_CLS0) {
                return addr;
            }
            index_4k += cluster;
            base += cluster * DPP_PPU4K_CLUSTER_STEP;
        }
        return DPP_BAR_4K_BASE_ADDR + index_4k * DPP_BAR_4K_SIZE + (addr - base);
    }
    return addr;
}

/* ---- the short road of one-word BAR rows ---------------------------------------------- */

namespace {

/* Rows kept by the short road, by reg_no modulo the slot count; a row is
 * only kept once it is known to fit the road. */
constexpr uint32_t DPP_REG_BAR_ROW_SLOTS = 16;
const DPP_REG_T *g_dpp_reg_bar_rows[DPP_REG_BAR_ROW_SLOTS];

/* A one-word row of a BAR window whose every field fits its word. */
bool dpp_reg_bar_row_fits(const DPP_REG_T *p_reg)
{
    if (p_reg == nullptr || p_reg->p_fields == nullptr || p_reg->module_no != DTB4K || p_reg->width != 4 ||
        p_reg->p_write_fun == nullptr || p_reg->p_read_fun == nullptr ||
        (p_reg->array_type & DPP_REG_BIN_ARRAY) != 0) {
        return false;
    }
    for (uint32_t i = 0; i < p_reg->field_num; i++) {
        const DPP_FIELD_T &f = p_reg->p_fields[i];
        if (f.len == 0 || f.len > 32 || f.msb_pos >= 32 || f.msb_pos + 1u < f.len) {
            return false;
        }
    }
    return true;
}

/* The kept row of reg_no, or null when the short road does not take it.
 * Rows are constant: a slot is only ever overwritten by another valid row,
 * so concurrent callers at worst look a row up twice. */
const DPP_REG_T *dpp_reg_bar_row(uint32_t reg_no)
{
    const DPP_REG_T **pp_slot = &g_dpp_reg_bar_rows[reg_no % DPP_REG_BAR_ROW_SLOTS];
    const DPP_REG_T *p_reg = __atomic_load_n(pp_slot, __ATOMIC_ACQUIRE);
    if (p_reg != nullptr && p_reg->reg_no == reg_no) {
        return p_reg;
    }
    if (reg_no >= DPP_REG_ENUM_MAX_VALUE) {
        return nullptr;
    }
    p_reg = dpp_reg_info_get(reg_no);
    if (!dpp_reg_bar_row_fits(p_reg)) {
        return nullptr;
    }
    __atomic_store_n(pp_slot, p_reg, __ATOMIC_RELEASE);
    return p_reg;
}

/* The element's address, or false when the catalogue path is to decide. */
bool dpp_reg_bar_addr(const DPP_REG_T *p_reg, uint32_t n_offset, uint32_t *p_addr)
{
    uint32_t addr = p_reg->addr;
    if ((p_reg->array_type & DPP_REG_UNI_ARRAY) != 0) {
        if (n_offset >= p_reg->n_size) {
            return false;
        }
        uint64_t at = uint64_t{addr} + uint64_t{n_offset} * p_reg->n_step;
        if (at > 0xFFFFFFFFull) {
            return false;
        }
        addr = static_cast<uint32_t>(at);
    }
    *p_addr = addr;
    return true;
}

inline bool dpp_reg_bar_args_sound(DPP_DEV_T *dev, const void *p_data)
{
    return dev != nullptr && p_data != nullptr && dev->device_id < DPP_DEV_CHANNEL_MAX;
}

} // namespace

DPP_STATUS dpp_reg_bar_write(DPP_DEV_T *dev, uint32_t reg_no, uint32_t n_offset, const void *p_data)
{
    const DPP_REG_T *p_reg = dpp_reg_bar_args_sound(dev, p_data) ? dpp_reg_bar_row(reg_no) : nullptr;
    uint32_t addr = 0;
    if (p_reg == nullptr || !dpp_reg_bar_addr(p_reg, n_offset, &addr)) {
        return dpp_reg_write(dev, reg_no, 0, n_offset, p_data);
    }
    const uint32_t *p_value = static_cast<const uint32_t *>(p_data);
    uint32_t word = 0;
    for (uint32_t i = 0; i < p_reg->field_num; i++) {
        const DPP_FIELD_T &f = p_reg->p_fields[i];
        uint32_t lsb = f.msb_pos + 1u - f.len;
        /* a value wider than its field is cut to the field, not refused */
        uint32_t mask = dpp_reg_field_mask(f.len) << lsb;
        word = (word & ~mask) | ((p_value[i] << lsb) & mask);
    }
    /* the row's routine is the one-word channel write: with the default
     * routine and nothing to print it is this one store (see
     * dpp_dev_pcie_direct_addr); otherwise the routine runs */
    uint64_t abs_addr = 0;
    if (p_reg->p_write_fun == dpp_write && dpp_dev_pcie_direct_addr(dev, addr, true, &abs_addr)) {
        vxp_writel(word, reinterpret_cast<volatile void *>(static_cast<uintptr_t>(abs_addr)));
        return DPP_OK;
    }
    DPP_STATUS rc = p_reg->p_write_fun(dev, addr, &word);
    if (rc != DPP_OK) {
        return vexa_check::callee(dev->device_id, true, "VEXA", rc, __FILE__, __LINE__, "dpp_reg_write",
                                  "p_reg_info->p_write_fun");
    }
    return DPP_OK;
}

DPP_STATUS dpp_reg_bar_read(DPP_DEV_T *dev, uint32_t reg_no, uint32_t n_offset, void *p_data)
{
    const DPP_REG_T *p_reg = dpp_reg_bar_args_sound(dev, p_data) ? dpp_reg_bar_row(reg_no) : nullptr;
    uint32_t addr = 0;
    if (p_reg == nullptr || !dpp_reg_bar_addr(p_reg, n_offset, &addr)) {
        return dpp_reg_read(dev, reg_no, 0, n_offset, p_data);
    }
    uint32_t word = 0;
    uint64_t abs_addr = 0;
    if (p_reg->p_read_fun == dpp_read && dpp_dev_pcie_direct_addr(dev, addr, false, &abs_addr)) {
        /* dpp_pci_read32's only line (a bus time-out word) is a debug line */
        word = vxp_readl(reinterpret_cast<const volatile void *>(static_cast<uintptr_t>(abs_addr)));
    } else if (DPP_STATUS rc = p_reg->p_read_fun(dev, addr, &word)) {
        return vexa_check::callee(dev->device_id, true, "VEXA", rc, __FILE__, __LINE__, "dpp_reg_read",
                                  "p_reg_info->p_read_fun");
    }
    uint32_t *p_value = static_cast<uint32_t *>(p_data);
    for (uint32_t i = 0; i < p_reg->field_num; i++) {
        const DPP_FIELD_T &f = p_reg->p_fields[i];
        p_value[i] = (word >> (f.msb_pos + 1u - f.len)) & dpp_reg_field_mask(f.len);
    }
    return DPP_OK;
}
