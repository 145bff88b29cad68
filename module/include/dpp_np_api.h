/*
 * Public interface of the corvane10e_np library module.
 *
 * This is the only header the adapter's main network driver needs.  It is
 * plain C (usable from C and C++); every symbol is exported with C linkage.
 */
#ifndef DPP_NP_API_H
#define DPP_NP_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every fallible call returns a 32-bit status, 0 for success. */
typedef uint32_t DPP_STATUS;

/* Status values a caller of the exported API may see. */
#define DPP_NP_RC_OK 0x0u                /* success */
#define DPP_NP_RC_ERR 0x1u               /* generic failure (firmware refusal, missing record) */
#define DPP_NP_RC_DEV_INFO_GET_FAIL 0x5u /* device record absent */
#define DPP_NP_RC_PCIE_CHANNEL_FAIL 0x600u /* channel in use, BAR mapping or PCIe id failed */
#define DPP_NP_RC_POINT_NULL 0x1201u     /* null argument or required object absent */
#define DPP_NP_RC_VALUE_INVALID 0x1205u  /* value out of range */
#define DPP_NP_RC_RANGE_INVALID 0x1206u  /* invalid range */

/* The calling function: adapter slot (0..63) and vport id.  Vport bits
 * 14..12 are the PCIe endpoint, bit 11 marks a VF, bits 10..8 the PF
 * number and bits 7..0 the VF number. */
typedef struct dpp_pf_info_t {
    uint16_t slot;
    uint16_t vport;
} DPP_PF_INFO_T;

/* The kernel PCI device of a function (struct pci_dev). */
struct vxp_pci_dev;

/*
 * Module entry and exit.  dpp_np_init returns 0, or a negative errno
 * (-12 when memory ran out, -5 otherwise) after undoing what it had done.
 */
int dpp_np_init(void);
void dpp_np_exit(void);

#ifdef __cplusplus
}
#endif

#endif /* DPP_NP_API_H */
