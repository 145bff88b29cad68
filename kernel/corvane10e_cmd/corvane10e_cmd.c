// SPDX-License-Identifier: GPL-2.0
/*
 * Stand-in for the adapter's corvane10e_cmd module, for machines (and test
 * guests) without the adapter: it exports the BAR message channel that
 * corvane10e_np.ko imports, so the library loads as it does beside the real
 * module, and refuses every message because no firmware is behind it.
 */
#include <linux/atomic.h>
#include <linux/bug.h>
#include <linux/errno.h>
#include <linux/module.h>
#include <linux/moduleparam.h>
#include <linux/printk.h>

#include "vexa_platform.h"

static atomic_t crvx_refused = ATOMIC_INIT(0);

/* The guest test sets this to make sure that a kernel warning fails it. */
static bool warn_on_load;
module_param(warn_on_load, bool, 0444);
MODULE_PARM_DESC(warn_on_load, "log a kernel warning at load (test of the test)");

int crvx_bar_chan_sync_msg_send(struct crvx_pci_bar_msg *in, struct crvx_msg_recviver_mem *result)
{
	if (atomic_inc_return(&crvx_refused) == 1)
		pr_info("corvane10e_cmd: stand-in without firmware, messages are refused\n");
	return (in && result) ? -ENODEV : -EINVAL;
}
EXPORT_SYMBOL(crvx_bar_chan_sync_msg_send);

static int __init crvx_cmd_init(void)
{
	WARN(warn_on_load, "corvane10e_cmd: warning requested at load\n");
	pr_info("corvane10e_cmd: stand-in loaded\n");
	return 0;
}

static void __exit crvx_cmd_exit(void)
{
	pr_info("corvane10e_cmd: stand-in unloaded (%d messages refused)\n", atomic_read(&crvx_refused));
}

module_init(crvx_cmd_init);
module_exit(crvx_cmd_exit);

MODULE_LICENSE("GPL");
MODULE_DESCRIPTION("corvane10e_cmd stand-in: BAR message channel that refuses every message");
