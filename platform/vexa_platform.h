/*
 * Kernel stand-ins used by the NP driver library.
 *
 * This is the only header of the operating system that module/ includes.
 * Every function here is named after the kernel interface it stands for,
 * so that the kernel build maps each one to a thin wrapper.  The header is
 * plain C (it is compiled as C by the kernel build and as C++ here).
 *
 * The second half ("user-space test bed") is implemented only by the
 * user-space platform and is used by the emulated adapter, the host
 * program and the tests; module/ never calls it.
 */
#ifndef VEXA_PLATFORM_H
#define VEXA_PLATFORM_H

#include <stddef.h>
#include <stdint.h>
#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- memory (kmalloc / kfree, GFP_KERNEL) ---------------------------- */
void *vxp_kmalloc(size_t size);
void vxp_kfree(const void *ptr);

/* ---- mutex (struct mutex) --------------------------------------------- */
/* Opaque storage large enough for the kernel's struct mutex (32 bytes on
 * 6.1) and for a user-space mutex.  Embedded by value in module records. */
#define VXP_MUTEX_STORAGE_SIZE 64
typedef struct vxp_mutex {
    uint64_t opaque[VXP_MUTEX_STORAGE_SIZE / 8];
} vxp_mutex_t;

void vxp_mutex_init(vxp_mutex_t *m, const char *lock_name);
void vxp_mutex_lock(vxp_mutex_t *m);
void vxp_mutex_unlock(vxp_mutex_t *m);
void vxp_mutex_destroy(vxp_mutex_t *m);

/* ---- delays ------------------------------------------------------------ */
void vxp_udelay(uint32_t usecs);                 /* busy wait */
void vxp_mdelay(uint32_t msecs);                 /* busy wait */
void vxp_msleep(uint32_t msecs);                 /* sleeps */
void vxp_usleep_range(uint32_t min_us, uint32_t max_us);

/* ---- kernel log ---------------------------------------------------------- */
/* Log levels as the kernel numbers them (KERN_ERR 3, KERN_INFO 6, ...). */
#define VXP_LOGLEVEL_ERR 3
#define VXP_LOGLEVEL_WARNING 4
#define VXP_LOGLEVEL_NOTICE 5
#define VXP_LOGLEVEL_INFO 6
#define VXP_LOGLEVEL_DEBUG 7
/* printk(KERN_<level> "%s", text): one record holding text as given. */
void vxp_printk(int level, const char *text);

/* ---- PCI ------------------------------------------------------------------ */
typedef struct vxp_pci_dev vxp_pci_dev_t;      /* struct pci_dev */

#define VXP_PCI_CAP_ID_VNDR 0x09

int vxp_pci_read_config_byte(vxp_pci_dev_t *dev, int where, uint8_t *val);
int vxp_pci_read_config_word(vxp_pci_dev_t *dev, int where, uint16_t *val);
int vxp_pci_read_config_dword(vxp_pci_dev_t *dev, int where, uint32_t *val);
/* pci_find_capability / pci_find_next_capability: 0 when none. */
int vxp_pci_find_capability(vxp_pci_dev_t *dev, int cap);
int vxp_pci_find_next_capability(vxp_pci_dev_t *dev, int pos, int cap);
uint64_t vxp_pci_resource_start(vxp_pci_dev_t *dev, int bar);
uint64_t vxp_pci_resource_end(vxp_pci_dev_t *dev, int bar);
const char *vxp_pci_name(vxp_pci_dev_t *dev);
/* dev_err(&pdev->dev, "%s", text) */
void vxp_dev_err(vxp_pci_dev_t *dev, const char *text);

/* ---- MMIO (ioremap / iounmap / readl / writel) ----------------------------- */
void *vxp_ioremap(uint64_t phys_addr, uint64_t size);
void vxp_iounmap(void *addr);
uint32_t vxp_readl(const volatile void *addr);
void vxp_writel(uint32_t value, volatile void *addr);

/* ---- coherent DMA ----------------------------------------------------------- */
void *vxp_dma_alloc_coherent(vxp_pci_dev_t *dev, size_t size, uint64_t *dma_handle);
void vxp_dma_free_coherent(vxp_pci_dev_t *dev, size_t size, void *cpu_addr, uint64_t dma_handle);

/* ---- netlink kernel socket ---------------------------------------------------- */
typedef struct vxp_nl_sock vxp_nl_sock_t;       /* struct sock */
typedef struct vxp_skb vxp_skb_t;               /* struct sk_buff */
/* input callback: the whole netlink message (header included) as received */
typedef void (*vxp_nl_input_fn)(vxp_skb_t *skb);

vxp_nl_sock_t *vxp_netlink_kernel_create(int unit, vxp_nl_input_fn input);
void vxp_netlink_kernel_release(vxp_nl_sock_t *sk);
const uint8_t *vxp_skb_data(const vxp_skb_t *skb);
uint32_t vxp_skb_len(const vxp_skb_t *skb);
/* netlink_capable(skb, CAP_NET_ADMIN) */
int vxp_netlink_capable_net_admin(const vxp_skb_t *skb);
/* nlmsg_new + nlmsg_put + payload copy + netlink_broadcast(sk, skb, 0, group).
 * Returns 0 or a negative errno (-ENOMEM for allocation, -ESRCH when
 * nobody listens). */
int vxp_netlink_broadcast(vxp_nl_sock_t *sk, int msg_type, int flags,
                          const void *payload, uint32_t payload_len, int group);

/* ---- sibling module corvane10e_cmd ------------------------------------------ */
enum BAR_DRIVER_TYPE {
    MSG_CHAN_END_MPF = 0,
    MSG_CHAN_END_PF = 1,
    MSG_CHAN_END_VF = 2,
    MSG_CHAN_END_RISC = 3,
    MSG_CHAN_END_ERR = 4,
};

struct crvx_pci_bar_msg {
    uint64_t virt_addr;         /* BAR 0 mapping + 0x2000 */
    void *payload_addr;
    uint16_t payload_len;
    uint16_t emec;
    uint16_t src;
    uint16_t dst;
    uint32_t event_id;
    uint16_t src_pcieid;
    uint16_t dst_pcieid;
};

struct crvx_msg_recviver_mem {
    void *recv_buffer;
    uint16_t buffer_len;
};

int crvx_bar_chan_sync_msg_send(struct crvx_pci_bar_msg *in, struct crvx_msg_recviver_mem *result);

/* ======================================================================
 * User-space test bed (not part of the kernel seam)
 * ====================================================================== */

/* What the emulated hardware behind the platform provides.  All hooks are
 * optional; a missing hook behaves like absent hardware. */
typedef struct vxp_backend {
    void *ctx;
    int (*pci_cfg_read)(void *ctx, vxp_pci_dev_t *dev, int where, int size, uint32_t *val);
    uint64_t (*pci_resource_start)(void *ctx, vxp_pci_dev_t *dev, int bar);
    uint64_t (*pci_resource_end)(void *ctx, vxp_pci_dev_t *dev, int bar);
    const char *(*pci_name)(void *ctx, vxp_pci_dev_t *dev);
    /* ioremap of [phys, phys+size): 0 to accept, non-zero to fail the map */
    int (*ioremap_check)(void *ctx, uint64_t phys, uint64_t size);
    void (*iounmap_note)(void *ctx, uint64_t phys, uint64_t size);
    uint32_t (*mmio_read32)(void *ctx, uint64_t phys);
    void (*mmio_write32)(void *ctx, uint64_t phys, uint32_t value);
    /* a readl/writel on an address that no live mapping covers */
    void (*mmio_stray)(void *ctx, const volatile void *addr, int is_write);
    void *(*dma_alloc)(void *ctx, vxp_pci_dev_t *dev, size_t size, uint64_t *bus);
    void (*dma_free)(void *ctx, vxp_pci_dev_t *dev, size_t size, void *cpu, uint64_t bus);
    /* the sibling transport; bar_phys is the physical address behind in->virt_addr */
    int (*bar_msg_send)(void *ctx, uint64_t bar_phys, struct crvx_pci_bar_msg *in,
                        struct crvx_msg_recviver_mem *result);
    /* called after every delay with the virtual clock advanced */
    void (*on_time)(void *ctx, uint64_t now_us);
} vxp_backend_t;

void vxp_user_set_backend(const vxp_backend_t *backend);   /* NULL: none */
/* Physical address behind a mapped address; 0 when not mapped. */
int vxp_user_iomem_to_phys(const volatile void *addr, uint64_t *phys);
/* Number of live ioremap mappings. */
uint32_t vxp_user_live_mappings(void);

/* Virtual clock: when on, delays advance a counter instead of waiting. */
void vxp_user_clock_set_virtual(int on);
uint64_t vxp_user_clock_now_us(void);

/* Kernel log sink: records are kept in a ring for the tests and printed to
 * stderr when echo is on. */
typedef struct vxp_log_record {
    int level;
    char text[1024];
} vxp_log_record_t;

void vxp_user_log_echo(int on);
void vxp_user_log_clear(void);
uint32_t vxp_user_log_count(void);
/* copy record i (0 = oldest kept); 0 on success */
int vxp_user_log_get(uint32_t i, vxp_log_record_t *out);
/* optional tap called with every record as it is written */
void vxp_user_log_set_tap(void (*tap)(void *ctx, int level, const char *text), void *ctx);

/* Allocation failure injection for vxp_kmalloc: fail the nth call from now
 * (1 = next), 0 disables. */
void vxp_user_kmalloc_fail_nth(uint32_t nth);
/* Number of vxp_kmalloc blocks currently live. */
int64_t vxp_user_kmalloc_live(void);

#ifdef __cplusplus
}
#endif

#endif /* VEXA_PLATFORM_H */
