/*
 * What a host program that runs the module in its own process needs beside
 * dpp_np_api.h: the request frame of the command shell on the module's
 * netlink socket (header, message id 100, the command line), the reply
 * words, and the module's allocation counter, which is back at its value
 * from before the load once the module has unloaded.
 *
 * Plain C, usable from C and C++, like dpp_np_api.h.  The module's own
 * netlink channel and command shell use these definitions too.
 */
#ifndef DPP_NP_HOST_H
#define DPP_NP_HOST_H

#if defined(__KERNEL__) && !defined(__cplusplus)
#include <linux/stddef.h>   /* kernel C has no <stddef.h>; offsetof and size_t from the kernel */
#else
#include <stddef.h>
#include <stdint.h>
#endif

#include "dpp_np_api.h"

#ifdef __cplusplus
#define DPP_NP_HOST_STATIC_ASSERT(e) static_assert(e, #e)
#else
#define DPP_NP_HOST_STATIC_ASSERT(e) _Static_assert(e, #e)
#endif

#define DPP_NETLINK_UNIT 29           /* netlink protocol number */
#define DPP_NETLINK_GROUP 1           /* replies go to this multicast group */
#define DPP_NETLINK_NLMSG_HDRLEN 16u
#define DPP_NETLINK_NLM_F_REQUEST 0x1u
/* the 32-bit word behind the header of a reply */
#define DPP_NETLINK_RESULT_OK 0u
#define DPP_NETLINK_RESULT_FAIL 1u

/* struct nlmsghdr, host byte order */
typedef struct dpp_netlink_nlmsghdr_t {
    uint32_t nlmsg_len;     /* header included */
    uint16_t nlmsg_type;
    uint16_t nlmsg_flags;
    uint32_t nlmsg_seq;
    uint32_t nlmsg_pid;
} DPP_NETLINK_NLMSGHDR_T;

DPP_NP_HOST_STATIC_ASSERT(sizeof(DPP_NETLINK_NLMSGHDR_T) == DPP_NETLINK_NLMSG_HDRLEN);
DPP_NP_HOST_STATIC_ASSERT(offsetof(DPP_NETLINK_NLMSGHDR_T, nlmsg_len) == 0);
DPP_NP_HOST_STATIC_ASSERT(offsetof(DPP_NETLINK_NLMSGHDR_T, nlmsg_type) == 4);
DPP_NP_HOST_STATIC_ASSERT(offsetof(DPP_NETLINK_NLMSGHDR_T, nlmsg_flags) == 6);
DPP_NP_HOST_STATIC_ASSERT(offsetof(DPP_NETLINK_NLMSGHDR_T, nlmsg_seq) == 8);
DPP_NP_HOST_STATIC_ASSERT(offsetof(DPP_NETLINK_NLMSGHDR_T, nlmsg_pid) == 12);

/* Command shell on the netlink channel: message id 100 carries one line. */
#define DPP_CMD_MSG_ID 100
#define DPP_CMD_LINE_SIZE 256    /* command text, terminator included */

/* netlink body of message id 100 */
typedef struct t_msg_cmd_shell {
    uint32_t msgId;                     /* 100 */
    char command[DPP_CMD_LINE_SIZE];    /* NUL-terminated, at most 255 characters */
} T_MSG_CMD_SHELL;

DPP_NP_HOST_STATIC_ASSERT(sizeof(T_MSG_CMD_SHELL) == 260);
DPP_NP_HOST_STATIC_ASSERT(offsetof(T_MSG_CMD_SHELL, msgId) == 0);
DPP_NP_HOST_STATIC_ASSERT(offsetof(T_MSG_CMD_SHELL, command) == 4);

#ifdef __cplusplus
extern "C" {
#endif

/* Module allocations not yet freed; read it while no call is running. */
extern uint32_t g_vexa_malloc_num;

#ifdef __cplusplus
}
#endif

#endif /* DPP_NP_HOST_H */
