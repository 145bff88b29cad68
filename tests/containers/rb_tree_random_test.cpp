// Long random insert/delete/search runs of the red-black tree against
// std::map, in both storage modes, checking every invariant after each step.
#include <array>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "containers_test_util.h"
#include "rb_tree_check.h"

namespace {

constexpr uint32_t kKeySize = 4;
using Key = std::array<uint8_t, kKeySize>;

struct RunCfg {
    const char *desc;
    bool dynamic;
    uint32_t capacity;   // static mode
    uint32_t key_space;  // distinct keys drawn from
    uint32_t seed;
    int ops;
};

// gtest prints a parameter as its description instead of its raw bytes.
void PrintTo(const RunCfg &rc, std::ostream *os)
{
    *os << rc.desc;
}

// Distinct random keys; std::array orders like memcmp (unsigned bytes).
std::vector<Key> make_keys(uint32_t n, uint32_t seed)
{
    // The seed is mixed so the key draw differs from the operation stream, which uses rc.seed
    // directly.
    std::mt19937 rng(seed * 7919u + 1);
    std::set<Key> seen;
    std::vector<Key> out;
    while (out.size() < n) {
        Key k;
        for (auto &b : k) {
            b = static_cast<uint8_t>(rng());
        }
        // keep a few keys that differ only in their last byte
        if (out.size() % 17 == 1) {
            // At sizes 1, 18, 35 and so on, the new key is the previous one with its last bit
            // flipped, so some neighbours differ only in the final byte.
            k = out.back();
            k[kKeySize - 1] ^= 1;
        }
        if (seen.insert(k).second) {
            out.push_back(k);
        }
    }
    return out;
}

class RbRandom : public ContainerTest, public ::testing::WithParamInterface<RunCfg> {
protected:
    void run(const RunCfg &rc);
};

void RbRandom::run(const RunCfg &rc)
{
    SCOPED_TRACE(rc.desc);
    std::vector<Key> keys = make_keys(rc.key_space, rc.seed);
    VEXA_RB_CFG cfg{};
    // A capacity of 0 selects a dynamic tree; otherwise the tree has a pool of rc.capacity nodes.
    ASSERT_EQ(vexa_comm_rb_init(&cfg, rc.dynamic ? 0 : rc.capacity, kKeySize, nullptr), DPP_OK);

    std::map<Key, uint32_t> st_model;      // key -> index
    std::map<Key, VEXA_RB_TN *> dy_model;  // key -> node
    // Mirrors the static tree's index stack: fresh indexes ascend, and freed ones are pushed on
    // the front.
    std::deque<uint32_t> chain;            // list stack: front is handed out next
    for (uint32_t i = 0; i < rc.capacity; i++) {
        chain.push_back(i);
    }
    auto model_size = [&] { return rc.dynamic ? dy_model.size() : st_model.size(); };

    std::mt19937 rng(rc.seed);
    for (int step = 0; step < rc.ops; step++) {
        const Key &k = keys[rng() % keys.size()];
        // 0-44 insert, 45-74 delete, 75-94 search, and 95-99 either insert at a given index
        // (static) or fetch the first and last keys (dynamic).
        uint32_t dice = rng() % 100;
        SCOPED_TRACE(strf("step %d dice %u size %zu", step, dice, model_size()));

        if (dice < 45) {  // insert
            if (rc.dynamic) {
                // Node and key share one block, so one vexa_comm_free releases both.
                auto *n = static_cast<VEXA_RB_TN *>(ic_comm_malloc_memory(sizeof(VEXA_RB_TN) + kKeySize));
                std::memcpy(n + 1, k.data(), kKeySize);
                n->p_key = n + 1;
                VEXA_RB_TN *out = nullptr;
                DPP_STATUS s = vexa_comm_rb_insert(&cfg, n, &out);
                auto it = dy_model.find(k);
                if (it != dy_model.end()) {
                    ASSERT_EQ(s, VEXA_RC_RB_KEY_EXIST);
                    ASSERT_EQ(out, it->second);
                    // On a duplicate the tree keeps its original node, so the unused new one is
                    // freed here.
                    vexa_comm_free(n);
                } else {
                    ASSERT_EQ(s, DPP_OK);
                    ASSERT_EQ(out, n);
                    dy_model[k] = n;
                }
            } else {
                uint32_t idx = 0xAAAA;
                // A static insert takes the key bytes and returns a pool index; the checks below
                // find the key stored in the tree's own pool.
                DPP_STATUS s = vexa_comm_rb_insert(&cfg, const_cast<uint8_t *>(k.data()), &idx);
                auto it = st_model.find(k);
                if (it != st_model.end()) {
                    ASSERT_EQ(s, VEXA_RC_RB_KEY_EXIST);
                    ASSERT_EQ(idx, it->second);
                } else if (st_model.size() == rc.capacity) {
                    ASSERT_EQ(s, VEXA_RC_RB_FULL);
                } else {
                    ASSERT_EQ(s, DPP_OK);
                    // The new index is the front of the index chain.
                    ASSERT_EQ(idx, chain.front()) << "index order of the list stack";
                    chain.pop_front();
                    st_model[k] = idx;
                }
            }
        } else if (dice < 75) {  // delete
            if (rc.dynamic) {
                VEXA_RB_TN *out = nullptr;
                DPP_STATUS s = vexa_comm_rb_delete(&cfg, k.data(), &out);
                auto it = dy_model.find(k);
                if (it == dy_model.end()) {
                    ASSERT_EQ(s, VEXA_RC_RB_KEY_NOT_FOUND);
                } else {
                    ASSERT_EQ(s, DPP_OK);
                    ASSERT_EQ(out, it->second);
                    // Delete hands back the test-owned node, which is freed here.
                    vexa_comm_free(out);
                    dy_model.erase(it);
                }
            } else {
                uint32_t idx = 0xAAAA;
                DPP_STATUS s = vexa_comm_rb_delete(&cfg, k.data(), &idx);
                auto it = st_model.find(k);
                if (it == st_model.end()) {
                    ASSERT_EQ(s, VEXA_RC_RB_KEY_NOT_FOUND);
                } else {
                    ASSERT_EQ(s, DPP_OK);
                    ASSERT_EQ(idx, it->second);
                    // A freed index goes on the front and is handed out next.
                    chain.push_front(idx);
                    st_model.erase(it);
                }
            }
        } else if (dice < 95) {  // search
            if (rc.dynamic) {
                VEXA_RB_TN *out = nullptr;
                DPP_STATUS s = vexa_comm_rb_search(&cfg, k.data(), &out);
                auto it = dy_model.find(k);
                ASSERT_EQ(s, it == dy_model.end() ? VEXA_RC_RB_KEY_NOT_FOUND : DPP_OK);
                if (it != dy_model.end()) {
                    ASSERT_EQ(out, it->second);
                }
            } else {
                uint32_t idx = 0xAAAA;
                DPP_STATUS s = vexa_comm_rb_search(&cfg, k.data(), &idx);
                auto it = st_model.find(k);
                ASSERT_EQ(s, it == st_model.end() ? VEXA_RC_RB_KEY_NOT_FOUND : DPP_OK);
                if (it != st_model.end()) {
                    ASSERT_EQ(idx, it->second);
                }
            }
        } else if (!rc.dynamic) {  // insert at a given index
            uint32_t want = rng() % rc.capacity;
            DPP_STATUS s = vexa_comm_rb_insert_spec_index(&cfg, k.data(), want);
            bool in_chain = std::find(chain.begin(), chain.end(), want) != chain.end();
            // Checked in the tree's order: an existing key first, then a full pool, then an index
            // already in use.
            if (st_model.count(k) != 0) {
                ASSERT_EQ(s, VEXA_RC_RB_KEY_EXIST);
            } else if (chain.empty()) {
                ASSERT_EQ(s, VEXA_RC_LSM_FULL);
            } else if (!in_chain) {
                ASSERT_EQ(s, VEXA_RC_LSM_INDEX_USED);
            } else {
                ASSERT_EQ(s, DPP_OK);
                chain.erase(std::find(chain.begin(), chain.end(), want));
                st_model[k] = want;
            }
        } else {  // first and last key
            // Reached only in dynamic mode, since static runs take the branch above, so dy_model
            // is the reference.
            Key first{}, last{};
            DPP_STATUS s1 = vexa_comm_rb_get_1st_key(&cfg, first.data());
            DPP_STATUS s2 = vexa_comm_rb_get_last_key(&cfg, last.data());
            if (dy_model.empty()) {
                ASSERT_EQ(s1, VEXA_RC_RB_EMPTY);
                ASSERT_EQ(s2, VEXA_RC_RB_EMPTY);
            } else {
                ASSERT_EQ(s1, DPP_OK);
                ASSERT_EQ(s2, DPP_OK);
                ASSERT_EQ(first, dy_model.begin()->first);
                ASSERT_EQ(last, dy_model.rbegin()->first);
            }
        }

        // the whole structure after every step
        RbCheckResult chk = rb_check(cfg);
        // Stops the run at the first failure of the checker or of any step.
        ASSERT_FALSE(::testing::Test::HasFailure());
        ASSERT_EQ(cfg.tn_list.used, model_size());
        ASSERT_EQ(vexa_comm_rb_is_none(&cfg), model_size() == 0 ? 1u : 0u);
        size_t i = 0;
        if (rc.dynamic) {
            // tn_list ascends in memcmp order, which is std::map's order for these keys, so
            // position i must match the model's i-th entry.
            for (const auto &[mk, node] : dy_model) {
                ASSERT_EQ(chk.listed[i], node);
                ASSERT_EQ(std::memcmp(chk.listed[i]->p_key, mk.data(), kKeySize), 0);
                i++;
            }
        } else {
            for (const auto &[mk, idx] : st_model) {
                // The node's pool index must equal the index the model recorded for its key.
                ASSERT_EQ(vexa_comm_rb_tn_index(chk.listed[i]), idx);
                ASSERT_EQ(std::memcmp(chk.listed[i]->p_key, mk.data(), kKeySize), 0);
                i++;
            }
            // The tree's index stack counts exactly one used index per stored key.
            ASSERT_EQ(cfg.p_lsm->used_num, st_model.size());
        }
    }

    // Dynamic nodes belong to the test, so each is deleted and freed before destroy.
    if (rc.dynamic) {
        for (auto &[mk, node] : dy_model) {
            VEXA_RB_TN *out = nullptr;
            ASSERT_EQ(vexa_comm_rb_delete(&cfg, mk.data(), &out), DPP_OK);
            vexa_comm_free(out);
        }
        EXPECT_EQ(cfg.p_root, nullptr);
    }
    ASSERT_EQ(vexa_comm_rb_destroy(&cfg), DPP_OK);
}

// Small pools and key spaces force collisions and full pools; capacity 1 is full after any single
// insert.
const RunCfg kRuns[] = {
    {"static, 300 of 500 keys, seed 1", false, 300, 500, 1, 20000},
    {"static, 300 of 500 keys, seed 2", false, 300, 500, 2, 20000},
    {"static, 300 of 500 keys, seed 3", false, 300, 500, 3, 20000},
    {"static, 48 of 64 keys (collisions, often full)", false, 48, 64, 4, 20000},
    {"static, capacity 1", false, 1, 4, 5, 2000},
    {"dynamic, 500 keys, seed 1", true, 0, 500, 1, 20000},
    {"dynamic, 500 keys, seed 2", true, 0, 500, 2, 20000},
    {"dynamic, 500 keys, seed 3", true, 0, 500, 3, 20000},
    {"dynamic, 64 keys (collisions)", true, 0, 64, 4, 20000},
};

TEST_P(RbRandom, MatchesStdMap)
{
    run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Runs, RbRandom, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RunCfg> &info) {
                             // gtest names allow only letters, digits and underscores, so the name
                             // is built from the mode and the index instead of the description.
                             return strf("%s_%zu", info.param.dynamic ? "dynamic" : "static", info.index);
                         });

} // namespace
