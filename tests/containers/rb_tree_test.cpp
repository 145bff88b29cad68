// Red-black tree: both storage modes, the documented edge cases, the
// failure texts and the ownership of memory.
#include <algorithm>
#include <array>
#include <vector>

#include "containers_test_util.h"
#include "rb_tree_check.h"

namespace {

using Key4 = std::array<uint8_t, 4>;

// Byte 0 carries bits 31..24, so k4(0x01020304) is {1, 2, 3, 4}, and keys compared byte by byte in
// ascending order come out in numeric order.
Key4 k4(uint32_t v)  // big-endian, so memcmp order is numeric order
{
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

// Reverses k4 for any four-byte key, whether it sits in a static key slot or after a dynamic node
// header.
uint32_t v4(const void *p)
{
    const uint8_t *b = static_cast<const uint8_t *>(p);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

// rb_check runs its checks on cfg and yields the nodes it listed, and each key is decoded with v4.
// The result therefore only means something for four-byte keys, and tests compare it against a
// sorted model to confirm that list order follows key order.
std::vector<uint32_t> listed_values(const VEXA_RB_CFG &cfg)
{
    std::vector<uint32_t> out;
    for (VEXA_RB_TN *n : rb_check(cfg).listed) {
        out.push_back(v4(n->p_key));
    }
    return out;
}

// A caller-owned dynamic node with its key in the same block.
VEXA_RB_TN *dyn_node(uint32_t v)
{
    // Header and key share one allocation, so a single vexa_comm_free releases both once the tree
    // hands the node back.
    auto *n = static_cast<VEXA_RB_TN *>(ic_comm_malloc_memory(sizeof(VEXA_RB_TN) + 4));
    // Only the header gets the fill pattern. Any link the tree fails to write stays non-zero, and
    // the checks on parent, children and list entries would see it.
    std::memset(n, 0xCD, sizeof(*n));
    Key4 k = k4(v);
    std::memcpy(n + 1, k.data(), 4);
    // The key lives directly after the header, so p_key is the address one node past n.
    n->p_key = n + 1;
    return n;
}

// Removes the first node by its own key until the tree is empty, and expects delete to hand back
// that same node. Dynamic nodes belong to the caller, so each one is freed here and not by
// destroy. An ASSERT failure returns from this helper early and leaves the remaining nodes in the
// tree.
void free_all_dynamic(VEXA_RB_CFG *cfg)
{
    while (VEXA_RB_TN *n = vexa_comm_rb_get_1st_tn(cfg)) {
        VEXA_RB_TN *out = nullptr;
        ASSERT_EQ(vexa_comm_rb_delete(cfg, n->p_key, &out), DPP_OK);
        ASSERT_EQ(out, n);
        vexa_comm_free(out);
    }
}

using RbTreeTest = ContainerTest;

TEST_F(RbTreeTest, FirstInsertBecomesTheBlackRootAndOnlyListEntry)
{
    // A total of 8 builds a static tree with 8 slots, and a total of 0 selects dynamic mode. Both
    // modes must give the same shape after the first insert.
    for (uint32_t total : {8u, 0u}) {
        SCOPED_TRACE(total != 0 ? "static" : "dynamic");
        VEXA_RB_CFG cfg{};
        ASSERT_EQ(vexa_comm_rb_init(&cfg, total, 4, nullptr), DPP_OK);
        EXPECT_EQ(cfg.is_init, 1u);
        EXPECT_EQ(cfg.is_dynamic, total == 0 ? 1u : 0u);
        EXPECT_EQ(cfg.p_cmpfun, vexa_comm_rb_def_cmp);
        // A dynamic tree has no slot count, so its list limit is the largest uint32_t.
        EXPECT_EQ(cfg.tn_list.maxnum, total != 0 ? total : 0xFFFFFFFFu);
        EXPECT_EQ(vexa_comm_rb_is_none(&cfg), 1u);

        Key4 k = k4(42);
        VEXA_RB_TN *dn = nullptr;
        if (total != 0) {
            // The index is preset to a value that insert cannot produce, so the check proves that
            // insert wrote it.
            uint32_t idx = 0xAA;
            ASSERT_EQ(vexa_comm_rb_insert(&cfg, k.data(), &idx), DPP_OK);
            EXPECT_EQ(idx, 0u);
            EXPECT_EQ(cfg.p_root, &cfg.p_tnbase[0]);
            EXPECT_EQ(std::memcmp(cfg.p_keybase, k.data(), 4), 0) << "key copied into slot 0";
        } else {
            dn = dyn_node(42);
            VEXA_RB_TN *out = nullptr;
            ASSERT_EQ(vexa_comm_rb_insert(&cfg, dn, &out), DPP_OK);
            EXPECT_EQ(out, dn);
            EXPECT_EQ(cfg.p_root, dn);
        }
        VEXA_RB_TN *root = cfg.p_root;
        // The colour shares color_lsv with other bits, so only the masked part is compared.
        EXPECT_EQ(root->color_lsv & VEXA_RB_COLOR_MASK, VEXA_RB_COLOR_BLACK);
        EXPECT_EQ(root->p_parent, nullptr);
        EXPECT_EQ(root->p_left, nullptr);
        EXPECT_EQ(root->p_right, nullptr);
        EXPECT_EQ(cfg.tn_list.used, 1u);
        // With a single entry, the list head's next and prev both point at the root's link.
        EXPECT_EQ(cfg.tn_list.p_next, &root->tn_ln);
        EXPECT_EQ(cfg.tn_list.p_prev, &root->tn_ln);
        EXPECT_EQ(vexa_comm_rb_get_1st_tn(&cfg), root);
        EXPECT_EQ(vexa_comm_rb_get_last_tn(&cfg), root);
        EXPECT_EQ(vexa_comm_rb_is_none(&cfg), 0u);
        rb_check(cfg);

        // Only the dynamic run owns nodes. They must be removed and freed before destroy, which
        // leaves them alone.
        if (dn != nullptr) {
            free_all_dynamic(&cfg);
        }
        ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);
    }
}

TEST_F(RbTreeTest, EqualKeyReportsTheExistingEntryAndChangesNothing)
{
    // static: the existing index
    VEXA_RB_CFG st{};
    ASSERT_EQ(vexa_comm_rb_init(&st, 4, 4, nullptr), DPP_OK);
    uint32_t idx = 0;
    // Keys 10, 20 and 30 receive indexes 0, 1 and 2 in a fresh tree, so 20 holds index 1.
    for (uint32_t v : {10u, 20u, 30u}) {
        Key4 k = k4(v);
        ASSERT_EQ(vexa_comm_rb_insert(&st, k.data(), &idx), DPP_OK);
    }
    struct Case {
        const char *desc;
        uint32_t level;
        bool logged;
    } const levels[] = {{"level error: silent", VEXA_TRACE_LEVEL_ERROR, false},
                        {"level all: traced", VEXA_TRACE_LEVEL_ALL, true}};
    for (const auto &c : levels) {
        SCOPED_TRACE(c.desc);
        // At ERROR level the duplicate is not traced, and at ALL one info line is expected. Both
        // runs must leave the tree unchanged.
        g_vexa_print_level = c.level;
        vxp_user_log_clear();
        Key4 k = k4(20);
        idx = 0xAA;
        EXPECT_EQ(vexa_comm_rb_insert(&st, k.data(), &idx), VEXA_RC_RB_KEY_EXIST);
        EXPECT_EQ(idx, 1u);
        EXPECT_EQ(cont_log_has("VEXA_COMM_TRACE_ALL", "info ,rb_key is same \n"), c.logged);
        EXPECT_EQ(st.tn_list.used, 3u);
        // A duplicate must not take an index from the list stack, or the slot would leak.
        EXPECT_EQ(st.p_lsm->used_num, 3u) << "no index consumed";
    }
    g_vexa_print_level = VEXA_TRACE_LEVEL_ERROR;
    Key4 k20 = k4(20);
    EXPECT_EQ(vexa_comm_rb_insert(&st, k20.data(), nullptr), VEXA_RC_RB_KEY_EXIST) << "out_val is optional";
    EXPECT_EQ(listed_values(st), (std::vector<uint32_t>{10, 20, 30}));
    ASSERT_EQ(vexa_comm_rb_destroy(&st), DPP_OK);

    // dynamic: the existing node; the new node is left untouched
    VEXA_RB_CFG dy{};
    ASSERT_EQ(vexa_comm_rb_init(&dy, 0, 4, nullptr), DPP_OK);
    VEXA_RB_TN *first = dyn_node(7);
    VEXA_RB_TN *out = nullptr;
    ASSERT_EQ(vexa_comm_rb_insert(&dy, first, &out), DPP_OK);
    VEXA_RB_TN *dup = dyn_node(7);
    // A byte copy of the rejected node, used to show that a refused insert writes nothing into it.
    VEXA_RB_TN before = *dup;
    out = nullptr;
    EXPECT_EQ(vexa_comm_rb_insert(&dy, dup, &out), VEXA_RC_RB_KEY_EXIST);
    EXPECT_EQ(out, first);
    EXPECT_EQ(std::memcmp(&before, dup, sizeof(before)), 0);
    EXPECT_EQ(dy.tn_list.used, 1u);
    // dup never entered the tree, so the caller frees it directly.
    vexa_comm_free(dup);
    free_all_dynamic(&dy);
    ASSERT_EQ(vexa_comm_rb_destroy(&dy), DPP_OK);
}

TEST_F(RbTreeTest, StaticTreeOfCapacityNTakesNKeysThenReportsFull)
{
    struct Case {
        const char *desc;
        uint32_t n;
    } const cases[] = {{"capacity 1", 1}, {"capacity 3", 3}, {"capacity 64", 64}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        VEXA_RB_CFG cfg{};
        ASSERT_EQ(vexa_comm_rb_init(&cfg, c.n, 4, nullptr), DPP_OK);
        for (uint32_t i = 0; i < c.n; i++) {
            // Keys fall by 7 from 1000, with 559 as the lowest at capacity 64, so every insert
            // lands left of all others while indexes still rise 0, 1, 2 and so on.
            Key4 k = k4(1000 - i * 7);
            uint32_t idx = 0xAA;
            ASSERT_EQ(vexa_comm_rb_insert(&cfg, k.data(), &idx), DPP_OK);
            EXPECT_EQ(idx, i) << "fresh tree hands out ascending indexes";
        }
        vxp_user_log_clear();
        // 5 is below every stored key, so it is truly new and the only possible answer is FULL.
        Key4 extra = k4(5);
        uint32_t idx = 0xAA;
        EXPECT_EQ(vexa_comm_rb_insert(&cfg, extra.data(), &idx), VEXA_RC_RB_FULL);
        EXPECT_EQ(vxp_user_log_count(), 0u) << "full is reported without a line";
        EXPECT_EQ(cfg.tn_list.used, c.n);
        rb_check(cfg);
        // a key already present is still reported as such when full
        Key4 first = k4(1000);
        // The duplicate check runs before the capacity check; 1000 was the first key, so it
        // reports index 0.
        EXPECT_EQ(vexa_comm_rb_insert(&cfg, first.data(), &idx), VEXA_RC_RB_KEY_EXIST);
        EXPECT_EQ(idx, 0u);
        ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);
    }
}

TEST_F(RbTreeTest, FreedIndexIsTheNextHandedOut)
{
    VEXA_RB_CFG cfg{};
    ASSERT_EQ(vexa_comm_rb_init(&cfg, 10, 4, nullptr), DPP_OK);
    uint32_t idx;
    for (uint32_t v = 0; v < 6; v++) {
        Key4 k = k4(v * 10);
        // Six keys 0, 10, ..., 50 take indexes 0 to 5.
        ASSERT_EQ(vexa_comm_rb_insert(&cfg, k.data(), &idx), DPP_OK);
        ASSERT_EQ(idx, v);
    }
    Key4 k30 = k4(30);
    ASSERT_EQ(vexa_comm_rb_delete(&cfg, k30.data(), &idx), DPP_OK);
    EXPECT_EQ(idx, 3u);
    // slot and node are cleared
    for (uint32_t b = 0; b < 4; b++) {
        // Slot 3's key bytes start at 3 * key_size, which is byte 12.
        EXPECT_EQ(cfg.p_keybase[3 * 4 + b], 0u);
    }
    VEXA_RB_TN zero{};
    EXPECT_EQ(std::memcmp(&cfg.p_tnbase[3], &zero, sizeof(zero)), 0);

    Key4 k10 = k4(10);
    ASSERT_EQ(vexa_comm_rb_delete(&cfg, k10.data(), &idx), DPP_OK);
    EXPECT_EQ(idx, 1u);
    // The test expects 1 first, the index freed last, then 3, then the untouched 6. A change in
    // the free-index order would break this sequence.
    for (uint32_t want : {1u, 3u, 6u}) {
        // Each key is 100 plus its expected index, which makes the listed values easy to read.
        Key4 k = k4(100 + want);
        ASSERT_EQ(vexa_comm_rb_insert(&cfg, k.data(), &idx), DPP_OK);
        EXPECT_EQ(idx, want);
        uint32_t found = 0xAA;
        ASSERT_EQ(vexa_comm_rb_search(&cfg, k.data(), &found), DPP_OK);
        EXPECT_EQ(found, want);
    }
    EXPECT_EQ(listed_values(cfg), (std::vector<uint32_t>{0, 20, 40, 50, 101, 103, 106}));
    ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);
}

TEST_F(RbTreeTest, DeletingNodesWithTwoChildrenKeepsTheOrder)
{
    // a full tree of 15 keys: every inner node has two children
    for (uint32_t total : {32u, 0u}) {
        SCOPED_TRACE(total != 0 ? "static" : "dynamic");
        VEXA_RB_CFG cfg{};
        ASSERT_EQ(vexa_comm_rb_init(&cfg, total, 4, nullptr), DPP_OK);
        std::vector<uint32_t> model;
        for (uint32_t v : {8u, 4u, 12u, 2u, 6u, 10u, 14u, 1u, 3u, 5u, 7u, 9u, 11u, 13u, 15u}) {
            Key4 k = k4(v);
            if (total != 0) {
                ASSERT_EQ(vexa_comm_rb_insert(&cfg, k.data(), nullptr), DPP_OK);
            } else {
                ASSERT_EQ(vexa_comm_rb_insert(&cfg, dyn_node(v), nullptr), DPP_OK);
            }
            model.push_back(v);
        }
        std::sort(model.begin(), model.end());
        // Deleting the root each time forces the two-child case, in which a successor has to
        // replace the deleted node.
        while (cfg.p_root != nullptr) {
            // always the root, which has two children until the very end
            uint32_t v = v4(cfg.p_root->p_key);
            // Recorded only for the failure message.
            bool two = cfg.p_root->p_left != nullptr && cfg.p_root->p_right != nullptr;
            Key4 k = k4(v);
            if (total != 0) {
                uint32_t idx;
                ASSERT_EQ(vexa_comm_rb_delete(&cfg, k.data(), &idx), DPP_OK);
            } else {
                VEXA_RB_TN *out = nullptr;
                ASSERT_EQ(vexa_comm_rb_delete(&cfg, k.data(), &out), DPP_OK);
                // A dynamic node that is handed back must have its tree and list links cleared
                // before the caller reuses or frees it.
                EXPECT_EQ(out->p_left, nullptr);
                EXPECT_EQ(out->p_right, nullptr);
                EXPECT_EQ(out->p_parent, nullptr);
                EXPECT_EQ(out->tn_ln.next, nullptr);
                vexa_comm_free(out);
            }
            // The model holds the sorted keys that are still expected, in the order the list must
            // show them.
            model.erase(std::find(model.begin(), model.end(), v));
            EXPECT_EQ(listed_values(cfg), model) << "after deleting root " << v << (two ? " (two children)" : "");
        }
        ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);
    }
}

TEST_F(RbTreeTest, MissingKeysAndTheirTraceLines)
{
    VEXA_RB_CFG cfg{};
    ASSERT_EQ(vexa_comm_rb_init(&cfg, 4, 4, nullptr), DPP_OK);
    Key4 k1 = k4(1), k2 = k4(2);
    uint32_t idx;
    ASSERT_EQ(vexa_comm_rb_insert(&cfg, k1.data(), &idx), DPP_OK);

    g_vexa_print_level = VEXA_TRACE_LEVEL_ALL;
    vxp_user_log_clear();
    EXPECT_EQ(vexa_comm_rb_delete(&cfg, k2.data(), &idx), VEXA_RC_RB_KEY_NOT_FOUND);
    // Even at ALL level a failed delete stays silent, while a failed search below traces a line.
    EXPECT_EQ(vxp_user_log_count(), 0u) << "a missing key on delete is not logged";

    EXPECT_EQ(vexa_comm_rb_search(&cfg, k2.data(), &idx), VEXA_RC_RB_KEY_NOT_FOUND);
    EXPECT_TRUE(cont_log_has("VEXA_COMM_TRACE_ALL", "rb srh fail \n"));

    vxp_user_log_clear();
    ASSERT_EQ(vexa_comm_rb_delete(&cfg, k1.data(), &idx), DPP_OK);
    // A successful delete traces a line at ALL level.
    EXPECT_TRUE(cont_log_has("VEXA_COMM_TRACE_ALL", " find the key!\n"));

    g_vexa_print_level = VEXA_TRACE_LEVEL_ERROR;
    vxp_user_log_clear();
    // The only key is gone, so the tree is empty. At ERROR level neither miss adds a log line.
    EXPECT_EQ(vexa_comm_rb_search(&cfg, k1.data(), &idx), VEXA_RC_RB_KEY_NOT_FOUND);
    EXPECT_EQ(vexa_comm_rb_delete(&cfg, k1.data(), &idx), VEXA_RC_RB_KEY_NOT_FOUND) << "empty tree";
    EXPECT_EQ(vxp_user_log_count(), 0u);
    ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);
}

TEST_F(RbTreeTest, InsertAtAGivenIndex)
{
    VEXA_RB_CFG cfg{};
    ASSERT_EQ(vexa_comm_rb_init(&cfg, 3, 4, nullptr), DPP_OK);
    Key4 k50 = k4(50), k20 = k4(20), k70 = k4(70), k99 = k4(99);

    // Index 2 is claimed directly, so the key is copied into slot 2's bytes at offset 8.
    ASSERT_EQ(vexa_comm_rb_insert_spec_index(&cfg, k50.data(), 2), DPP_OK);
    uint32_t idx = 0xAA;
    ASSERT_EQ(vexa_comm_rb_search(&cfg, k50.data(), &idx), DPP_OK);
    EXPECT_EQ(idx, 2u);
    EXPECT_EQ(std::memcmp(cfg.p_keybase + 2 * 4, k50.data(), 4), 0);

    struct Case {
        const char *desc;
        const Key4 *key;
        uint32_t in_idx;
        DPP_STATUS rc;
        const char *callee;  // callee named in the failure line, or null
    } const cases[] = {
        {"equal key", &k50, 0, VEXA_RC_RB_KEY_EXIST, nullptr},
        {"index in use", &k20, 2, VEXA_RC_LSM_INDEX_USED, "vexa_comm_liststack_alloc_spec_index"},
        {"index equal to the capacity", &k20, 3, VEXA_RC_LSM_INDEX_INVALID, "vexa_comm_liststack_alloc_spec_index"},
    };
    // Cases run in order. The equal key is reported before the index is looked at, and the two
    // index failures come from the list stack, whose code appears in the caller's failure line.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        EXPECT_EQ(vexa_comm_rb_insert_spec_index(&cfg, c.key->data(), c.in_idx), c.rc);
        if (c.callee != nullptr) {
            bool callee_line = false;
            for (const auto &r : log_parsed()) {
                callee_line |= r.msg.find(strf("[ErrorCode:0x%x] !-- vexa_comm_rb_insert_spec_index Call %s Fail!",
                                                   c.rc, c.callee)) != std::string::npos;
            }
            EXPECT_TRUE(callee_line);
        }
        // No failed case may add an entry.
        EXPECT_EQ(cfg.tn_list.used, 1u);
    }

    // plain inserts skip the claimed index
    ASSERT_EQ(vexa_comm_rb_insert(&cfg, k20.data(), &idx), DPP_OK);
    // Plain inserts take the free indexes 0 and 1 and skip the claimed 2.
    EXPECT_EQ(idx, 0u);
    ASSERT_EQ(vexa_comm_rb_insert(&cfg, k70.data(), &idx), DPP_OK);
    EXPECT_EQ(idx, 1u);
    // When every index is in use, the claim fails in the list stack with LSM_FULL, not with the
    // tree's own FULL.
    EXPECT_EQ(vexa_comm_rb_insert_spec_index(&cfg, k99.data(), 0), VEXA_RC_LSM_FULL);
    EXPECT_EQ(listed_values(cfg), (std::vector<uint32_t>{20, 50, 70}));

    // a freed index can be claimed again
    ASSERT_EQ(vexa_comm_rb_delete(&cfg, k20.data(), &idx), DPP_OK);
    // Deleting 20 released index 0, so it can be claimed again.
    ASSERT_EQ(vexa_comm_rb_insert_spec_index(&cfg, k99.data(), 0), DPP_OK);
    ASSERT_EQ(vexa_comm_rb_search(&cfg, k99.data(), &idx), DPP_OK);
    EXPECT_EQ(idx, 0u);
    EXPECT_EQ(listed_values(cfg), (std::vector<uint32_t>{50, 70, 99}));
    ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);

    // dynamic trees do not support it
    VEXA_RB_CFG dy{};
    ASSERT_EQ(vexa_comm_rb_init(&dy, 0, 4, nullptr), DPP_OK);
    vxp_user_log_clear();
    // Dynamic trees have no index pool, so the call is refused and nothing is inserted.
    EXPECT_EQ(vexa_comm_rb_insert_spec_index(&dy, k50.data(), 0), VEXA_RC_RB_MODE_UNSUPPORTED);
    EXPECT_TRUE(cont_log_has("VEXA_COMM_PRINT", "vexa_comm_rb_insert_spec_index: dynamic mode is not support ! Error"));
    EXPECT_EQ(dy.tn_list.used, 0u);
    ASSERT_EQ(vexa_comm_rb_destroy(&dy), DPP_OK);
}

TEST_F(RbTreeTest, FirstAndLastKey)
{
    for (uint32_t total : {16u, 0u}) {
        SCOPED_TRACE(total != 0 ? "static" : "dynamic");
        VEXA_RB_CFG cfg{};
        ASSERT_EQ(vexa_comm_rb_init(&cfg, total, 4, nullptr), DPP_OK);
        // Sentinel value, so the check can show that a failed get copies nothing.
        Key4 out = k4(0xDEADBEEF);
        EXPECT_EQ(vexa_comm_rb_get_1st_key(&cfg, out.data()), VEXA_RC_RB_EMPTY);
        EXPECT_EQ(vexa_comm_rb_get_last_key(&cfg, out.data()), VEXA_RC_RB_EMPTY);
        EXPECT_EQ(v4(out.data()), 0xDEADBEEFu) << "nothing copied from an empty tree";
        EXPECT_EQ(vexa_comm_rb_get_1st_tn(&cfg), nullptr);
        EXPECT_EQ(vexa_comm_rb_get_last_tn(&cfg), nullptr);

        // 0x7FFFFFFF and 0x80000000 differ in the top byte's high bit. Ordering 0x80000000 last
        // shows that key bytes compare as unsigned.
        for (uint32_t v : {500u, 3u, 0x7FFFFFFFu, 0x80000000u, 77u}) {
            Key4 k = k4(v);
            if (total != 0) {
                ASSERT_EQ(vexa_comm_rb_insert(&cfg, k.data(), nullptr), DPP_OK);
            } else {
                ASSERT_EQ(vexa_comm_rb_insert(&cfg, dyn_node(v), nullptr), DPP_OK);
            }
        }
        ASSERT_EQ(vexa_comm_rb_get_1st_key(&cfg, out.data()), DPP_OK);
        EXPECT_EQ(v4(out.data()), 3u);
        ASSERT_EQ(vexa_comm_rb_get_last_key(&cfg, out.data()), DPP_OK);
        EXPECT_EQ(v4(out.data()), 0x80000000u) << "bytes compare unsigned";
        EXPECT_EQ(v4(vexa_comm_rb_get_1st_tn(&cfg)->p_key), 3u);
        EXPECT_EQ(v4(vexa_comm_rb_get_last_tn(&cfg)->p_key), 0x80000000u);
        if (total == 0) {
            free_all_dynamic(&cfg);
        }
        ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);
    }
}

// Returns 1 when a is below b and -1 when it is above, which reverses numeric order. The key-size
// argument is ignored because keys are always four bytes here.
int32_t desc_u32_cmp(const void *a, const void *b, uint32_t)
{
    uint32_t x = v4(a), y = v4(b);
    return x < y ? 1 : (x == y ? 0 : -1);
}

TEST_F(RbTreeTest, TheConfiguredComparisonDecidesTheOrder)
{
    VEXA_RB_CFG cfg{};
    ASSERT_EQ(vexa_comm_rb_init(&cfg, 8, 4, desc_u32_cmp), DPP_OK);
    EXPECT_EQ(cfg.p_cmpfun, desc_u32_cmp);
    for (uint32_t v : {5u, 1u, 9u, 3u}) {
        Key4 k = k4(v);
        ASSERT_EQ(vexa_comm_rb_insert(&cfg, k.data(), nullptr), DPP_OK);
    }
    // The list follows the configured comparison, so the first key is the largest number.
    EXPECT_EQ(listed_values(cfg), (std::vector<uint32_t>{9, 5, 3, 1}));
    Key4 out;
    ASSERT_EQ(vexa_comm_rb_get_1st_key(&cfg, out.data()), DPP_OK);
    EXPECT_EQ(v4(out.data()), 9u);
    ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);
}

TEST_F(RbTreeTest, InitTwiceDestroyAndInitAgain)
{
    VEXA_RB_CFG cfg{};
    ASSERT_EQ(vexa_comm_rb_init(&cfg, 4, 4, nullptr), DPP_OK);
    Key4 k = k4(9);
    ASSERT_EQ(vexa_comm_rb_insert(&cfg, k.data(), nullptr), DPP_OK);
    // A byte copy of the whole record, used to show that the second init writes nothing.
    VEXA_RB_CFG snap = cfg;

    vxp_user_log_clear();
    // The second init returns DPP_OK but only logs, even though it asks for a different capacity,
    // key size and comparison.
    EXPECT_EQ(vexa_comm_rb_init(&cfg, 100, 8, desc_u32_cmp), DPP_OK);
    EXPECT_TRUE(cont_log_has("VEXA_COMM_TRACE_ERROR", "\n vexa_comm_rb_init already init!"));
    EXPECT_EQ(std::memcmp(&snap, &cfg, sizeof(cfg)), 0) << "second init changes nothing";

    ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);
    VEXA_RB_CFG zero{};
    // destroy clears is_init together with the rest of the record, which is what allows the
    // re-init that follows.
    EXPECT_EQ(std::memcmp(&zero, &cfg, sizeof(cfg)), 0) << "destroy zeroes the record";
    // malloc_start() is the count when the test began, so every pool that init allocated has been
    // freed.
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());

    // re-initialised in the other mode, with another key size
    ASSERT_EQ(vexa_comm_rb_init(&cfg, 0, 8, nullptr), DPP_OK);
    EXPECT_EQ(cfg.is_dynamic, 1u);
    EXPECT_EQ(cfg.key_size, 8u);
    ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);
    // A static tree after a dynamic one again starts its indexes at 0.
    ASSERT_EQ(vexa_comm_rb_init(&cfg, 2, 4, nullptr), DPP_OK);
    uint32_t idx = 0xAA;
    ASSERT_EQ(vexa_comm_rb_insert(&cfg, k.data(), &idx), DPP_OK);
    EXPECT_EQ(idx, 0u);
    ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);
}

TEST_F(RbTreeTest, DestroyLeavesDynamicNodesToTheirOwner)
{
    VEXA_RB_CFG cfg{};
    ASSERT_EQ(vexa_comm_rb_init(&cfg, 0, 4, nullptr), DPP_OK);
    std::vector<VEXA_RB_TN *> nodes;
    for (uint32_t v = 0; v < 5; v++) {
        nodes.push_back(dyn_node(v));
        ASSERT_EQ(vexa_comm_rb_insert(&cfg, nodes.back(), nullptr), DPP_OK);
    }
    // The count includes the five caller-owned nodes; destroy must not free any of them.
    uint32_t live = g_vexa_malloc_num;
    ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);
    EXPECT_EQ(g_vexa_malloc_num, live);
    // The nodes outlive the tree and are released by their owner.
    for (auto *n : nodes) {
        vexa_comm_free(n);
    }
}

TEST_F(RbTreeTest, InitFailsCleanlyWhenAnAllocationFails)
{
    // static init allocates the list stack, the key pool and the node array
    for (uint32_t nth = 1; nth <= 3; nth++) {
        SCOPED_TRACE(strf("allocation %u fails", nth));
        VEXA_RB_CFG cfg{};
        uint32_t num_before = g_vexa_malloc_num;
        // The nth allocation in init fails. Failure is switched off again right after, so the
        // retry below and later tests allocate normally.
        vxp_user_kmalloc_fail_nth(nth);
        DPP_STATUS rc = vexa_comm_rb_init(&cfg, 16, 4, nullptr);
        vxp_user_kmalloc_fail_nth(0);
        // A failed first allocation is reported by the list stack; a failure of the second or
        // third shows up as a null pointer.
        EXPECT_EQ(rc, nth == 1 ? VEXA_RC_LSM_ALLOC_FAIL : VEXA_RC_POINT_NULL);
        EXPECT_EQ(cfg.is_init, 0u);
        EXPECT_EQ(g_vexa_malloc_num, num_before) << "what was allocated before the failure is freed";
        // the record can be initialised afterwards
        ASSERT_EQ(vexa_comm_rb_init(&cfg, 16, 4, nullptr), DPP_OK);
        ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);
    }

    VEXA_RB_CFG cfg{};
    EXPECT_EQ(vexa_comm_rb_init(&cfg, 0x40000000, 4, nullptr), VEXA_RC_VALUE_INVALID) << "index does not fit";
    // 0x10000 keys of 0x10000 bytes need 2^32 bytes, one more than 32 bits hold.
    EXPECT_EQ(vexa_comm_rb_init(&cfg, 0x10000, 0x10000, nullptr), VEXA_RC_VALUE_INVALID) << "key pool overflows";
    EXPECT_EQ(vexa_comm_rb_init(&cfg, 4, 0, nullptr), VEXA_RC_VALUE_INVALID) << "keys of no bytes";
    EXPECT_EQ(cfg.is_init, 0u);
}

// Each case's status is taken while the array is built, in the listed order, before any check
// runs.
TEST_F(RbTreeTest, NullArguments)
{
    VEXA_RB_CFG cfg{};
    ASSERT_EQ(vexa_comm_rb_init(&cfg, 4, 4, nullptr), DPP_OK);
    Key4 k = k4(1);
    uint32_t idx;
    struct Case {
        const char *desc;
        DPP_STATUS rc;
    } const cases[] = {
        {"init", vexa_comm_rb_init(nullptr, 4, 4, nullptr)},
        {"destroy", vexa_comm_rb_destroy(nullptr)},
        {"insert cfg", vexa_comm_rb_insert(nullptr, k.data(), &idx)},
        {"insert key", vexa_comm_rb_insert(&cfg, nullptr, &idx)},
        {"delete out", vexa_comm_rb_delete(&cfg, k.data(), nullptr)},
        {"search out", vexa_comm_rb_search(&cfg, k.data(), nullptr)},
        {"search key", vexa_comm_rb_search(&cfg, nullptr, &idx)},
        {"insert at index key", vexa_comm_rb_insert_spec_index(&cfg, nullptr, 0)},
        {"first key out", vexa_comm_rb_get_1st_key(&cfg, nullptr)},
        {"last key cfg", vexa_comm_rb_get_last_key(nullptr, k.data())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        EXPECT_EQ(c.rc, VEXA_RC_POINT_NULL);
    }
    // Calls that return a pointer or a flag answer null and "empty" for a null record.
    EXPECT_EQ(vexa_comm_rb_get_1st_tn(nullptr), nullptr);
    EXPECT_EQ(vexa_comm_rb_is_none(nullptr), 1u);
    // The null-key insert and insert-at-index calls left the static tree empty.
    EXPECT_EQ(cfg.tn_list.used, 0u);

    // a dynamic node without a key
    VEXA_RB_CFG dy{};
    ASSERT_EQ(vexa_comm_rb_init(&dy, 0, 4, nullptr), DPP_OK);
    // A zeroed node has a null p_key, and insert refuses it.
    VEXA_RB_TN bare{};
    EXPECT_EQ(vexa_comm_rb_insert(&dy, &bare, nullptr), VEXA_RC_POINT_NULL);
    ASSERT_EQ(vexa_comm_rb_destroy(&dy), DPP_OK);
    ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);
}

// A balanced tree never gets near the path stack's bound; a hand-made chain
// of 100 nodes does, and the walk is refused rather than overrun.
TEST_F(RbTreeTest, WalkDeeperThanThePathStackIsRefused)
{
    VEXA_RB_CFG cfg{};
    ASSERT_EQ(vexa_comm_rb_init(&cfg, 0, 4, nullptr), DPP_OK);
    std::vector<Key4> keys(100);
    // The nodes live in test-owned vectors. Destroy leaves dynamic nodes alone, so these are never
    // freed by the tree.
    std::vector<VEXA_RB_TN> chain(100);
    for (uint32_t i = 0; i < 100; i++) {
        keys[i] = k4(i);
        chain[i] = VEXA_RB_TN{};
        chain[i].p_key = keys[i].data();
        chain[i].color_lsv = VEXA_RB_COLOR_BLACK;
        // Each list link points back to its node, as insert would set it, so the list and tree
        // walks agree.
        chain[i].tn_ln.data = &chain[i];
        if (i > 0) {
            chain[i - 1].p_right = &chain[i];
            chain[i].p_parent = &chain[i - 1];
        }
        // Linked in key order, so list order matches the chain.
        ASSERT_EQ(vexa_comm_double_link_insert_last(&chain[i].tn_ln, &cfg.tn_list), DPP_OK);
    }
    // Set by hand to skip balancing, which yields a chain 100 nodes deep that insert would never
    // build.
    cfg.p_root = &chain[0];

    struct Case {
        const char *desc;
        uint32_t key;
    } const cases[] = {{"delete at depth 96", 95}, {"delete past the end", 1000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        Key4 k = k4(c.key);
        VEXA_RB_TN *out = nullptr;
        // Both the deep key and the absent key walk past the bound, so both fail the same way.
        // Nothing is handed back and no list entry is removed.
        EXPECT_EQ(vexa_comm_rb_delete(&cfg, k.data(), &out), VEXA_RC_VALUE_INVALID);
        EXPECT_TRUE(np_log_contains("[Error:VALUE[0x5f] INVALID] [max=0x5e]"));
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(cfg.tn_list.used, 100u);
    }
    Key4 far = k4(1000);
    VEXA_RB_TN extra{};
    extra.p_key = far.data();
    // Inserting 1000 walks the whole chain and hits the same refusal.
    EXPECT_EQ(vexa_comm_rb_insert(&cfg, &extra, nullptr), VEXA_RC_VALUE_INVALID) << "insert is bounded too";
    VEXA_RB_TN *found = nullptr;
    Key4 deep = k4(99);
    EXPECT_EQ(vexa_comm_rb_search(&cfg, deep.data(), &found), DPP_OK) << "search needs no path stack";
    // Search follows child links only, so it reaches the hundredth node.
    EXPECT_EQ(found, &chain[99]);
    ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);
}

} // namespace
