// List stack index allocator: layout, allocation order, specific indexes,
// frees and the failure texts.
#include <algorithm>
#include <deque>
#include <random>
#include <set>

#include "containers_test_util.h"
#include "vexa_comm_liststack.h"

namespace {

using ListStackTest = ContainerTest;

// Returns the new manager or null; EXPECT rather than ASSERT is used because the helper returns a
// value, so callers check the pointer with ASSERT_NE.
VEXA_LISTSTACK_MANGER *make(uint32_t n)
{
    VEXA_LISTSTACK_MANGER *p = nullptr;
    EXPECT_EQ(vexa_comm_liststack_creat(n, &p), DPP_OK);
    return p;
}

TEST_F(ListStackTest, CreatLaysOutManagerAndLinksInOneBlock)
{
    const uint32_t n = 5;
    uint32_t size_before = g_vexa_malloc_size;
    VEXA_LISTSTACK_MANGER *p = make(n);
    ASSERT_NE(p, nullptr);
    // The block is a 24-byte header plus n + 1 links of 8 bytes: for n = 5 that is 24 + 6 * 8 = 72
    // = 8 * 5 + 32.
    EXPECT_EQ(g_vexa_malloc_size - size_before, 8 * n + 32);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start() + 1);
    // The link array starts right after the 24-byte header in the same block.
    EXPECT_EQ(reinterpret_cast<uint8_t *>(p->p_array), reinterpret_cast<uint8_t *>(p) + 24);
    // Slot 0 is left out of the chain (index 0, next 0); slots 1..n each hold their own slot
    // number and link to the next, the last ends the chain with 0xFFFFFFFF, and p_head 1 names
    // slot 1, which hands out index 0.
    EXPECT_EQ(p->capacity, n + 1);
    EXPECT_EQ(p->p_head, 1u);
    EXPECT_EQ(p->free_num, n);
    EXPECT_EQ(p->used_num, 0u);
    EXPECT_EQ(p->p_array[0].index, 0u);
    EXPECT_EQ(p->p_array[0].next, 0u);
    for (uint32_t i = 1; i < n; i++) {
        EXPECT_EQ(p->p_array[i].index, i);
        EXPECT_EQ(p->p_array[i].next, i + 1);
    }
    EXPECT_EQ(p->p_array[n].index, n);
    EXPECT_EQ(p->p_array[n].next, 0xFFFFFFFFu);
    EXPECT_EQ(vexa_comm_liststack_destroy(p), DPP_OK);
}

TEST_F(ListStackTest, CreatFailures)
{
    // A null out-pointer is rejected before anything is allocated.
    EXPECT_EQ(vexa_comm_liststack_creat(3, nullptr), VEXA_RC_LSM_NULL);
    EXPECT_TRUE(cont_log_has("VEXA_COMM_PRINT", "\n p_list is NULL!\n"));

    // Zero elements is rejected before allocation; fail_nth 1 fails the first allocation;
    // 0x2000000 elements needs 8 * 0x2000000 + 32 bytes, just over 256 MiB; 0xFFFFFFFF elements
    // must fail as well.
    struct Case {
        const char *desc;
        uint32_t element_num;
        uint32_t fail_nth;
        DPP_STATUS rc;
        const char *text;
    } const cases[] = {
        {"zero elements", 0, 0, VEXA_RC_LSM_ELEMENT_NUM, "\n FtmComm_ListStackCreat_dwElementNum <=0"},
        {"allocation fails", 3, 1, VEXA_RC_LSM_ALLOC_FAIL, "\n vexa_comm_liststack_creat Fail \n"},
        {"block above 200 MiB", 0x2000000, 0, VEXA_RC_LSM_ALLOC_FAIL, "\n vexa_comm_liststack_creat Fail \n"},
        {"capped element number still too big", 0xFFFFFFFF, 0, VEXA_RC_LSM_ALLOC_FAIL,
         "\n vexa_comm_liststack_creat Fail \n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        uint32_t num_before = g_vexa_malloc_num;
        // Setting 0 after the call restores normal allocation for the rest of the test.
        vxp_user_kmalloc_fail_nth(c.fail_nth);
        // A non-null dummy shows that creat clears the out-pointer on each failure.
        auto *p = reinterpret_cast<VEXA_LISTSTACK_MANGER *>(0x1);
        EXPECT_EQ(vexa_comm_liststack_creat(c.element_num, &p), c.rc);
        vxp_user_kmalloc_fail_nth(0);
        EXPECT_EQ(p, nullptr);
        EXPECT_TRUE(cont_log_has("VEXA_COMM_PRINT", c.text));
        // No block is left behind, even when creat fails after its checks.
        EXPECT_EQ(g_vexa_malloc_num, num_before) << "nothing left allocated";
    }
}

TEST_F(ListStackTest, StackOfThreeHandsOutAscendingThenFullThenTheFreedIndex)
{
    VEXA_LISTSTACK_MANGER *p = make(3);
    ASSERT_NE(p, nullptr);
    // A fresh chain runs from slot 1 upward, so indexes come out 0, 1, 2.
    for (uint32_t want = 0; want < 3; want++) {
        uint32_t idx = 0xAA;
        ASSERT_EQ(vexa_comm_liststack_alloc(p, &idx), DPP_OK);
        EXPECT_EQ(idx, want);
    }
    EXPECT_EQ(p->free_num, 0u);
    EXPECT_EQ(p->used_num, 3u);
    // A head of 0 means the free chain is empty.
    EXPECT_EQ(p->p_head, 0u);

    vxp_user_log_clear();
    uint32_t idx = 0xAA;
    EXPECT_EQ(vexa_comm_liststack_alloc(p, &idx), VEXA_RC_LSM_FULL);
    // A failed allocation still writes 0 to the index, replacing the 0xAA marker.
    EXPECT_EQ(idx, 0u);
    EXPECT_EQ(vxp_user_log_count(), 0u) << "full is reported without a line";

    // The freed index goes back on the front of the chain, so the next allocation returns 1 again.
    ASSERT_EQ(vexa_comm_liststack_free(p, 1), DPP_OK);
    EXPECT_EQ(p->free_num, 1u);
    EXPECT_EQ(p->used_num, 2u);
    ASSERT_EQ(vexa_comm_liststack_alloc(p, &idx), DPP_OK);
    EXPECT_EQ(idx, 1u);
    EXPECT_EQ(vexa_comm_liststack_alloc(p, &idx), VEXA_RC_LSM_FULL);
    EXPECT_EQ(vexa_comm_liststack_destroy(p), DPP_OK);
}

TEST_F(ListStackTest, StackOfOneHandsOutZeroThenReportsFull)
{
    VEXA_LISTSTACK_MANGER *p = make(1);
    ASSERT_NE(p, nullptr);
    uint32_t idx = 0xAA;
    ASSERT_EQ(vexa_comm_liststack_alloc(p, &idx), DPP_OK);
    EXPECT_EQ(idx, 0u);
    EXPECT_EQ(vexa_comm_liststack_alloc(p, &idx), VEXA_RC_LSM_FULL);
    ASSERT_EQ(vexa_comm_liststack_free(p, 0), DPP_OK);
    ASSERT_EQ(vexa_comm_liststack_alloc(p, &idx), DPP_OK);
    EXPECT_EQ(idx, 0u);
    EXPECT_EQ(vexa_comm_liststack_destroy(p), DPP_OK);
}

TEST_F(ListStackTest, LastFreedIsFirstReused)
{
    VEXA_LISTSTACK_MANGER *p = make(6);
    ASSERT_NE(p, nullptr);
    uint32_t idx;
    for (int i = 0; i < 6; i++) {
        ASSERT_EQ(vexa_comm_liststack_alloc(p, &idx), DPP_OK);
    }
    // Each free pushes onto the front, so after freeing 4, 0, 2 the chain reads 2, 0, 4: last
    // freed, first reused.
    for (uint32_t f : {4u, 0u, 2u}) {
        ASSERT_EQ(vexa_comm_liststack_free(p, f), DPP_OK);
    }
    for (uint32_t want : {2u, 0u, 4u}) {
        ASSERT_EQ(vexa_comm_liststack_alloc(p, &idx), DPP_OK);
        EXPECT_EQ(idx, want);
    }
    EXPECT_EQ(vexa_comm_liststack_alloc(p, &idx), VEXA_RC_LSM_FULL);
    EXPECT_EQ(vexa_comm_liststack_destroy(p), DPP_OK);
}

TEST_F(ListStackTest, FreeingTwiceIsHarmless)
{
    VEXA_LISTSTACK_MANGER *p = make(3);
    ASSERT_NE(p, nullptr);
    uint32_t idx;
    ASSERT_EQ(vexa_comm_liststack_alloc(p, &idx), DPP_OK);
    ASSERT_EQ(vexa_comm_liststack_alloc(p, &idx), DPP_OK);
    ASSERT_EQ(vexa_comm_liststack_free(p, 0), DPP_OK);
    // Snapshot to show that a second free and a free of a never-allocated index leave the head and
    // both counters untouched.
    uint32_t head = p->p_head, free_num = p->free_num, used_num = p->used_num;
    EXPECT_EQ(vexa_comm_liststack_free(p, 0), DPP_OK);
    // Index 2 was never handed out and is still in the chain; free returns OK without linking it
    // twice.
    EXPECT_EQ(vexa_comm_liststack_free(p, 2), DPP_OK) << "never allocated";
    EXPECT_EQ(p->p_head, head);
    EXPECT_EQ(p->free_num, free_num);
    EXPECT_EQ(p->used_num, used_num);
    // the chain still hands out each free index once: 0, then 2
    for (uint32_t want : {0u, 2u}) {
        ASSERT_EQ(vexa_comm_liststack_alloc(p, &idx), DPP_OK);
        EXPECT_EQ(idx, want);
    }
    EXPECT_EQ(vexa_comm_liststack_alloc(p, &idx), VEXA_RC_LSM_FULL);
    EXPECT_EQ(vexa_comm_liststack_destroy(p), DPP_OK);
}

TEST_F(ListStackTest, AllocSpecIndexUnlinksFromAnywhereInTheChain)
{
    struct Case {
        const char *desc;
        uint32_t wanted;
        std::vector<uint32_t> then;  // the following plain allocations
    } const cases[] = {
        {"the head", 0, {1, 2, 3}},
        {"the middle", 2, {0, 1, 3}},
        {"the chain end", 3, {0, 1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        VEXA_LISTSTACK_MANGER *p = make(4);
        ASSERT_NE(p, nullptr);
        // Claiming a specific index unlinks it from wherever it sits in the free chain.
        ASSERT_EQ(vexa_comm_liststack_alloc_spec_index(p, c.wanted), DPP_OK);
        EXPECT_EQ(p->free_num, 3u);
        EXPECT_EQ(p->used_num, 1u);
        // The claimed slot is wanted + 1, so wanting 2 sets slot 3's next to 0, which marks it in
        // use.
        EXPECT_EQ(p->p_array[c.wanted + 1].next, 0u);
        uint32_t idx;
        // The remaining indexes still come out ascending, skipping the claimed one.
        for (uint32_t want : c.then) {
            ASSERT_EQ(vexa_comm_liststack_alloc(p, &idx), DPP_OK);
            EXPECT_EQ(idx, want);
        }
        EXPECT_EQ(vexa_comm_liststack_alloc(p, &idx), VEXA_RC_LSM_FULL);
        EXPECT_EQ(vexa_comm_liststack_destroy(p), DPP_OK);
    }

    // claiming the last free index leaves the stack full
    VEXA_LISTSTACK_MANGER *p = make(2);
    ASSERT_NE(p, nullptr);
    uint32_t idx;
    // With 2 elements, index 0 is taken here, leaving only index 1 free; claiming it empties the
    // chain, and a second claim reports full rather than in use, so the full check comes first.
    ASSERT_EQ(vexa_comm_liststack_alloc(p, &idx), DPP_OK);
    ASSERT_EQ(vexa_comm_liststack_alloc_spec_index(p, 1), DPP_OK);
    EXPECT_EQ(p->p_head, 0u);
    EXPECT_EQ(vexa_comm_liststack_alloc_spec_index(p, 1), VEXA_RC_LSM_FULL);
    EXPECT_EQ(vexa_comm_liststack_destroy(p), DPP_OK);
}

TEST_F(ListStackTest, AllocSpecIndexFailures)
{
    VEXA_LISTSTACK_MANGER *p = make(3);
    ASSERT_NE(p, nullptr);
    // Index 1 is in use, so every case below starts with 2 free and 1 used.
    ASSERT_EQ(vexa_comm_liststack_alloc_spec_index(p, 1), DPP_OK);

    struct Case {
        const char *desc;
        VEXA_LISTSTACK_MANGER *mgr;
        uint32_t index;
        DPP_STATUS rc;
        const char *print_prefix;  // VEXA_COMM_PRINT text up to the line number, or null
    } const cases[] = {
        {"index in use", p, 1, VEXA_RC_LSM_INDEX_USED,
         "\n vexa_comm_liststack_alloc_spec_index: index is used, not alloc again! LINE:"},
        {"index 3 of a stack of 3", p, 3, VEXA_RC_LSM_INDEX_INVALID,
         "\n vexa_comm_liststack_alloc_spec_index: input invalid index! LINE:"},
        {"null manager", nullptr, 0, VEXA_RC_LSM_NULL,
         "\n vexa_comm_liststack_alloc_spec_index: address is full! ERROR LINE:"},
        {"index 0xFFFFFFFF", p, 0xFFFFFFFF, VEXA_RC_VALUE_INVALID, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        // Index 3 is past the last valid index, 2, of a stack of 3.
        EXPECT_EQ(vexa_comm_liststack_alloc_spec_index(c.mgr, c.index), c.rc);
        if (c.print_prefix != nullptr) {
            EXPECT_TRUE(cont_log_has_prefix("VEXA_COMM_PRINT", c.print_prefix));
        } else {
            // The 0xFFFFFFFF case logs through a different record, so every parsed message is
            // searched for its text.
            bool ovf = false;
            for (const auto &r : log_parsed()) {
                ovf |= r.msg.find("[Error:VALUE[val0=0xffffffff] INVALID] [val1=0x1]") != std::string::npos;
            }
            EXPECT_TRUE(ovf);
        }
        // No failing call changes either counter.
        EXPECT_EQ(p->free_num, 2u);
        EXPECT_EQ(p->used_num, 1u);
    }
    EXPECT_EQ(vexa_comm_liststack_destroy(p), DPP_OK);
}

TEST_F(ListStackTest, FreeAndAllocAndDestroyFailures)
{
    VEXA_LISTSTACK_MANGER *p = make(3);
    ASSERT_NE(p, nullptr);

    struct Case {
        const char *desc;
        VEXA_LISTSTACK_MANGER *mgr;
        uint32_t index;
        DPP_STATUS rc;
    } const cases[] = {
        {"null manager", nullptr, 0, VEXA_RC_LSM_NULL},
        {"index equal to the element number", p, 3, VEXA_RC_LSM_FREE_INDEX},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        EXPECT_EQ(vexa_comm_liststack_free(c.mgr, c.index), c.rc);
        EXPECT_TRUE(cont_log_has_prefix("VEXA_COMM_PRINT", "\n vexa_comm_liststack_free is null! LINE:"));
    }
    // 0xFFFFFFFF gives VEXA_RC_VALUE_INVALID rather than VEXA_RC_LSM_FREE_INDEX.
    EXPECT_EQ(vexa_comm_liststack_free(p, 0xFFFFFFFF), VEXA_RC_VALUE_INVALID);

    vxp_user_log_clear();
    uint32_t idx = 0xAA;
    EXPECT_EQ(vexa_comm_liststack_alloc(nullptr, &idx), VEXA_RC_LSM_NULL);
    // The index is zeroed even when the manager is null.
    EXPECT_EQ(idx, 0u);
    EXPECT_TRUE(cont_log_has_prefix("VEXA_COMM_PRINT", "\n vexa_comm_liststack_alloc! ERROR LINE:"));

    vxp_user_log_clear();
    EXPECT_EQ(vexa_comm_liststack_destroy(nullptr), VEXA_RC_LSM_NULL);
    EXPECT_TRUE(cont_log_has_prefix("VEXA_COMM_PRINT", "\n vexa_comm_liststack_destroy! LINE:"));

    // None of the failing calls touched the stack, so all 3 indexes are still free.
    EXPECT_EQ(p->free_num, 3u);
    EXPECT_EQ(vexa_comm_liststack_destroy(p), DPP_OK);
}

// Long random runs against a model of the free chain: a deque whose front
// is the head, fresh indexes in ascending order, frees pushed on the front.
TEST_F(ListStackTest, RandomRunsMatchTheFreeChainModel)
{
    for (uint32_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(strf("seed %u", seed));
        const uint32_t n = 37;
        VEXA_LISTSTACK_MANGER *p = make(n);
        ASSERT_NE(p, nullptr);
        std::deque<uint32_t> chain;
        // The model chain starts as 0..n-1, matching a fresh stack's ascending order.
        for (uint32_t i = 0; i < n; i++) {
            chain.push_back(i);
        }
        std::set<uint32_t> used;
        std::mt19937 rng(seed);
        for (int step = 0; step < 5000; step++) {
            // op 0 allocates, 1 frees and 2 claims a specific index; idx is drawn every step, even
            // when unused, so the random sequence depends only on the seed.
            uint32_t op = rng() % 3;
            uint32_t idx = rng() % n;
            if (op == 0) {
                uint32_t got = 0xAA;
                DPP_STATUS rc = vexa_comm_liststack_alloc(p, &got);
                if (chain.empty()) {
                    ASSERT_EQ(rc, VEXA_RC_LSM_FULL);
                } else {
                    ASSERT_EQ(rc, DPP_OK);
                    ASSERT_EQ(got, chain.front());
                    chain.pop_front();
                    used.insert(got);
                }
            } else if (op == 1) {
                ASSERT_EQ(vexa_comm_liststack_free(p, idx), DPP_OK);
                // Free always returns OK, but the model relinks only indexes it holds as used,
                // matching the harmless double and unallocated frees.
                if (used.erase(idx) != 0) {
                    chain.push_front(idx);
                }
            } else {
                DPP_STATUS rc = vexa_comm_liststack_alloc_spec_index(p, idx);
                // The checks run in the library's order: full first, then in use, then success.
                if (chain.empty()) {
                    ASSERT_EQ(rc, VEXA_RC_LSM_FULL);
                } else if (used.count(idx) != 0) {
                    ASSERT_EQ(rc, VEXA_RC_LSM_INDEX_USED);
                } else {
                    ASSERT_EQ(rc, DPP_OK);
                    // Claiming removes the index from the middle of the chain and keeps the order
                    // of the rest.
                    chain.erase(std::find(chain.begin(), chain.end(), idx));
                    used.insert(idx);
                }
            }
            ASSERT_EQ(p->free_num, chain.size());
            ASSERT_EQ(p->used_num, used.size());
            // The head holds a slot number, the index plus one, or 0 when nothing is free; for
            // example, front index 4 means p_head 5.
            ASSERT_EQ(p->p_head, chain.empty() ? 0u : chain.front() + 1);
        }
        EXPECT_EQ(vexa_comm_liststack_destroy(p), DPP_OK);
    }
}

} // namespace
