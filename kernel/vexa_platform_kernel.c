// SPDX-License-Identifier: GPL-2.0
/*
 * Kernel implementation of the platform seam (platform/vexa_platform.h)
 * for corvane10e_np.ko, and the module's entry points.
 *
 * This is the only file of the module that includes kernel headers: the
 * library itself (module/) is freestanding C++ that reaches the kernel
 * through the vxp_* calls below, each a thin mapping onto the interface it
 * is named after.  Every entry point of the library runs in process
 * context and may sleep.
 */
#include <linux/bug.h>
#include <linux/capability.h>
#include <linux/delay.h>
#include <linux/dma-mapping.h>
#include <linux/io.h>
#include <linux/kernel.h>
#include <linux/module.h>
#include <linux/mm.h>
#include <linux/mutex.h>
#include <linux/netlink.h>
#include <linux/pci.h>
#include <linux/printk.h>
#include <linux/skbuff.h>
#include <linux/slab.h>
#include <net/net_namespace.h>
#include <net/netlink.h>
#include <net/sock.h>

#include "vexa_platform.h"
#include "dpp_np_api.h"

static inline struct pci_dev *vxp_pdev(vxp_pci_dev_t *dev)
{
	return (struct pci_dev *)dev;
}

/* ---- memory ------------------------------------------------------------ */

/*
 * Nothing the library allocates here is handed to a device (DMA memory
 * comes from vxp_dma_alloc_coherent), and some of its tables are larger
 * than kmalloc can hand out in one piece: kvmalloc tries kmalloc first and
 * falls back to vmalloc.  A zero-byte request gets a real byte, as in user
 * space, rather than ZERO_SIZE_PTR.
 */
void *vxp_kmalloc(size_t size)
{
	return kvmalloc(size ? size : 1, GFP_KERNEL);
}

void vxp_kfree(const void *ptr)
{
	kvfree(ptr);
}

/* ---- mutex --------------------------------------------------------------- */

static struct lock_class_key vxp_mutex_key;

static inline struct mutex *vxp_kmutex(vxp_mutex_t *m)
{
	BUILD_BUG_ON(sizeof(struct mutex) > sizeof(vxp_mutex_t));
	BUILD_BUG_ON(__alignof__(struct mutex) > __alignof__(vxp_mutex_t));
	return (struct mutex *)m->opaque;
}

void vxp_mutex_init(vxp_mutex_t *m, const char *lock_name)
{
	__mutex_init(vxp_kmutex(m), lock_name ? lock_name : "vxp_mutex", &vxp_mutex_key);
}

void vxp_mutex_lock(vxp_mutex_t *m)
{
	mutex_lock(vxp_kmutex(m));
}

void vxp_mutex_unlock(vxp_mutex_t *m)
{
	mutex_unlock(vxp_kmutex(m));
}

void vxp_mutex_destroy(vxp_mutex_t *m)
{
	mutex_destroy(vxp_kmutex(m));
}

/* ---- delays ---------------------------------------------------------------- */

/* udelay() is only exact up to a few milliseconds per call (its scaled
 * argument overflows past about one second): longer waits go in steps. */
void vxp_udelay(uint32_t usecs)
{
	while (usecs > 1000) {
		udelay(1000);
		usecs -= 1000;
	}
	udelay(usecs);
}

void vxp_mdelay(uint32_t msecs)
{
	while (msecs--)
		udelay(1000);
}

void vxp_msleep(uint32_t msecs)
{
	msleep(msecs);
}

void vxp_usleep_range(uint32_t min_us, uint32_t max_us)
{
	usleep_range(min_us, max_us < min_us ? min_us : max_us);
}

/* ---- kernel log -------------------------------------------------------------- */

void vxp_printk(int level, const char *text)
{
	if (level < 0 || level > 7)
		level = VXP_LOGLEVEL_INFO;
	/* KERN_SOH, the level digit, then the text as it stands */
	printk("\001%c%s", '0' + level, text ? text : "");
}

/* ---- PCI --------------------------------------------------------------------- */

int vxp_pci_read_config_byte(vxp_pci_dev_t *dev, int where, uint8_t *val)
{
	if (!dev || !val)
		return -EINVAL;
	return pcibios_err_to_errno(pci_read_config_byte(vxp_pdev(dev), where, val));
}

int vxp_pci_read_config_word(vxp_pci_dev_t *dev, int where, uint16_t *val)
{
	if (!dev || !val)
		return -EINVAL;
	return pcibios_err_to_errno(pci_read_config_word(vxp_pdev(dev), where, val));
}

int vxp_pci_read_config_dword(vxp_pci_dev_t *dev, int where, uint32_t *val)
{
	if (!dev || !val)
		return -EINVAL;
	return pcibios_err_to_errno(pci_read_config_dword(vxp_pdev(dev), where, val));
}

int vxp_pci_find_capability(vxp_pci_dev_t *dev, int cap)
{
	return dev ? pci_find_capability(vxp_pdev(dev), cap) : 0;
}

int vxp_pci_find_next_capability(vxp_pci_dev_t *dev, int pos, int cap)
{
	/* capability pointers live in the first 256 bytes of config space */
	if (!dev || pos < 0 || pos > 0xff)
		return 0;
	return pci_find_next_capability(vxp_pdev(dev), (u8)pos, cap);
}

uint64_t vxp_pci_resource_start(vxp_pci_dev_t *dev, int bar)
{
	if (!dev || bar < 0 || bar >= PCI_STD_NUM_BARS)
		return 0;
	return pci_resource_start(vxp_pdev(dev), bar);
}

uint64_t vxp_pci_resource_end(vxp_pci_dev_t *dev, int bar)
{
	if (!dev || bar < 0 || bar >= PCI_STD_NUM_BARS)
		return 0;
	return pci_resource_end(vxp_pdev(dev), bar);
}

const char *vxp_pci_name(vxp_pci_dev_t *dev)
{
	return dev ? pci_name(vxp_pdev(dev)) : "(no device)";
}

void vxp_dev_err(vxp_pci_dev_t *dev, const char *text)
{
	if (!dev) {
		pr_err("%s", text ? text : "");
		return;
	}
	dev_err(&vxp_pdev(dev)->dev, "%s", text ? text : "");
}

/* ---- MMIO -------------------------------------------------------------------- */

/* The BAR is mapped uncached, as pci_iomap() maps a memory BAR. */
void *vxp_ioremap(uint64_t phys_addr, uint64_t size)
{
	if (size == 0)
		return NULL;
	return (void __force *)ioremap(phys_addr, size);
}

void vxp_iounmap(void *addr)
{
	if (addr)
		iounmap((void __iomem __force *)addr);
}

uint32_t vxp_readl(const volatile void *addr)
{
	return readl((const volatile void __iomem __force *)addr);
}

void vxp_writel(uint32_t value, volatile void *addr)
{
	writel(value, (volatile void __iomem __force *)addr);
}

/* ---- coherent DMA -------------------------------------------------------------- */

void *vxp_dma_alloc_coherent(vxp_pci_dev_t *dev, size_t size, uint64_t *dma_handle)
{
	dma_addr_t handle = 0;
	void *cpu;

	if (!dev || !dma_handle || size == 0)
		return NULL;
	cpu = dma_alloc_coherent(&vxp_pdev(dev)->dev, size, &handle, GFP_KERNEL);
	*dma_handle = cpu ? (uint64_t)handle : 0;
	return cpu;
}

void vxp_dma_free_coherent(vxp_pci_dev_t *dev, size_t size, void *cpu_addr, uint64_t dma_handle)
{
	if (!dev || !cpu_addr)
		return;
	dma_free_coherent(&vxp_pdev(dev)->dev, size, cpu_addr, (dma_addr_t)dma_handle);
}

/* ---- netlink ------------------------------------------------------------------- */

/*
 * The library's input callback per unit.  The kernel calls the trampoline
 * with the kernel socket as skb->sk, whose protocol is the unit.  While a
 * user socket of the unit is open the kernel holds a reference on this
 * module, so no input can be running when the module goes away.
 */
static vxp_nl_input_fn vxp_nl_inputs[MAX_LINKS];

static void vxp_nl_input(struct sk_buff *skb)
{
	int unit = skb->sk ? skb->sk->sk_protocol : -1;
	vxp_nl_input_fn input;

	if (unit < 0 || unit >= MAX_LINKS)
		return;
	input = READ_ONCE(vxp_nl_inputs[unit]);
	if (input)
		input((vxp_skb_t *)skb);
}

vxp_nl_sock_t *vxp_netlink_kernel_create(int unit, vxp_nl_input_fn input)
{
	struct netlink_kernel_cfg cfg = {
		.input = vxp_nl_input,
	};
	struct sock *sk;

	if (unit < 0 || unit >= MAX_LINKS || !input)
		return NULL;
	if (cmpxchg(&vxp_nl_inputs[unit], NULL, input) != NULL)
		return NULL;    /* one kernel socket per unit */
	sk = netlink_kernel_create(&init_net, unit, &cfg);
	if (!sk) {
		WRITE_ONCE(vxp_nl_inputs[unit], NULL);
		return NULL;
	}
	return (vxp_nl_sock_t *)sk;
}

void vxp_netlink_kernel_release(vxp_nl_sock_t *sk)
{
	struct sock *ksk = (struct sock *)sk;
	int unit;

	if (!ksk)
		return;
	unit = ksk->sk_protocol;
	netlink_kernel_release(ksk);
	if (unit >= 0 && unit < MAX_LINKS)
		WRITE_ONCE(vxp_nl_inputs[unit], NULL);
}

const uint8_t *vxp_skb_data(const vxp_skb_t *skb)
{
	return ((const struct sk_buff *)skb)->data;
}

uint32_t vxp_skb_len(const vxp_skb_t *skb)
{
	return ((const struct sk_buff *)skb)->len;
}

vxp_skb_t *vxp_skb_get(vxp_skb_t *skb)
{
	return skb ? (vxp_skb_t *)skb_get((struct sk_buff *)skb) : NULL;
}

void vxp_kfree_skb(vxp_skb_t *skb)
{
	kfree_skb((struct sk_buff *)skb);
}

int vxp_netlink_capable_net_admin(const vxp_skb_t *skb)
{
	return skb && netlink_capable((const struct sk_buff *)skb, CAP_NET_ADMIN);
}

/* Replies are small; the bound keeps nlmsg_new's int arithmetic sane and
 * matches the largest datagram the user-space transport carries. */
#define VXP_NL_PAYLOAD_MAX (65536u - NLMSG_HDRLEN)

vxp_skb_t *vxp_nlmsg_new(uint32_t payload_len)
{
	if (payload_len > VXP_NL_PAYLOAD_MAX)
		return NULL;
	return (vxp_skb_t *)nlmsg_new(payload_len, GFP_KERNEL);
}

void *vxp_nlmsg_put(vxp_skb_t *skb, uint32_t portid, uint32_t seq, uint16_t type, uint32_t payload_len,
		    uint16_t flags)
{
	struct nlmsghdr *nlh;

	if (!skb || payload_len > VXP_NL_PAYLOAD_MAX)
		return NULL;
	nlh = nlmsg_put((struct sk_buff *)skb, portid, seq, type, (int)payload_len, flags);
	return nlh ? nlmsg_data(nlh) : NULL;
}

void vxp_netlink_skb_set_dst(vxp_skb_t *skb, uint32_t portid, uint32_t dst_group)
{
	if (!skb)
		return;
	NETLINK_CB((struct sk_buff *)skb).portid = portid;
	NETLINK_CB((struct sk_buff *)skb).dst_group = dst_group;
}

int vxp_netlink_broadcast(vxp_nl_sock_t *sk, vxp_skb_t *skb, uint32_t portid, uint32_t group)
{
	if (!skb)
		return -EINVAL;
	if (!sk) {
		kfree_skb((struct sk_buff *)skb);
		return -EINVAL;
	}
	return netlink_broadcast((struct sock *)sk, (struct sk_buff *)skb, portid, group, GFP_ATOMIC);
}

/* crvx_bar_chan_sync_msg_send comes from the sibling module corvane10e_cmd,
 * which therefore has to be loaded first (modinfo lists it under depends). */

/* ---- the exported API and the module entry points ------------------------------ */

/* EXPORT_SYMBOL for every function declared in module/include/ but the
 * entry points below (generated by kernel/Makefile). */
#include "np_exports.h"

static int __init corvane10e_np_module_init(void)
{
	int rc = dpp_np_init();

	/* the loader takes a positive value for success */
	return rc > 0 ? -EIO : rc;
}

static void __exit corvane10e_np_module_exit(void)
{
	dpp_np_exit();
}

module_init(corvane10e_np_module_init);
module_exit(corvane10e_np_module_exit);

MODULE_LICENSE("GPL");
MODULE_DESCRIPTION("corvane10e network processor (NP) library: table, QoS and command-shell API for the adapter driver");
MODULE_VERSION(NP_MODULE_VERSION);
