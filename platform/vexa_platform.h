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
 * program and the tests; module/ never calls it.  Kernel builds
 * (__KERNEL__) do not see it at all, so a module/ source that reached for
 * it would not compile there.
 */
#ifndef VEXA_PLATFORM_H
#define VEXA_PLATFORM_H

#if defined(__KERNEL__) && !defined(__cplusplus)
/* kernel C: the kernel has no <stdint.h>; its own types are the same widths */
#include <linux/types.h>
#include <linux/stddef.h>
#include <linux/stdarg.h>
#else
#include <stddef.h>
#include <stdint.h>
#include <stdarg.h>
#endif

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
/* input callback: the whole netlink message (header included) as received;
 * runs in the sender's (process) context and may sleep */
typedef void (*vxp_nl_input_fn)(vxp_skb_t *skb);

/* netlink_kernel_create(&init_net, unit, cfg{.input}); NULL on failure */
vxp_nl_sock_t *vxp_netlink_kernel_create(int unit, vxp_nl_input_fn input);
/* netlink_kernel_release: no input callback runs once this returns */
void vxp_netlink_kernel_release(vxp_nl_sock_t *sk);
const uint8_t *vxp_skb_data(const vxp_skb_t *skb);   /* skb->data */
uint32_t vxp_skb_len(const vxp_skb_t *skb);          /* skb->len */
vxp_skb_t *vxp_skb_get(vxp_skb_t *skb);              /* skb_get */
void vxp_kfree_skb(vxp_skb_t *skb);                  /* kfree_skb */
/* netlink_capable(skb, CAP_NET_ADMIN): non-zero when the sender holds it */
int vxp_netlink_capable_net_admin(const vxp_skb_t *skb);
/* alloc_skb(NLMSG_SPACE(payload_len), GFP_KERNEL): room for the 16-byte
 * header and the payload rounded up to 4 bytes; NULL on failure */
vxp_skb_t *vxp_nlmsg_new(uint32_t payload_len);
/* nlmsg_put(skb, portid, seq, type, payload_len, flags): places the header
 * (nlmsg_len = 16 + payload_len) and returns the payload area (nlmsg_data),
 * or NULL when the buffer has no room */
void *vxp_nlmsg_put(vxp_skb_t *skb, uint32_t portid, uint32_t seq, uint16_t type, uint32_t payload_len,
                    uint16_t flags);
/* NETLINK_CB(skb).portid and .dst_group */
void vxp_netlink_skb_set_dst(vxp_skb_t *skb, uint32_t portid, uint32_t dst_group);
/* netlink_broadcast(sk, skb, portid, group, GFP_ATOMIC): always consumes skb.
 * 0 when delivered, -ESRCH (-3) when nobody listens on the group, -ENOBUFS
 * (-105) when every delivery failed, -EINVAL (-22) for a NULL socket. */
int vxp_netlink_broadcast(vxp_nl_sock_t *sk, vxp_skb_t *skb, uint32_t portid, uint32_t group);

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

#ifndef __KERNEL__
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

/* ---- netlink test bed -------------------------------------------------------
 * The kernel socket lives in this process.  Two ways reach its input callback:
 *  - vxp_user_netlink_inject: raw bytes, on the calling thread, with the
 *    sender's CAP_NET_ADMIN given by the caller (tests; no socket file);
 *  - a local AF_UNIX datagram socket bound at the socket path (tools): each
 *    datagram is one netlink message, delivered by a receive thread; the
 *    sender's credentials (SCM_CREDENTIALS) decide CAP_NET_ADMIN: root, or the
 *    capability in CapEff of /proc/<pid>/status.  The socket file is mode
 *    0600, so only its owner can send at all.
 * A client joins or leaves a group with one 8-byte control datagram
 * (vxp_nl_membership_t, op '+' or '-'); the server answers with the same
 * record, status 0 or VXP_NL_MEMBERSHIP_EPERM.  Broadcasts to a group are
 * sent to its members' addresses; a member whose address is gone is dropped.
 * Taps (in-process listeners) count as members of every group.
 */
#define VXP_NL_MEMBERSHIP_MAGIC "VXNL"
#define VXP_NL_MEMBERSHIP_JOIN '+'
#define VXP_NL_MEMBERSHIP_LEAVE '-'
#define VXP_NL_MEMBERSHIP_EPERM 1
typedef struct vxp_nl_membership {
    char magic[4];          /* "VXNL" */
    uint8_t op;             /* '+' join, '-' leave */
    uint8_t group;
    uint8_t status;         /* answer: 0 done, 1 not permitted */
    uint8_t reserved;
} vxp_nl_membership_t;

/* Socket path of the transport; NULL or "" (the default) keeps the socket
 * in-process only.  Takes effect at the next vxp_netlink_kernel_create. */
void vxp_user_netlink_set_path(const char *path);
/* The tools' default path: /run/corvane10e_np.sock for root, else
 * $XDG_RUNTIME_DIR/corvane10e_np.sock, else /tmp/corvane10e_np-<uid>.sock.
 * Returns the length written (truncated to len - 1). */
size_t vxp_user_netlink_default_path(char *buf, size_t len);
/* Deliver raw bytes to the input callback of the unit's socket on this
 * thread.  0, or -ECONNREFUSED (-111) when no such socket is open. */
int vxp_user_netlink_inject(int unit, const void *bytes, uint32_t len, int net_admin);
/* In-process listener: called with every broadcast message (header
 * included) and its group.  NULL removes it. */
typedef void (*vxp_nl_tap_fn)(void *ctx, uint32_t group, const uint8_t *msg, uint32_t len);
void vxp_user_netlink_set_tap(vxp_nl_tap_fn tap, void *ctx);
/* Failure injection for the netlink calls: fail the nth call from now
 * (1 = next), 0 off. */
typedef enum vxp_nl_fail_point {
    VXP_NL_FAIL_CREATE = 0,   /* vxp_netlink_kernel_create */
    VXP_NL_FAIL_ALLOC = 1,    /* vxp_nlmsg_new */
    VXP_NL_FAIL_PUT = 2,      /* vxp_nlmsg_put */
} vxp_nl_fail_point_t;
void vxp_user_netlink_fail_nth(vxp_nl_fail_point_t point, uint32_t nth);
/* Socket buffers currently live (every skb handed out must come back). */
int64_t vxp_user_netlink_skb_live(void);

#endif /* !__KERNEL__ */

#ifdef __cplusplus
}
#endif

#endif /* VEXA_PLATFORM_H */
