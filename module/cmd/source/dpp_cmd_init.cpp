/*
 * Command shell on netlink message id 100.
 *
 * The line is copied out of the sender's buffer before it is parsed: the
 * parser writes terminators in place, and the sender's text need not be
 * terminated nor as long as the record says.
 */
#include "dpp_cmd_init.h"

#include "dpp_netlink.h"

namespace {

constexpr uint32_t k_cmd_text_offset = offsetof(T_MSG_CMD_SHELL, command);
constexpr uint32_t k_cmd_text_max = DPP_CMD_LINE_SIZE - 1;

} // namespace

extern "C" {

DPP_STATUS dpp_cmd_init(void)
{
    if (DPP_STATUS rc = dpp_netlink_regist_msg_proc_fun(DPP_CMD_MSG_ID, dpp_cmd_msg_proc)) {
        return VEXA_ERR_CALLEE(rc, "dpp_netlink_regist_msg_proc_fun");
    }
    return DPP_OK;
}

DPP_STATUS dpp_cmd_msg_proc(const uint8_t *p_msg, uint32_t msg_len, uint8_t **pp_rsp, uint32_t *p_rsp_len)
{
    (void)pp_rsp;
    (void)p_rsp_len;
    if (p_msg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    /* the id and at least one byte of text */
    if (DPP_STATUS rc = VEXA_CHECK_LOWER(msg_len, k_cmd_text_offset + 1)) {
        return rc;
    }

    char line[DPP_CMD_LINE_SIZE];
    uint32_t n = msg_len - k_cmd_text_offset;
    if (n > k_cmd_text_max) {
        n = k_cmd_text_max;
    }
    memcpy(line, p_msg + k_cmd_text_offset, n);
    line[n] = '\0';

    char *cmd = dpp_cmd_trim(line);
    if (cmd[0] != '\0') {
        VEXA_COMM_PRINT("---------------------------------------------------\n");
        (void)dpp_cmd_exec(cmd);
        VEXA_COMM_PRINT("---------------------------------------------------\n");
    }
    return DPP_OK;
}

} // extern "C"
