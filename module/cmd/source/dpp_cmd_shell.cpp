/*
 * Command shell: the command table, line parsing and help.
 *
 * A line is "name arg arg ...".  The name ends at the first blank or tab;
 * the arguments are split at each of " ", "(", ")", ";" and tab, every
 * separator ending a token (so two separators in a row give an empty token,
 * which reads as 0).  Numbers are decimal, or hexadecimal after "0x"/"0X".
 */
#include "dpp_cmd_shell.h"

#include <type_traits>

#include "dpp_dtb.h"
#include "dpp_tbl_diag.h"
#include "dpp_tbl_diag_hash.h"
#include "dpp_tbl_diag_ipsec.h"
#include "dpp_tbl_diag_mac.h"
#include "dpp_tbl_diag_rss.h"
#include "dpp_tbl_diag_se.h"
#include "dpp_tbl_diag_stat.h"
#include "dpp_tbl_diag_vport.h"

namespace {

/*
 * Every row is reached through DPP_CMD_FUNC; dpp_cmd_call<F> passes F its
 * first N argument values (N = F's parameter count), narrowed to F's
 * parameter types, and maps a void result to 0.
 */
template <uint32_t... I>
struct dpp_cmd_seq {};
// Builds the index list 0..N-1 by recursion. For N = 3: make_seq<3> derives from make_seq<2,2>,
// then make_seq<1,1,2>, then make_seq<0,0,1,2>, whose type is dpp_cmd_seq<0,1,2>.
template <uint32_t N, uint32_t... I>
struct dpp_cmd_make_seq : dpp_cmd_make_seq<N - 1, N - 1, I...> {};
template <uint32_t... I>
struct dpp_cmd_make_seq<0, I...> {
    using type = dpp_cmd_seq<I...>;
};

// Reads the parameter count from the function pointer's type alone, so the table needs no separate
// argument counts.
template <typename R, typename... A>
constexpr uint32_t dpp_cmd_arity(R (*)(A...))
{
    return sizeof...(A);
}

// Expands p_args->v[I] once per index, so a command taking 3 parameters receives v[0], v[1] and
// v[2].
template <typename R, typename... A, uint32_t... I>
DPP_STATUS dpp_cmd_apply(R (*f)(A...), const DPP_CMD_ARGS_T *p_args, dpp_cmd_seq<I...>)
{
    static_assert(sizeof...(A) <= DPP_CMD_ARG_MAX, "a command takes at most twelve arguments");
    // Rejects pointer, floating and struct parameters at compile time, since every argument is
    // parsed as a uint32_t.
    static_assert((std::is_integral_v<A> && ...), "command arguments are numbers");
    (void)p_args;
    // Commands that return nothing still fit DPP_CMD_FUNC, and their call counts as DPP_OK.
    if constexpr (std::is_void_v<R>) {
        // Each value is converted to the parameter's own type. Converting to a narrower unsigned
        // type keeps the low bits, so 0x1FF passed to a uint8_t parameter arrives as 0xFF.
        f(static_cast<A>(p_args->v[I])...);
        return DPP_OK;
    } else {
        return static_cast<DPP_STATUS>(f(static_cast<A>(p_args->v[I])...));
    }
}

// Each F gives a distinct function with the exact DPP_CMD_FUNC signature. The table therefore
// stores real pointers and never casts one function type to another.
template <auto F>
DPP_STATUS dpp_cmd_call(const DPP_CMD_ARGS_T *p_args)
{
    return dpp_cmd_apply(F, p_args, typename dpp_cmd_make_seq<dpp_cmd_arity(F)>::type{});
}

// Only blank and tab count here. They end the command name in dpp_cmd_exec, and dpp_cmd_trim
// strips them from both ends of the line.
constexpr bool dpp_cmd_is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// Argument separators, so "(3;4)" splits as readily as "3 4".
constexpr bool dpp_cmd_is_sep(char c)
{
    return c == ' ' || c == '(' || c == ')' || c == ';' || c == '\t';
}

/* strsep over the argument separators */
char *dpp_cmd_strsep(char **pp_str)
{
    // Works like strsep. It ends the token at the first separator by writing a terminator there,
    // and leaves *pp_str just past it.
    char *tok = *pp_str;
    // Only the first separator is consumed, so separators in a row yield empty tokens. For
    // example, "1  2" gives "1", "" and "2".
    for (char *p = tok; *p != '\0'; p++) {
        if (dpp_cmd_is_sep(*p)) {
            *p = '\0';
            *pp_str = p + 1;
            // *pp_str now points at the rest of the line. If the separator was the last character,
            // that rest is the empty string, and the next call returns it as one more empty token.
            return tok;
        }
    }
    *pp_str = nullptr;
    // No separator remains, so this token runs to the end. A null *pp_str is what stops the loop
    // in dpp_cmd_strtok.
    return tok;
}

// Written out by hand because strcmp cannot run in a constant expression, and dpp_cmd_table_ok
// needs this comparison at compile time.
constexpr bool dpp_cmd_name_eq(const char *a, const char *b)
{
    // Steps both strings while they agree and a has not ended. If a is a prefix of b, the loop
    // stops with *a at its terminator and *b still non-zero.
    while (*a != '\0' && *a == *b) {
        a++;
        b++;
    }
    // Equal only when both strings stop at the same character. After a full match that character
    // is the terminator of both, so "help" and "helpx" differ.
    return *a == *b;
}

} // namespace

/* A row whose function exists calls it; a _NA row names a diagnostic
 * command that this build does not provide yet (lookup finds it with no
 * function and refuses it). */
#define DPP_CMD_ROW(fn, doc) DPP_COMMAND{#fn, doc, &dpp_cmd_call<&fn>}
// This row keeps its name and doc, so help lists it, but its null function makes dpp_cmd_exec
// refuse it with the null-pointer error.
#define DPP_CMD_ROW_NA(fn, doc) DPP_COMMAND{#fn, doc, nullptr}

extern "C" {

// Declared constexpr so dpp_cmd_table_ok can check it while compiling. Words on a line after the
// name are passed in the order the doc string lists them, one per parameter.
constexpr DPP_COMMAND dpp_commands[DPP_CMD_NUM] = {
    DPP_CMD_ROW(dpp_cmd_help, "none"),
    DPP_CMD_ROW(vexa_comm_set_print_level, "debug_level"),
    DPP_CMD_ROW(vexa_comm_set_print_en, "enable"),
    DPP_CMD_ROW(diag_dpp_sdt_tbl_prt, "sdt_no"),
    DPP_CMD_ROW(diag_dpp_se_smmu0_wr64, "slot vport base_addr index data0 data1"),
    DPP_CMD_ROW(diag_dpp_se_smmu0_rd64, "slot vport base_addr index"),
    DPP_CMD_ROW(diag_dpp_se_smmu0_wr128, "slot vport base_addr index data0 data1 data2 data3"),
    DPP_CMD_ROW(diag_dpp_se_smmu0_rd128, "slot vport base_addr index"),
    DPP_CMD_ROW(diag_dpp_vport_mac_add, "slot vport mac0...5"),
    DPP_CMD_ROW(diag_dpp_vport_mac_del, "slot vport mac0...5"),
    DPP_CMD_ROW(diag_dpp_vport_mac_flush_online, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_mac_flush_offline, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_mac_search, "slot vport mac0...5"),
    DPP_CMD_ROW(diag_dpp_vport_mac_prt, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_mc_mac_add, "slot vport mac0...5"),
    DPP_CMD_ROW(diag_dpp_vport_mc_mac_del, "slot vport mac0...5"),
    DPP_CMD_ROW(diag_dpp_vport_mc_mac_flush_online, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_mc_mac_flush_offline, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_mc_mac_prt, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_table_set, "slot vport attr value"),
    DPP_CMD_ROW(diag_dpp_vport_table_init, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_table_delete, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_table_prt, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_egress_meter_en_set, "slot vport enable"),
    DPP_CMD_ROW(diag_dpp_vport_egress_meter_en_prt, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_ingress_meter_en_set, "slot vport enable"),
    DPP_CMD_ROW(diag_dpp_vport_ingress_meter_en_prt, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_egress_meter_mode_set, "slot vport mode"),
    DPP_CMD_ROW(diag_dpp_vport_egress_meter_mode_prt, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_ingress_meter_mode_set, "slot vport mode"),
    DPP_CMD_ROW(diag_dpp_vport_ingress_meter_mode_prt, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_rx_flow_hash_set, "slot vport hash_mode"),
    DPP_CMD_ROW(diag_dpp_vport_rx_flow_hash_prt, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_hash_index_prt, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_hash_funcs_set, "slot vport funcs"),
    DPP_CMD_ROW(diag_dpp_vport_rss_en_set, "slot vport enable"),
    DPP_CMD_ROW(diag_dpp_vport_virtio_en_set, "slot vport enable"),
    DPP_CMD_ROW(diag_dpp_vport_virtio_version_set, "slot vport version"),
    DPP_CMD_ROW(diag_dpp_vport_promisc_en_set, "slot vport enable"),
    DPP_CMD_ROW(diag_dpp_vport_business_vlan_offload_en_set, "slot vport enable"),
    DPP_CMD_ROW(diag_dpp_vport_vlan_offload_en_set, "slot vport enable"),
    DPP_CMD_ROW(diag_dpp_uplink_phy_port_table_set, "slot vport uplink_phy_port_id attr value"),
    DPP_CMD_ROW(diag_dpp_uplink_phy_port_table_prt, "slot vport uplink_phy_port_id"),
    DPP_CMD_ROW(diag_dpp_uplink_phy_bond_vport, "slot vport port_id"),
    DPP_CMD_ROW(diag_dpp_uplink_phy_hardware_bond_set, "slot vport port_id enable"),
    DPP_CMD_ROW(diag_dpp_uplink_phy_lacp_pf_vqm_vfid_set, "slot vport port_id vqm_vfid"),
    DPP_CMD_ROW(diag_dpp_uplink_phy_lacp_pf_memport_qid_set, "slot vport port_id qid"),
    DPP_CMD_ROW(diag_dpp_ptp_port_vfid_set, "slot vport ptp_port_vfid"),
    DPP_CMD_ROW(diag_dpp_ptp_tc_enable_set, "slot vport ptp_tc_enable"),
    DPP_CMD_ROW(diag_dpp_tm_flowid_pport_table_set, "slot vport port_id flow_id"),
    DPP_CMD_ROW(diag_dpp_tm_flowid_pport_table_del, "slot vport port_id"),
    DPP_CMD_ROW(diag_dpp_tm_pport_trust_mode_table_set, "slot vport port_id mode"),
    DPP_CMD_ROW(diag_dpp_tm_pport_trust_mode_table_del, "slot vport port_id"),
    DPP_CMD_ROW(diag_dpp_tm_pport_mcode_switch_set, "slot vport port_id mode"),
    DPP_CMD_ROW(diag_dpp_tm_pport_mcode_switch_del, "slot vport port_id"),
    DPP_CMD_ROW(diag_dpp_vport_bc_table_set, "slot vport enable"),
    DPP_CMD_ROW(diag_dpp_vport_bc_table_prt, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_uc_promisc_table_set, "slot vport enable"),
    DPP_CMD_ROW(diag_dpp_vport_uc_promisc_table_prt, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_mc_promisc_table_set, "slot vport enable"),
    DPP_CMD_ROW(diag_dpp_vport_mc_promisc_table_prt, "slot vport"),
    DPP_CMD_ROW(dpp_dtb_prt_disable, "none"),
    DPP_CMD_ROW(dpp_dtb_prt_enable, "none"),
    DPP_CMD_ROW(dpp_dtb_debug_fun_enable, "none"),
    DPP_CMD_ROW(dpp_dtb_debug_fun_disable, "none"),
    DPP_CMD_ROW(dpp_dtb_soft_perf_test_set, "value"),
    DPP_CMD_ROW(dpp_dtb_hardware_perf_test_set, "value"),
    DPP_CMD_ROW(dpp_dtb_down_table_overtime_set, "times_s"),
    DPP_CMD_ROW(dpp_dtb_dump_table_overtime_set, "times_s"),
    DPP_CMD_ROW(diag_dpp_rdma_trans_item_add, "rdma"),
    DPP_CMD_ROW(diag_dpp_rdma_trans_item_del, "rdma"),
    DPP_CMD_ROW(diag_dpp_pcie_channel_prt, "none"),
    DPP_CMD_ROW(diag_dpp_se_hash_stat_prt, "slot fun_id"),
    DPP_CMD_ROW(diag_dpp_se_hash_stat_clr, "slot fun_id"),
    DPP_CMD_ROW(diag_dpp_hash_item_prt, "slot sdt"),
    DPP_CMD_ROW(diag_dpp_vqm_vfid_vlan_init, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vqm_vfid_vlan_delete, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vqm_vfid_vlan_set, "slot vport attr value"),
    DPP_CMD_ROW(diag_dpp_vqm_vfid_vlan_prt, "slot vport"),
    DPP_CMD_ROW(diag_dpp_rxfh_set, "slot vport qid0...3 qnum"),
    DPP_CMD_ROW(diag_dpp_rxfh_del, "slot vport"),
    DPP_CMD_ROW(diag_dpp_rxfh_prt, "slot vport"),
    DPP_CMD_ROW(diag_dpp_thash_key_set, "slot vport rsk_031_000~rsk_319_288"),
    DPP_CMD_ROW(diag_dpp_thash_key_prt, "slot vport"),
    DPP_CMD_ROW(diag_dpp_vport_register_info_prt, "none"),
    DPP_CMD_ROW(diag_dpp_stat_mc_packet_rx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_bc_packet_rx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_1588_packet_rx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_1588_packet_tx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_1588_packet_drop_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_1588_enc_packet_rx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_1588_enc_packet_tx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_spoof_packet_drop_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_mcode_packet_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_port_RDMA_packet_msg_tx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_port_RDMA_packet_msg_rx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_plcr_packet_drop_tx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_plcr_packet_drop_rx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_MTU_packet_msg_tx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_MTU_packet_msg_rx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_port_uc_packet_rx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_port_uc_packet_tx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_port_mc_packet_rx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_port_mc_packet_tx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_port_bc_packet_rx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_stat_port_bc_packet_tx_cnt_prt, "slot vport index mode"),
    DPP_CMD_ROW(diag_dpp_lag_group_create, "slot vport lag_id"),
    DPP_CMD_ROW(diag_dpp_lag_group_delete, "slot vport lag_id"),
    DPP_CMD_ROW(diag_dpp_lag_mode_set, "slot vport lag_id mode"),
    DPP_CMD_ROW(diag_dpp_lag_group_hash_factor_set, "slot vport lag_id factor"),
    DPP_CMD_ROW(diag_dpp_lag_group_member_add, "slot vport lag_id uplink_phy_port_id"),
    DPP_CMD_ROW(diag_dpp_lag_group_member_del, "slot vport lag_id uplink_phy_port_id"),
    DPP_CMD_ROW(diag_dpp_lag_table_prt, "slot vport lag_id"),
    DPP_CMD_ROW(diag_dpp_tm_pport_dscp_map_table_set, "slot vport port dscp_id up_id"),
    DPP_CMD_ROW(diag_dpp_tm_pport_dscp_map_table_del, "slot vport port dscp_id"),
    DPP_CMD_ROW(diag_dpp_tm_pport_dscp_map_table_prt, "slot vport port dscp_id"),
    DPP_CMD_ROW(diag_dpp_tm_pport_up_map_table_set, "slot vport port up_id tc_id"),
    DPP_CMD_ROW(diag_dpp_tm_pport_up_map_table_del, "slot vport port up_id"),
    DPP_CMD_ROW(diag_dpp_tm_pport_up_map_table_prt, "slot vport port up_id"),
    DPP_CMD_ROW(diag_dpp_vport_vhca_id_add, "slot vport vhca_id"),
    DPP_CMD_ROW(diag_dpp_vport_vhca_id_del, "slot vport vhca_id"),
    DPP_CMD_ROW(diag_dpp_vport_vhca_id_table_prt, "slot vport vhca_id"),
    DPP_CMD_ROW(diag_dpp_vlan_filter_init, "slot vport"),
    DPP_CMD_ROW(diag_dpp_add_vlan_filter, "slot vport vlan_id"),
    DPP_CMD_ROW(diag_dpp_del_vlan_filter, "slot vport vlan_id"),
    DPP_CMD_ROW(diag_dpp_vlan_filter_table_prt, "slot vport vlan_group_id"),
    DPP_CMD_ROW(diag_dpp_glb_cfg_set, "slot vport glb_cfg_data_0 glb_cfg_data_1 glb_cfg_data_2 glb_cfg_data_3"),
    DPP_CMD_ROW(diag_dpp_glb_cfg_prt, "slot vport"),
};

} // extern "C"

namespace {

// If fewer rows than DPP_CMD_NUM were written, the remaining rows are zero-filled with a null
// name, so this check also forces every row to be written out.
constexpr bool dpp_cmd_table_ok()
{
    for (uint32_t i = 0; i < DPP_CMD_NUM; i++) {
        if (dpp_commands[i].name == nullptr || dpp_commands[i].doc == nullptr) {
            return false;
        }
        // Compares each name with all the earlier ones, so a duplicate fails the build. Without
        // this, dpp_cmd_find would only ever reach the first of two rows with the same name.
        for (uint32_t j = 0; j < i; j++) {
            if (dpp_cmd_name_eq(dpp_commands[i].name, dpp_commands[j].name)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(dpp_cmd_table_ok(), "every row is filled and names are unique");

// A linear scan with an exact, case-sensitive match on the whole name. strcmp is safe here because
// the static_assert guarantees every name is non-null.
const DPP_COMMAND *dpp_cmd_find(const char *name)
{
    for (const DPP_COMMAND &c : dpp_commands) {
        if (strcmp(c.name, name) == 0) {
            return &c;
        }
    }
    return nullptr;
}

} // namespace

extern "C" {

// Returns a pointer into the same buffer. Leading blanks are skipped and a terminator is written
// after the last non-blank, so "  help \t" becomes "help". An all-blank line yields the empty
// string.
char *dpp_cmd_trim(char *line)
{
    if (line == nullptr) {
        return nullptr;
    }
    while (dpp_cmd_is_blank(*line)) {
        line++;
    }
    // Guards strlen(line) - 1 against an empty string, where end would otherwise point before the
    // buffer.
    if (*line != '\0') {
        char *end = line + strlen(line) - 1;
        // Stops at line itself, which is known to be non-blank, so at least one character always
        // survives.
        while (end > line && dpp_cmd_is_blank(*end)) {
            end--;
        }
        end[1] = '\0';
    }
    return line;
}

// Stops at the first character that is not a digit of the chosen base and never reports an error.
// So "12abc" gives 12, and "", "abc" and "0x" each give 0.
uint32_t dpp_cmd_atoi(const char *str)
{
    if (str == nullptr) {
        return 0;
    }
    uint32_t val = 0;
    // Only a lowercase or uppercase x after a leading 0 selects hexadecimal. "012" is read as
    // decimal 12, not as octal.
    if (str[0] == '0' && (str[1] == 'x' || str[1] == 'X')) {
        for (const char *p = str + 2;; p++) {
            uint32_t d = 0;
            if (*p >= '0' && *p <= '9') {
                d = static_cast<uint32_t>(*p - '0');
            } else if (*p >= 'a' && *p <= 'f') {
                d = static_cast<uint32_t>(*p - 'a' + 10);
            } else if (*p >= 'A' && *p <= 'F') {
                d = static_cast<uint32_t>(*p - 'A' + 10);
            } else {
                break;
            }
            // For "0x1F": 0*16+1 = 1, then 1*16+15 = 31. Unsigned arithmetic wraps, so more than
            // eight hexadecimal digits keep only the last eight.
            val = val * 16u + d;
        }
        return val;
    }
    for (const char *p = str; *p >= '0' && *p <= '9'; p++) {
        // Wraps modulo 2^32 as well. For example, "4294967296" reads as 0.
        val = val * 10u + static_cast<uint32_t>(*p - '0');
    }
    return val;
}

// Fills arg_v with pointers into str and cuts str in place, so str must stay alive and unchanged
// while the tokens are used.
DPP_STATUS dpp_cmd_strtok(char *str, char *arg_v[DPP_CMD_TOKEN_MAX], uint32_t *arg_num)
{
    if (str == nullptr || arg_v == nullptr || arg_num == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Clears every slot, so entries at or beyond *arg_num read as null.
    for (uint32_t i = 0; i < DPP_CMD_TOKEN_MAX; i++) {
        arg_v[i] = nullptr;
    }
    uint32_t n = 0;
    char *cur = str;
    // An empty str still yields one empty token, so *arg_num is at least 1. Text beyond the
    // fifteenth token is left unsplit and ignored.
    while (cur != nullptr && n < DPP_CMD_TOKEN_MAX) {
        arg_v[n++] = dpp_cmd_strsep(&cur);
    }
    *arg_num = n;
    return DPP_OK;
}

// Cuts line in place, first after the name and then at each separator. The buffer must therefore
// be writable and is not reusable afterwards.
DPP_STATUS dpp_cmd_exec(char *line)
{
    if (line == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (line[0] == '\0') {
        VEXA_COMM_TRACE_ERROR("%s: len is 0.\n", __func__);
        return DPP_OK;
    }

    char *rest = line;
    // The name ends at the first blank or tab only, so "help(" is looked up as the whole word
    // "help(" and is not found.
    while (*rest != '\0' && !dpp_cmd_is_blank(*rest)) {
        rest++;
    }
    if (*rest != '\0') {
        *rest++ = '\0';
    }
    // An unknown name and a row without a function both end here with the same null-pointer error,
    // before any argument is parsed.
    const DPP_COMMAND *cmd = dpp_cmd_find(line);
    if (cmd == nullptr || cmd->func == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }

    // Skips extra blanks after the name. Without this, "name   1" would tokenize as "", "" and "1"
    // and shift the value 1 into the third argument.
    while (dpp_cmd_is_blank(*rest)) {
        rest++;
    }
    char *arg_v[DPP_CMD_TOKEN_MAX];
    uint32_t arg_num = 0;
    if (DPP_STATUS rc = dpp_cmd_strtok(rest, arg_v, &arg_num)) {
        return VEXA_ERR_CALLEE(rc, "dpp_cmd_strtok");
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(arg_num, 0, DPP_CMD_TOKEN_MAX)) {
        return rc;
    }
    // Up to fifteen tokens are counted but only twelve can be passed. A line with thirteen or more
    // tokens is logged and dropped, and still returns DPP_OK.
    if (arg_num > DPP_CMD_ARG_MAX) {
        VEXA_COMM_TRACE_ERROR("%s: err [arg_num:%d] oversize.\n", __func__, arg_num);
        return DPP_OK;
    }

    // Zero-fills all twelve slots, so arguments the line did not give read as 0. For example,
    // "name (3;4)" tokenizes as "", "3", "4", "" and passes 0, 3, 4, 0.
    DPP_CMD_ARGS_T args{};
    for (uint32_t i = 0; i < arg_num; i++) {
        args.v[i] = dpp_cmd_atoi(arg_v[i]);
    }
    /* the command logs its own failures; its status goes no further */
    (void)cmd->func(&args);
    return DPP_OK;
}

// Lists every row, including rows without a function. Names are left-aligned in 40 columns,
// followed by the argument names from the doc string.
DPP_STATUS dpp_cmd_help(void)
{
    for (const DPP_COMMAND &c : dpp_commands) {
        VEXA_COMM_PRINT("%-40s | %s\n", c.name, c.doc);
    }
    return DPP_OK;
}

} // extern "C"
