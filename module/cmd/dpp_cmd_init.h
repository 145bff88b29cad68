/*
 * Command shell on the netlink channel: message id 100 carries one command
 * line.
 */
#ifndef DPP_CMD_INIT_H
#define DPP_CMD_INIT_H

#include "dpp_cmd_shell.h"
#include "dpp_np_host.h"   /* message id 100 and its body, T_MSG_CMD_SHELL */

extern "C" {
[[nodiscard]] DPP_STATUS dpp_cmd_init(void);
/* netlink handler of id 100; answers no data */
[[nodiscard]] DPP_STATUS dpp_cmd_msg_proc(const uint8_t *p_msg, uint32_t msg_len, uint8_t **pp_rsp,
                                          uint32_t *p_rsp_len);
}

#endif /* DPP_CMD_INIT_H */
