// The shell's hash statistics commands: what they print, what they clear,
// and what they refuse.
#include "dpp_cmd_shell.h"
#include "dpp_tbl_diag_hash.h"
#include "hash_test_util.h"

namespace {

using namespace hash_test;

// The messages of the records since the last clear, prefixes removed.
std::vector<std::string> texts()
{
    // Skips past the third ']' and one more character. For "[a][b][c] msg" the loop leaves at = 9
    // and substr(10) yields "msg". A text with fewer than three ']' is kept whole.
    std::vector<std::string> out;
    for (const auto &r : np_log_records()) {
        std::string t = r.text;
        size_t at = 0;
        for (int i = 0; i < 3 && at != std::string::npos; i++) {
            at = t.find(']', at);
            at = at == std::string::npos ? at : at + 1;
        }
        out.push_back(at == std::string::npos ? t : t.substr(at + 1));
    }
    return out;
}

// Each test starts from a fresh bed, built with one entry in each non-empty list, whose table the
// tests fetch as table(64).
class HashDiag : public HashBed {
protected:
    void SetUp() override
    {
        HashBed::SetUp();
        build({{0, {0}, 1}}, {}, {{64, 0, 1, 0, 8, 0}});
    }

    // Runs the command on a writable copy because dpp_cmd_exec takes a non-const buffer. The test
    // fails here unless the command returns DPP_OK.
    void run(const std::string &line)
    {
        std::string copy = line;
        ASSERT_EQ(dpp_cmd_exec(copy.data()), DPP_OK);
    }
};

// Expected counts: keys 1 and 2 are new inserts (ok 2, zcell 2). Key 1 a second time counts as
// "insert same". Removing keys 2 and 3 gives one delete ok and one fail. Getting keys 1 and 9
// gives one search ok and one fail.
TEST_F(HashDiag, StatisticsPrintAndClear)
{
    const Table &t = table(64);
    ASSERT_EQ(insert_one(t, key_of(t, 1), rst_of(t, 1)), DPP_OK);
    ASSERT_EQ(insert_one(t, key_of(t, 1), rst_of(t, 2)), DPP_OK);
    ASSERT_EQ(insert_one(t, key_of(t, 2), rst_of(t, 2)), DPP_OK);
    ASSERT_EQ(remove(t, {key_of(t, 2), key_of(t, 3)}), DPP_OK);
    Bytes r;
    ASSERT_EQ(get(t, key_of(t, 1), &r, HASH_SRH_MODE_SOFT), DPP_OK);
    ASSERT_EQ(get(t, key_of(t, 9), &r, HASH_SRH_MODE_SOFT), DPP_RC_HASH_SRH_FAIL);
    // Cleared so that texts() returns only the twelve printed lines.
    vxp_user_log_clear();
    run("diag_dpp_se_hash_stat_prt 0 0");
    const std::vector<std::string> want = {
        "------------slot[0]--------------------\n",
        "|insert ok       num is:2  |\n",
        "|insert ddr      num is:0  |\n",
        "|insert zcell    num is:2  |\n",
        "|insert zreg     num is:0  |\n",
        "|insert same     num is:1  |\n",
        "|insert fail     num is:0  |\n",
        "|delete ok       num is:1  |\n",
        "|delete fail     num is:1  |\n",
        "|search ok       num is:1  |\n",
        "|search fail     num is:1  |\n",
        "--------------------------------\n",
    };
    EXPECT_EQ(texts(), want);
    run("diag_dpp_se_hash_stat_clr 0 0");
    vxp_user_log_clear();
    EXPECT_EQ(diag_dpp_se_hash_stat_prt(0, 0), DPP_OK);
    std::vector<std::string> zero = texts();
    ASSERT_EQ(zero.size(), 12u);
    for (size_t i = 1; i < 11; i++) {
        EXPECT_NE(zero[i].find("num is:0  |"), std::string::npos) << zero[i];
    }
    // the other counters of the function are not statistics to clear
    EXPECT_EQ(hash_cfg(0)->hash_stat.zblock_num, 1u);
    expect_agreement(0);
}

TEST_F(HashDiag, RefusalsOfTheStatisticsCommands)
{
    struct Case {
        uint16_t slot;
        uint32_t fun;
        DPP_STATUS rc;
        const char *line;
    };
    // The cases are function 4 past max 3, slot 64 past max 63, slot 7 with no configuration, and
    // unused function 1. Both commands must return the listed status, log the listed line exactly
    // once, and print no slot header.
    const Case cases[] = {
        {0, 4, VEXA_RC_VALUE_INVALID, "[Error:VALUE[0x4] INVALID] [min=0x0,max=0x3]"},
        {64, 0, VEXA_RC_VALUE_INVALID, "[Error:VALUE[0x40] INVALID] [min=0x0,max=0x3f]"},
        {7, 0, VEXA_RC_POINT_NULL, "[Error:POINT NULL]"},
        {0, 1, DPP_RC_SE_FUN_ID_INVALID, "\n Error[0x51002],is_used Fun_id is invalid,(p_func_id)->is_used is [0]"},
    };
    for (const Case &c : cases) {
        for (auto fn : {&diag_dpp_se_hash_stat_prt, &diag_dpp_se_hash_stat_clr}) {
            vxp_user_log_clear();
            EXPECT_EQ(fn(c.slot, c.fun), c.rc) << c.slot << "/" << c.fun;
            EXPECT_EQ(log_count(c.line), 1u) << c.line;
            EXPECT_EQ(log_count("slot["), 0u);
        }
    }
}

// Once the slot's configuration is gone the commands find nothing, rather
// than the memory it lived in.
TEST_F(HashDiag, ACfgTakenOutOfTheStoreIsNotReached)
{
    // Passing nullptr takes slot 0's configuration out of the store. Restoring se afterwards lets
    // the print succeed again.
    ASSERT_EQ(dpp_se_cfg_set(&dev, nullptr), DPP_OK);
    EXPECT_EQ(diag_dpp_se_hash_stat_prt(0, 0), VEXA_RC_POINT_NULL);
    EXPECT_EQ(diag_dpp_se_hash_stat_clr(0, 0), VEXA_RC_POINT_NULL);
    ASSERT_EQ(dpp_se_cfg_set(&dev, se), DPP_OK);
    EXPECT_EQ(diag_dpp_se_hash_stat_prt(0, 0), DPP_OK);
}

} // namespace
