/*
 * Command shell: one text line names a row of the command table and gives
 * up to twelve numeric arguments.  Output goes to the kernel log.
 *
 * Every row is called through one prototype with all twelve argument
 * values, zero-filled past the ones the line gave, so a command never sees
 * an argument it was not given and no function is called through a
 * pointer of the wrong type.
 */
#ifndef DPP_CMD_SHELL_H
#define DPP_CMD_SHELL_H

#include "dpp_np_host.h"   /* DPP_CMD_LINE_SIZE: command text, terminator included */
#include "vexa_common.h"

#define DPP_CMD_NUM 128          /* rows of dpp_commands */
#define DPP_CMD_ARG_MAX 12       /* arguments a command can take */
#define DPP_CMD_TOKEN_MAX 15     /* tokens taken from a line */

typedef struct dpp_cmd_args_t {
    uint32_t v[DPP_CMD_ARG_MAX];
} DPP_CMD_ARGS_T;

typedef DPP_STATUS (*DPP_CMD_FUNC)(const DPP_CMD_ARGS_T *p_args);

typedef struct dpp_command_t {
    const char *name;
    const char *doc;
    DPP_CMD_FUNC func;   /* null: the command is not available in this build */
} DPP_COMMAND;

extern "C" {
extern const DPP_COMMAND dpp_commands[DPP_CMD_NUM];

[[nodiscard]] DPP_STATUS dpp_cmd_exec(char *line);
char *dpp_cmd_trim(char *line);
[[nodiscard]] DPP_STATUS dpp_cmd_strtok(char *str, char *arg_v[DPP_CMD_TOKEN_MAX], uint32_t *arg_num);
uint32_t dpp_cmd_atoi(const char *str);
[[nodiscard]] DPP_STATUS dpp_cmd_help(void);
}

#endif /* DPP_CMD_SHELL_H */
