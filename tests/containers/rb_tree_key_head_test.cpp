// Key-head trees: the same random run in a tree that compares the heads
// kept beside its nodes and in one that compares whole keys must give the
// same results and the same tree, node for node (shape, colours, order).
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "containers_test_util.h"
#include "rb_tree_check.h"

namespace {

constexpr uint32_t kKeySize = 24;

// A node with its key's head right before it, as a key-head tree wants.
struct HeadNode {
    // The key head sits in the 8 bytes right before the tree node; the static_assert below pins
    // that offset.
    uint64_t head;
    VEXA_RB_TN tn;
    uint8_t key[kKeySize];
};
static_assert(offsetof(HeadNode, tn) == sizeof(uint64_t));

// Reads the first 8 key bytes big-endian, so comparing heads as numbers gives the same order as
// memcmp on those bytes; for example, seven 0 bytes followed by 1 give 1.
uint64_t head_of(const uint8_t *key)
{
    uint64_t h = 0;
    for (int i = 0; i < 8; i++) {
        h = h << 8 | key[i];
    }
    return h;
}

// Whole-key order, counted: a key-head tree calls it on head ties only.
uint32_t g_cmp_calls = 0;
int32_t whole_key_cmp(const void *p_new, const void *p_old, uint32_t key_size)
{
    // Reset before each operation, so one tree's calls can be counted apart from the other's.
    g_cmp_calls++;
    return std::memcmp(p_new, p_old, key_size);
}

// Byte order of two keys of one size, written out: the library's own
// vector compare trips -O3's object-size warning.
struct KeyLess {
    bool operator()(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) const
    {
        for (size_t i = 0; i < a.size() && i < b.size(); i++) {
            if (a[i] != b[i]) {
                return a[i] < b[i];
            }
        }
        // Equal up to the shorter length: the shorter key orders first.
        return a.size() < b.size();
    }
};

struct Tree {
    VEXA_RB_CFG cfg{};
    // The map owns every node linked into the tree and frees it only after the tree has let it go.
    std::map<std::vector<uint8_t>, std::unique_ptr<HeadNode>, KeyLess> nodes;

    explicit Tree(bool by_head)
    {
        // Both trees are dynamic (capacity 0) and use whole_key_cmp; only the key-head tree
        // switches on head comparison, while it is still empty.
        EXPECT_EQ(vexa_comm_rb_init(&cfg, 0, kKeySize, whole_key_cmp), DPP_OK);
        if (by_head) {
            EXPECT_EQ(vexa_comm_rb_key_head_enable(&cfg), DPP_OK);
        }
    }
    // Destroy must succeed, so the tests empty each tree before it goes out of scope.
    ~Tree() { EXPECT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK); }

    DPP_STATUS insert(const std::vector<uint8_t> &k)
    {
        // A node that is not inserted is freed when n goes out of scope.
        auto n = std::make_unique<HeadNode>();
        std::memcpy(n->key, k.data(), kKeySize);
        n->head = head_of(n->key);
        n->tn.p_key = n->key;
        VEXA_RB_TN *out = nullptr;
        DPP_STATUS rc = vexa_comm_rb_insert(&cfg, &n->tn, &out);
        if (rc == DPP_OK) {
            EXPECT_EQ(out, &n->tn);
            nodes[k] = std::move(n);
        } else if (rc == VEXA_RC_RB_KEY_EXIST) {
            // On a duplicate, out names the node already in the tree.
            EXPECT_EQ(out, &nodes.at(k)->tn);
        }
        return rc;
    }

    DPP_STATUS remove(const std::vector<uint8_t> &k)
    {
        VEXA_RB_TN *out = nullptr;
        DPP_STATUS rc = vexa_comm_rb_delete(&cfg, k.data(), &out);
        if (rc == DPP_OK) {
            // The tree hands back the stored node; erasing the map entry then frees it.
            EXPECT_EQ(out, &nodes.at(k)->tn);
            nodes.erase(k);
        }
        return rc;
    }

    DPP_STATUS search(const std::vector<uint8_t> &k)
    {
        VEXA_RB_TN *out = nullptr;
        DPP_STATUS rc = vexa_comm_rb_search(&cfg, k.data(), &out);
        if (rc == DPP_OK) {
            EXPECT_EQ(out, &nodes.at(k)->tn);
        }
        return rc;
    }

    // Every node as (key, colour, parent key, left key, right key), in order.
    std::vector<std::vector<uint8_t>> shape() const
    {
        // A null link becomes an empty vector, so a missing child shows up in the comparison.
        auto key_of = [](const VEXA_RB_TN *t) {
            return t == nullptr ? std::vector<uint8_t>{} : std::vector<uint8_t>(static_cast<const uint8_t *>(t->p_key),
                                                                               static_cast<const uint8_t *>(t->p_key) +
                                                                                   kKeySize);
        };
        std::vector<std::vector<uint8_t>> out;
        // Taking a shape also checks every invariant of the tree.
        RbCheckResult r = rb_check(cfg);
        for (const VEXA_RB_TN *t : r.in_order) {
            for (const VEXA_RB_TN *x : std::initializer_list<const VEXA_RB_TN *>{t, t->p_parent, t->p_left, t->p_right}) {
                out.push_back(key_of(x));
            }
            // Each node adds five entries: its key, its parent's, left's and right's keys, then
            // its colour as one byte.
            out.push_back({static_cast<uint8_t>(t->color_lsv & VEXA_RB_COLOR_MASK)});
        }
        return out;
    }
};

// Keys whose heads often tie: a few heads, tails that differ anywhere.
std::vector<std::vector<uint8_t>> make_keys(uint32_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::set<std::vector<uint8_t>, KeyLess> seen;
    std::vector<std::vector<uint8_t>> out;
    while (out.size() < n) {
        std::vector<uint8_t> k(kKeySize);
        // Only 24 heads exist: bytes 0..6 are 0 or 0xF0 by the head's parity and byte 7 is head *
        // 11, so head 5 gives seven 0xF0 bytes and then 55.
        uint32_t head = rng() % 24;
        for (uint32_t i = 0; i < 8; i++) {
            k[i] = static_cast<uint8_t>(i == 7 ? head * 11 : (head & 1) * 0xF0);
        }
        for (uint32_t i = 8; i < kKeySize; i++) {
            // About two thirds of the tail bytes are 0, so many keys also share long tails.
            k[i] = static_cast<uint8_t>(rng() % 3 == 0 ? rng() : 0);
        }
        // Duplicate draws are dropped, so exactly n distinct keys come back.
        if (seen.insert(k).second) {
            out.push_back(k);
        }
    }
    return out;
}

class RbKeyHead : public ContainerTest {};

TEST_F(RbKeyHead, SameResultsAndSameTreeAsWholeKeyComparisons)
{
    struct Case {
        const char *desc;
        uint32_t keys;
        uint32_t seed;
        int ops;
    };
    const Case cases[] = {
        {"small, mostly ties", 40, 1, 2000},
        {"larger", 600, 2, 6000},
        {"larger, other draw", 600, 3, 6000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        std::vector<std::vector<uint8_t>> keys = make_keys(c.keys, c.seed);
        Tree plain(false);
        Tree by_head(true);
        // Operations use their own seed, apart from the key draw.
        std::mt19937 rng(c.seed * 31u);
        uint32_t plain_calls = 0;
        uint32_t head_calls = 0;
        for (int op = 0; op < c.ops; op++) {
            // Each step applies the same key and operation to both trees.
            const std::vector<uint8_t> &k = keys[rng() % keys.size()];
            uint32_t what = rng() % 3;
            g_cmp_calls = 0;
            DPP_STATUS a = what == 0 ? plain.insert(k) : what == 1 ? plain.remove(k) : plain.search(k);
            plain_calls += g_cmp_calls;
            g_cmp_calls = 0;
            DPP_STATUS b = what == 0 ? by_head.insert(k) : what == 1 ? by_head.remove(k) : by_head.search(k);
            head_calls += g_cmp_calls;
            ASSERT_EQ(a, b) << "op " << op;
            // Shapes are compared every 97th operation and after the last one.
            if (op % 97 == 0 || op == c.ops - 1) {
                ASSERT_EQ(plain.shape(), by_head.shape()) << "op " << op;
            }
        }
        EXPECT_EQ(plain.nodes.size(), by_head.nodes.size());
        // Heads settle most comparisons, so the key-head tree must call the whole-key compare
        // fewer times.
        EXPECT_LT(head_calls, plain_calls) << "ties only";
        // Removing every key, in order, from both trees leaves them empty for the destructors.
        while (!plain.nodes.empty()) {
            std::vector<uint8_t> k = plain.nodes.begin()->first;
            ASSERT_EQ(plain.remove(k), DPP_OK);
            ASSERT_EQ(by_head.remove(k), DPP_OK);
        }
    }
}

TEST_F(RbKeyHead, EnableTakesAnEmptyDynamicTreeOnly)
{
    EXPECT_EQ(vexa_comm_rb_key_head_enable(nullptr), VEXA_RC_POINT_NULL);

    VEXA_RB_CFG fixed{};
    ASSERT_EQ(vexa_comm_rb_init(&fixed, 8, kKeySize, nullptr), DPP_OK);
    // A static tree (capacity 8) cannot use key heads, and the flag stays 0.
    EXPECT_EQ(vexa_comm_rb_key_head_enable(&fixed), VEXA_RC_RB_MODE_UNSUPPORTED);
    EXPECT_EQ(fixed.key_head, 0u);
    ASSERT_EQ(vexa_comm_rb_destroy(&fixed), DPP_OK);

    VEXA_RB_CFG unset{};
    // A record that was never initialised is refused the same way.
    EXPECT_EQ(vexa_comm_rb_key_head_enable(&unset), VEXA_RC_RB_MODE_UNSUPPORTED);

    // a node already in the tree has no head beside it
    Tree t(false);
    ASSERT_EQ(t.insert(std::vector<uint8_t>(kKeySize, 7)), DPP_OK);
    // A tree that already holds a node is refused; only the failure is checked, not which code
    // comes back.
    EXPECT_NE(vexa_comm_rb_key_head_enable(&t.cfg), DPP_OK);
    EXPECT_EQ(t.cfg.key_head, 0u);
    ASSERT_EQ(t.remove(std::vector<uint8_t>(kKeySize, 7)), DPP_OK);

    Tree h(true);
    // Enabling twice on an empty key-head tree returns OK and leaves key_head at 1.
    EXPECT_EQ(vexa_comm_rb_key_head_enable(&h.cfg), DPP_OK) << "a second enable changes nothing";
    EXPECT_EQ(h.cfg.key_head, 1u);
}

} // namespace
