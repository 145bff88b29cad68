// Index fill set-up and tear-down: the tree it holds and the nodes it frees.
#include <vector>

#include "containers_test_util.h"
#include "rb_tree_check.h"
#include "vexa_comm_index_fill.h"

namespace {

// Three-way compare of two 4-byte unsigned keys read through the key pointers; the size argument
// is ignored, so keys 5 and 7 give -1, 7 and 7 give 0, and 7 and 5 give 1.
int32_t pri_cmp(const void *a, const void *b, uint32_t)
{
    uint32_t x = *static_cast<const uint32_t *>(a);
    uint32_t y = *static_cast<const uint32_t *>(b);
    return x > y ? 1 : (x == y ? 0 : -1);
}

DPP_STATUS swap_fn(uint32_t, uint32_t, void *)
{
    return DPP_OK;
}

// One block: the fill node followed by its 4-byte key.
INDEX_FILL_NODE *fill_node(uint32_t pri, uint32_t position)
{
    // Node and key share one allocation, so freeing the node also frees its key, and each node
    // adds exactly one to g_vexa_malloc_num.
    auto *n = static_cast<INDEX_FILL_NODE *>(ic_comm_malloc_memory(sizeof(INDEX_FILL_NODE) + 4));
    // Only the node part is zeroed: links and colour start at zero before insert, and the key
    // bytes are written next.
    std::memset(n, 0, sizeof(*n));
    std::memcpy(n + 1, &pri, 4);
    // n + 1 steps over a whole INDEX_FILL_NODE, so the key pointer aims at the 4 bytes right
    // behind the node.
    n->rb_node.p_key = n + 1;
    n->position = position;
    n->usednum = 1;
    return n;
}

using IndexFillTest = ContainerTest;

TEST_F(IndexFillTest, InitSetsUpADynamicTree)
{
    INDEX_FILL_CFG cfg{};
    // A nonzero start value shows that init resets total_used to zero.
    cfg.total_used = 9;
    ASSERT_EQ(vexa_comm_indexfill_init(&cfg, 512, pri_cmp, swap_fn, 4), DPP_OK);
    EXPECT_EQ(cfg.index_num, 512u);
    EXPECT_EQ(cfg.swap_fun, swap_fn);
    EXPECT_EQ(cfg.total_used, 0u);
    EXPECT_EQ(cfg.fill_rb.is_init, 1u);
    EXPECT_EQ(cfg.fill_rb.is_dynamic, 1u);
    EXPECT_EQ(cfg.fill_rb.key_size, 4u);
    EXPECT_EQ(cfg.fill_rb.p_cmpfun, pri_cmp);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start()) << "a dynamic tree allocates nothing";
    ASSERT_EQ(vexa_comm_indexfill_destroy(&cfg), DPP_OK);

    EXPECT_EQ(vexa_comm_indexfill_init(nullptr, 1, pri_cmp, swap_fn, 4), VEXA_RC_POINT_NULL);
    EXPECT_EQ(vexa_comm_indexfill_destroy(nullptr), VEXA_RC_POINT_NULL);

    vxp_user_log_clear();
    INDEX_FILL_CFG bad{};
    // A key size of 0 makes the tree init fail; indexfill init then returns VEXA_RC_VALUE_INVALID
    // and logs the failed call.
    EXPECT_EQ(vexa_comm_indexfill_init(&bad, 1, pri_cmp, swap_fn, 0), VEXA_RC_VALUE_INVALID);
    EXPECT_TRUE(np_log_contains("!-- vexa_comm_indexfill_init Call vexa_comm_rb_init Fail!"));
}

TEST_F(IndexFillTest, DestroyFreesEveryNodeOnceAndZeroesTheRecord)
{
    struct Case {
        const char *desc;
        std::vector<uint32_t> pris;
    } const cases[] = {
        {"empty", {}},
        {"one node", {7}},
        {"several nodes", {30, 10, 50, 20, 40, 60, 5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        INDEX_FILL_CFG cfg{};
        ASSERT_EQ(vexa_comm_indexfill_init(&cfg, 64, pri_cmp, swap_fn, 4), DPP_OK);
        uint32_t pos = 0;
        for (uint32_t pri : c.pris) {
            INDEX_FILL_NODE *n = fill_node(pri, pos++);
            VEXA_RB_TN *out = nullptr;
            ASSERT_EQ(vexa_comm_rb_insert(&cfg.fill_rb, &n->rb_node, &out), DPP_OK);
            // The tree node's address equals its fill node's address, so rb_node sits at offset
            // zero; the count check after destroy shows destroy frees each inserted node.
            ASSERT_EQ(reinterpret_cast<INDEX_FILL_NODE *>(out), n) << "a tree node is its fill node";
            // The test inserts straight into the tree, so it keeps total_used itself.
            cfg.total_used++;
        }
        rb_check(cfg.fill_rb);
        // One allocation per inserted node, for example 7 for the several-nodes case.
        EXPECT_EQ(g_vexa_malloc_num, malloc_start() + c.pris.size());

        ASSERT_EQ(vexa_comm_indexfill_destroy(&cfg), DPP_OK);
        EXPECT_EQ(g_vexa_malloc_num, malloc_start());
        INDEX_FILL_CFG zero{};
        // Destroy leaves every byte of the record zero, which is why the same record can be passed
        // to init again.
        EXPECT_EQ(std::memcmp(&zero, &cfg, sizeof(cfg)), 0);

        // usable again after destroy
        ASSERT_EQ(vexa_comm_indexfill_init(&cfg, 8, pri_cmp, swap_fn, 4), DPP_OK);
        ASSERT_EQ(vexa_comm_indexfill_destroy(&cfg), DPP_OK);
    }
}

} // namespace
