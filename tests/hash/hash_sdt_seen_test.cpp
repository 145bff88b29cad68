// The hash paths read a table's hash descriptor without parsing it again
// while its words stay the same.  What they get is what the full read
// gives (status, record, log lines) after every way the descriptor words
// change, and threads that read and fill at once agree with it.
#include <atomic>
#include <cstring>
#include <thread>

#include "hash_test_util.h"

namespace {

// A fixture without an adapter: only the soft descriptor store is used,
// and every descriptor a test writes is put back.
class HashSdtSeen : public np_test::Fixture {
protected:
    HashSdtSeen() : Fixture({.adapter = false, .load = np_test::Load::none, .pfs = 0}) {}

    void SetUp() override
    {
        Fixture::SetUp();
        std::memcpy(saved_, g_sdt_info, sizeof(saved_));
    }
    void TearDown() override
    {
        std::memcpy(g_sdt_info, saved_, sizeof(saved_));
        Fixture::TearDown();
    }

    static DPP_SDT_TBL_DATA_T packed(const DPP_SDTTBL_HASH_T &h)
    {
        DPP_SDT_TBL_DATA_T d{};
        EXPECT_EQ(dpp_sdt_tbl_data_pack(DPP_SDT_TBLT_HASH, &h, &d), DPP_OK);
        return d;
    }

    struct Got {
        DPP_STATUS rc;
        uint8_t rec[sizeof(DPP_SDTTBL_HASH_T) + 8];
        std::vector<std::string> lines;
    };

    // One read into a record filled with a pattern, and the lines it logged.
    template <typename F>
    static Got read(F &&f)
    {
        Got g{};
        std::memset(g.rec, 0xA5, sizeof(g.rec));
        vxp_user_log_clear();
        g.rc = f(reinterpret_cast<DPP_SDTTBL_HASH_T *>(g.rec));
        g.lines = np_test::log_texts();
        return g;
    }

    // The shortcut (twice: filling, then hitting) against the full read.
    static void expect_same(uint32_t dev, uint32_t sdt)
    {
        Got want = read([&](DPP_SDTTBL_HASH_T *p) { return dpp_soft_sdt_tbl_get(dev, sdt, DPP_SDT_TBLT_HASH, p); });
        for (int round = 0; round < 2; round++) {
            SCOPED_TRACE(round == 0 ? "first read" : "second read");
            Got got = read([&](DPP_SDTTBL_HASH_T *p) { return dpp_hash_sdt_get(dev, sdt, p); });
            EXPECT_EQ(got.rc, want.rc);
            EXPECT_EQ(std::memcmp(got.rec, want.rec, sizeof(got.rec)), 0);
            EXPECT_EQ(got.lines, want.lines);
        }
    }

private:
    DPP_SDT_TBL_DATA_T saved_[DPP_SDT_DEV_NUM_MAX][DPP_SDT_NUM_MAX]{};
};

DPP_SDTTBL_HASH_T hash_desc(uint32_t fun, uint32_t width, uint32_t key_size, uint32_t table_id, uint32_t rsp)
{
    DPP_SDTTBL_HASH_T h{};
    h.table_type = DPP_SDT_TBLT_HASH;
    h.hash_id = fun;
    h.hash_table_width = width;
    h.key_size = key_size;
    h.hash_table_id = table_id;
    h.rsp_mode = rsp;
    h.keep_alive_baddr = 0x12345;
    return h;
}

TEST_F(HashSdtSeen, FollowsEveryChangeOfTheDescriptor)
{
    const uint32_t sdt = 200;
    for (uint32_t dev = 0; dev < DPP_SDT_DEV_NUM_MAX; dev++) {
        SCOPED_TRACE(dev);
        // written through the store, then rewritten field by field
        const DPP_SDTTBL_HASH_T descs[] = {
            hash_desc(0, 1, 8, 0, 0),  hash_desc(1, 1, 8, 0, 0),  hash_desc(1, 2, 8, 0, 0),
            hash_desc(1, 2, 16, 0, 0), hash_desc(1, 2, 16, 9, 0), hash_desc(1, 2, 16, 9, 2),
            hash_desc(3, 3, 47, 31, 1),
        };
        for (const DPP_SDTTBL_HASH_T &h : descs) {
            DPP_SDT_TBL_DATA_T d = packed(h);
            ASSERT_EQ(dpp_soft_sdt_tbl_set(dev, sdt, DPP_SDT_TBLT_HASH, &d), DPP_OK);
            expect_same(dev, sdt);
            DPP_SDTTBL_HASH_T got{};
            ASSERT_EQ(dpp_hash_sdt_get(dev, sdt, &got), DPP_OK);
            EXPECT_EQ(std::memcmp(&got, &h, sizeof(h)), 0);
        }
        // back to an earlier descriptor
        DPP_SDT_TBL_DATA_T d = packed(descs[0]);
        ASSERT_EQ(dpp_soft_sdt_tbl_set(dev, sdt, DPP_SDT_TBLT_HASH, &d), DPP_OK);
        expect_same(dev, sdt);
        // bits no field holds: read in full every time, the same record
        d.data_low32 |= 0x1u;
        d.data_high32 |= 0x00800000u;
        g_sdt_info[dev][sdt] = d;
        expect_same(dev, sdt);
        // written straight into the store: another kind of table, then never written
        DPP_SDTTBL_ERAM_T eram{DPP_SDT_TBLT_eRAM, 1, 0x100, 64, 0};
        ASSERT_EQ(dpp_sdt_tbl_data_pack(DPP_SDT_TBLT_eRAM, &eram, &g_sdt_info[dev][sdt]), DPP_OK);
        expect_same(dev, sdt);
        g_sdt_info[dev][sdt] = DPP_SDT_TBL_DATA_T{0, 0};
        expect_same(dev, sdt);
        // and a hash table again
        g_sdt_info[dev][sdt] = packed(descs[6]);
        expect_same(dev, sdt);
    }
}

TEST_F(HashSdtSeen, RefusalsAreTheFullReads)
{
    DPP_SDT_TBL_DATA_T d = packed(hash_desc(0, 1, 8, 0, 0));
    ASSERT_EQ(dpp_soft_sdt_tbl_set(0, 10, DPP_SDT_TBLT_HASH, &d), DPP_OK);
    const struct {
        uint32_t dev;
        uint32_t sdt;
    } cases[] = {{DPP_SDT_DEV_NUM_MAX, 10}, {0, DPP_SDT_NUM_MAX}, {UINT32_MAX, UINT32_MAX}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dev << "/" << c.sdt);
        expect_same(c.dev, c.sdt);
    }
    vxp_user_log_clear();
    DPP_STATUS want = dpp_soft_sdt_tbl_get(0, 10, DPP_SDT_TBLT_HASH, nullptr);
    std::vector<std::string> want_lines = np_test::log_texts();
    vxp_user_log_clear();
    EXPECT_EQ(dpp_hash_sdt_get(0, 10, nullptr), want);
    EXPECT_EQ(np_test::log_texts(), want_lines);
}

// Threads read several descriptors at once, each freshly written before
// they start, so that they race to fill the same entries: every read
// gives the descriptor that is there.
using HashSdtSeenThreads = HashSdtSeen;

TEST_F(HashSdtSeenThreads, ReadAndFillAtOnce)
{
    constexpr uint32_t kThreads = 4;
    constexpr uint32_t kSdts = 3;
    constexpr uint32_t kRounds = 30;
    for (uint32_t round = 0; round < kRounds; round++) {
        DPP_SDTTBL_HASH_T want[kSdts];
        for (uint32_t s = 0; s < kSdts; s++) {
            want[s] = hash_desc((round + s) % 4, 1 + (round + s) % 3, 8 + round % 30, (round * 3 + s) % 32, s % 3);
            g_sdt_info[s % DPP_SDT_DEV_NUM_MAX][210 + s] = packed(want[s]);
        }
        std::atomic<uint32_t> wrong{0};
        std::vector<std::thread> threads;
        for (uint32_t t = 0; t < kThreads; t++) {
            threads.emplace_back([&, t] {
                for (uint32_t i = 0; i < 200; i++) {
                    uint32_t s = (i + t) % kSdts;
                    DPP_SDTTBL_HASH_T got{};
                    if (dpp_hash_sdt_get(s % DPP_SDT_DEV_NUM_MAX, 210 + s, &got) != DPP_OK ||
                        std::memcmp(&got, &want[s], sizeof(got)) != 0) {
                        wrong++;
                    }
                }
            });
        }
        for (auto &th : threads) {
            th.join();
        }
        ASSERT_EQ(wrong.load(), 0u) << "round " << round;
    }
}

} // namespace
