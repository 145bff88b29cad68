// The SDT print of the command shell: the packed descriptor words as the
// descriptor format lays them out (worked out here bit by bit), then the
// fields of its type, line by line, called directly and as a shell line.
#include "direct_test_util.h"

#include "dpp_cmd_shell.h"
#include "dpp_tbl_diag.h"

namespace {

using namespace direct_test;

std::string line(const char *name, uint32_t value)
{
    char buf[96];
    std::snprintf(buf, sizeof(buf), "%-30s : 0x%08x\n", name, value);
    return buf;
}

// v placed at bits msb..msb-len+1 of a 32-bit word
constexpr uint32_t at(uint32_t v, uint32_t msb, uint32_t len)
{
    return (v & ((len == 32 ? 0 : 1u << len) - 1u)) << (msb + 1 - len);
}

class DirectDiag : public Direct {
protected:
    void write(uint32_t sdt_no, uint32_t type, const void *rec)
    {
        ASSERT_EQ(dpp_sdt_tbl_write(&dev(), sdt_no, type, rec, DPP_SDT_OPER_ADD), DPP_OK);
    }
};

TEST_F(DirectDiag, SdtPrintByTableType)
{
    DPP_SDTTBL_ERAM_T eram = {DPP_SDT_TBLT_eRAM, 2, 0x1234, 0x2345, 1};
    DPP_SDTTBL_HASH_T hash = {DPP_SDT_TBLT_HASH, 2, 3, 0x15, 0x1B, 1, 0, 0x7FFFF, 2, 0};
    DPP_SDTTBL_ETCAM_T etcam = {DPP_SDT_TBLT_eTCAM, 1, 2, 9, 1, 1, 0x38B01, 3, 0x800, 1};
    DPP_SDTTBL_PORTTBL_T port = {DPP_SDT_TBLT_PORTTBL, 1};
    DPP_SDTTBL_DDR3_T ddr = {DPP_SDT_TBLT_DDR3, 0x10, 0, 1, 7, 0, 0};
    DPP_SDTTBL_LPM_T lpm = {DPP_SDT_TBLT_LPM, 1, 2, 0x100, 0};
    write(5, DPP_SDT_TBLT_eRAM, &eram);
    write(64, DPP_SDT_TBLT_HASH, &hash);
    write(130, DPP_SDT_TBLT_eTCAM, &etcam);
    write(200, DPP_SDT_TBLT_PORTTBL, &port);
    write(7, DPP_SDT_TBLT_DDR3, &ddr);
    write(8, DPP_SDT_TBLT_LPM, &lpm);

    struct Case {
        const char *desc;
        uint32_t sdt_no;
        DPP_STATUS rc;
        std::vector<std::string> lines;
    };
    const uint32_t eram_h = at(1, 31, 3) | at(2, 28, 3) | at(0x1234, 25, 19);
    const uint32_t eram_l = at(0x2345, 22, 22) | 1;
    const uint32_t hash_h = at(3, 31, 3) | at(2, 28, 2) | at(3, 26, 2) | at(0x15, 24, 6) | at(0x1B, 18, 5) |
                            at(1, 13, 1) | at(0x7FFFF >> 7, 11, 12);
    const uint32_t hash_l = at(0x7F, 31, 7) | at(2, 24, 2);
    const uint32_t etcam_h = at(5, 31, 3) | at(1, 27, 1) | at(2, 26, 2) | at(9, 24, 4) | at(1, 20, 2) | at(1, 18, 1) |
                             at(0x38B01 >> 1, 17, 18);
    const uint32_t etcam_l = at(1, 31, 1) | at(3, 30, 3) | at(0x800, 20, 20) | 1;
    const Case cases[] = {
        {"eRAM",
         5,
         DPP_OK,
         {line("data_high32", eram_h), line("data_low32", eram_l), line("eram_mode", 2),
          line("eram_base_addr", 0x1234), line("eram_table_depth", 0x2345), line("eram_clutch_en", 1)}},
        {"hash",
         64,
         DPP_OK,
         {line("data_high32", hash_h), line("data_low32", hash_l), line("hash_id", 2), line("hash_table_width", 3),
          line("key_size", 0x15), line("hash_table_id", 0x1B), line("learn_en", 1), line("keep_alive", 0),
          line("keep_alive_baddr", 0x7FFFF), line("rsp_mode", 2), line("hash_clutch_en", 0)}},
        {"eTCAM",
         130,
         DPP_OK,
         {line("data_high32", etcam_h), line("data_low32", etcam_l), line("etcam_id", 1), line("etcam_key_mode", 2),
          line("etcam_table_id", 9), line("no_as_rsp_mode", 1), line("as_en", 1), line("as_eram_baddr", 0x38B01),
          line("as_rsp_mode", 3), line("etcam_table_depth", 0x800), line("etcam_clutch_en", 1)}},
        {"port table",
         200,
         DPP_OK,
         {line("data_high32", at(6, 31, 3)), line("data_low32", 1), line("porttbl_clutch_en", 1)}},
        {"never written", 9, DPP_OK, {line("data_high32", 0), line("data_low32", 0), "no sdt information \n"}},
        {"DDR3 is not shown",
         7,
         1,
         {line("data_high32", at(2, 31, 3) | at(0x10, 28, 20) | at(1, 6, 2) | at(7 >> 3, 4, 5)),
          line("data_low32", at(7, 31, 3)), "SDT table_type[ 2 ] is invalid!\n"}},
        {"LPM is not shown",
         8,
         1,
         {line("data_high32", at(4, 31, 3) | at(1, 28, 1) | at(2, 1, 2)), line("data_low32", at(0x100, 30, 30)),
          "SDT table_type[ 4 ] is invalid!\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        EXPECT_EQ(diag_dpp_sdt_tbl_prt(c.sdt_no), c.rc);
        EXPECT_EQ(np_test::log_texts(), c.lines);

        // the same as a shell line
        vxp_user_log_clear();
        char cmd[64];
        std::snprintf(cmd, sizeof(cmd), "diag_dpp_sdt_tbl_prt 0x%x", c.sdt_no);
        EXPECT_EQ(dpp_cmd_exec(cmd), DPP_OK);
        EXPECT_EQ(np_test::log_texts(), c.lines);
    }

    vxp_user_log_clear();
    EXPECT_EQ(diag_dpp_sdt_tbl_prt(256), 1u);
    auto msgs = np_test::log_texts();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_NE(msgs[0].find("sdt_no[256] error, please check it.\n"), std::string::npos) << msgs[0];
}

} // namespace
