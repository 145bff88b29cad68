/*
 * Command shell on the netlink channel: message id 100 carries one command
 * line.
 */
#ifndef DPP_CMD_INIT_H
#define DPP_CMD_INIT_H

#include "dpp_cmd_shell.h"

#define DPP_CMD_MSG_ID 100

/* netlink body of message id 100 */
typedef struct t_msg_cmd_shell {
    uint32_t msgId;                     /* 100 */
    char command[DPP_CMD_LINE_SIZE];    /* NUL-terminated, at most 255 characters */
} T_MSG_CMD_SHELL;

static_assert(sizeof(T_MSG_CMD_SHELL) == 260);
static_assert(offsetof(T_MSG_CMD_SHELL, msgId) == 0);
static_assert(offsetof(T_MSG_CMD_SHELL, command) == 4);

extern "C" {
[[nodiscard]] DPP_STATUS dpp_cmd_init(void);
/* netlink handler of id 100; answers no data */
[[nodiscard]] DPP_STATUS dpp_cmd_msg_proc(const uint8_t *p_msg, uint32_t msg_len, uint8_t **pp_rsp,
                                          uint32_t *p_rsp_len);
}

#endif /* DPP_CMD_INIT_H */
