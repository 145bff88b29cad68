/*
 * Netlink channel: the kernel socket through which the user tool sends
 * requests, the table of handlers indexed by message id, and the reply
 * (one per well-formed request) multicast on group 1.
 */
#ifndef DPP_NETLINK_H
#define DPP_NETLINK_H

#include "dpp_np_host.h"   /* unit, group, header and reply words */
#include "vexa_common.h"

#define DPP_NETLINK_MSG_ID_NUM 2048   /* message ids 0..2047 */
#define DPP_NETLINK_MSG_ID_LEN 4u
#define DPP_NETLINK_NLM_F_ACK 0x4u

/*
 * A handler gets the payload from the message id on (msg_len bytes, at
 * least the 4-byte id), and may answer with data: it allocates *pp_rsp
 * with ic_comm_malloc_memory and sets *p_rsp_len; the dispatcher frees it.
 * The payload is the sender's and is read only.
 */
typedef DPP_STATUS (*DPP_NETLINK_PROC_PTR)(const uint8_t *p_msg, uint32_t msg_len, uint8_t **pp_rsp,
                                           uint32_t *p_rsp_len);

extern "C" {
extern vxp_nl_sock_t *dpp_netlink_sk;
extern DPP_NETLINK_PROC_PTR dpp_netlink_proc_ptr[DPP_NETLINK_MSG_ID_NUM];

[[nodiscard]] DPP_STATUS dpp_netlink_init(void);
void dpp_netlink_exit(void);
[[nodiscard]] DPP_STATUS dpp_netlink_regist_msg_proc_fun(uint32_t id, DPP_NETLINK_PROC_PTR ptr);
void dpp_netlink_recv_msg(vxp_skb_t *skb);
/* nlh must be followed by nlmsg_len - 16 readable bytes (at least the id) */
[[nodiscard]] DPP_STATUS dpp_netlink_dispach_msg(const DPP_NETLINK_NLMSGHDR_T *nlh);
void dpp_netlink_send_ack_msg(const void *data, uint32_t len);
}

#endif /* DPP_NETLINK_H */
