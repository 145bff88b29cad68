/*
 * NP register modules, the NP address map and the BAR 4K windows.
 *
 * Every catalogue row names the module it belongs to.  Five modules are
 * reached through their own 4 KiB window of BAR 0 (the "4K" modules);
 * g_module_offset_addr ties each of them to its window.
 */
#ifndef DPP_MODULE_H
#define DPP_MODULE_H

#include "vexa_private_top.h"

typedef enum dpp_module_e : uint32_t {
    CFG = 1,
    NPPU = 2,
    PPU = 3,
    ETM = 4,
    STAT = 5,
    CAR = 6,
    SE = 7,
    SMMU0 = SE,
    SMMU1 = SE,
    DTB = 8,
    TRPG = 9,
    TSN = 10,
    AXI = 11,
    PTPTM = 12,
    DTB4K = 13,
    STAT4K = 14,
    PPU4K = 15,
    SE4K = 16,
    SMMU14K = 17,
    MODULE_MAX = 18,
} DPP_MODULE_E;

/* NP address of each block. */
typedef enum sys_base_addr_e : uint32_t {
    SYS_NPPU_BASE_ADDR = 0x0,
    SYS_PPU_BASE_ADDR = 0x80000,
    SYS_ETM_BASE_ADDR = 0x180000,
    SYS_STAT_BASE_ADDR = 0x200000,
    SYS_SE_BASE_ADDR = 0x280000,
    SYS_SE_SMMU0_BASE_ADDR = 0x300000,
    SYS_SE_SMMU1_BASE_ADDR = 0x310000,
    SYS_CFG_BASE_ADDR = 0x330000,
    SYS_PTP0_BASE_ADDR = 0x340000,
    SYS_PTP1_BASE_ADDR = 0x344000,
    SYS_TSN_BASE_ADDR = 0x350000,
    SYS_TRPG_BASE_ADDR = 0x400000,
    SYS_DTB_BASE_ADDR = 0x2000000,
    SYS_AXIM0_BASE_ADDR = 0x3400000,
    SYS_AXIM1_BASE_ADDR = 0x3408000,
    SYS_AXI_CONV_BASE_ADDR = 0x3410000,
    SYS_AXIS_BASE_ADDR = 0x3418000,
    SYS_TLB_BASE_ADDR = 0x3420000,
} SYS_BASE_ADDR_E;

/* The ten 4 KiB windows: window k is NP 0x2000000 + k * 0x1000, which the
 * channel maps to BAR 0 offset 0x6000 + k * 0x1000. */
typedef enum dpp_bar_4k_e : uint32_t {
    BAR_4K_DTB = 0,
    BAR_4K_ETCAM = 1,
    BAR_4K_CLS0 = 2,
    BAR_4K_CLS1 = 3,
    BAR_4K_CLS2 = 4,
    BAR_4K_CLS3 = 5,
    BAR_4K_CLS4 = 6,
    BAR_4K_CLS5 = 7,
    BAR_4K_SE = 8,
    BAR_4K_SMMU1 = 9,
    BAR_4K_MAX = 10,
} DPP_BAR_4K_E;

#define DPP_BAR_4K_BASE_ADDR 0x2000000u
#define DPP_BAR_4K_SIZE 0x1000u
/* A PPU cluster's registers repeat every 0x8000 bytes from the PPU4K base;
 * each cluster has its own window (CLS0 + cluster). */
#define DPP_PPU4K_CLUSTER_STEP 0x8000u

/* One 4K-window module: its window and the NP address the window starts at. */
typedef struct dpp_reg_offset_addr_t {
    uint32_t reg_module;  /* dpp_module_e */
    uint32_t index_4k;    /* dpp_bar_4k_e */
    uint32_t addr_offset; /* NP address mapped at the start of the window */
} DPP_REG_OFFSET_ADDR;

inline constexpr DPP_REG_OFFSET_ADDR g_module_offset_addr[] = {
    {DTB4K, BAR_4K_DTB, 0x2000000},
    {STAT4K, BAR_4K_ETCAM, 0x202000},
    {PPU4K, BAR_4K_CLS0, 0x8C000},
    {SE4K, BAR_4K_SE, 0x280000},
    {SMMU14K, BAR_4K_SMMU1, 0x310000},
};

inline constexpr uint32_t g_module_offset_addr_num =
    sizeof(g_module_offset_addr) / sizeof(g_module_offset_addr[0]);

#endif /* DPP_MODULE_H */
