// Bounded double link list: capacity, ordering, unlinking and release.
#include <vector>

#include "containers_test_util.h"
#include "vexa_comm_double_link.h"

namespace {

// The node's data points back at its Item, so walk can recover the Item from a bare node.
struct Item {
    uint32_t key;
    D_NODE dn;
};

// Clears both links so the node starts unlinked.
void item_init(Item *it, uint32_t key)
{
    it->key = key;
    it->dn.data = it;
    it->dn.prev = nullptr;
    it->dn.next = nullptr;
}

// Walks the list both ways, checks the links agree and returns the items
// in head-to-tail order.
std::vector<Item *> walk(const D_HEAD &h)
{
    // The forward walk checks that each prev points at the node before it. It stops after used + 1
    // items so a cycle cannot loop forever.
    std::vector<Item *> fwd;
    const D_NODE *prev = nullptr;
    for (D_NODE *n = h.p_next; n != nullptr; n = n->next) {
        EXPECT_EQ(n->prev, prev);
        fwd.push_back(static_cast<Item *>(n->data));
        prev = n;
        if (fwd.size() > h.used + 1) {
            ADD_FAILURE() << "list does not end";
            break;
        }
    }
    // The head's tail pointer must be the last node reached going forward.
    EXPECT_EQ(h.p_prev, prev);
    EXPECT_EQ(fwd.size(), h.used);
    std::vector<Item *> back;
    // The backward walk is bounded the same way. It inserts at the front, so both vectors are in
    // head-to-tail order.
    for (D_NODE *n = h.p_prev; n != nullptr && back.size() <= h.used; n = n->prev) {
        back.insert(back.begin(), static_cast<Item *>(n->data));
    }
    EXPECT_EQ(fwd, back);
    return fwd;
}

using DoubleLinkTest = ContainerTest;

TEST_F(DoubleLinkTest, InitRefusesNullHeadAndZeroElements)
{
    // A null head is refused and an error line is logged.
    EXPECT_EQ(vexa_comm_double_link_init(4, nullptr), VEXA_RC_POINT_NULL);
    EXPECT_TRUE(cont_log_has_prefix("VEXA_COMM_TRACE_ERROR", "\n VEXA "));

    D_HEAD h{};
    vxp_user_log_clear();
    // A zero capacity is refused, with code 0x1509 in the logged message.
    EXPECT_EQ(vexa_comm_double_link_init(0, &h), VEXA_RC_DLINK_ELEMENT_NUM);
    EXPECT_TRUE(cont_log_has("VEXA_COMM_TRACE_ERROR", "\nError:[0x1509] vexa_doule_link_init Element Num Err !"));

    // used is set to 7 first to show that init resets it.
    h.used = 7;
    ASSERT_EQ(vexa_comm_double_link_init(3, &h), DPP_OK);
    EXPECT_EQ(h.used, 0u);
    EXPECT_EQ(h.maxnum, 3u);
    EXPECT_EQ(h.p_next, nullptr);
    EXPECT_EQ(h.p_prev, nullptr);
}

enum class Ins { first, last, pre, aft, sort };

// pre inserts before the current head and aft after the current tail. On an empty list the node
// itself is passed as the neighbour. sort passes no comparison and no data.
DPP_STATUS do_insert(Ins how, Item *it, D_HEAD *h)
{
    switch (how) {
    case Ins::first: return vexa_comm_double_link_insert_1st(&it->dn, h);
    case Ins::last: return vexa_comm_double_link_insert_last(&it->dn, h);
    case Ins::pre: return vexa_comm_double_link_insert_pre(&it->dn, h->p_next != nullptr ? h->p_next : &it->dn, h);
    case Ins::aft: return vexa_comm_double_link_insert_aft(&it->dn, h->p_prev != nullptr ? h->p_prev : &it->dn, h);
    case Ins::sort: return vexa_comm_double_link_insert_sort(&it->dn, h, nullptr, nullptr);
    }
    return DPP_ERR;
}

// In a list of capacity 2, the third insert of any kind fails with VALUE_INVALID and leaves the
// list as it was.
TEST_F(DoubleLinkTest, ListOfTwoRefusesTheThirdInsertOfEveryKind)
{
    struct Case {
        const char *desc;
        Ins how;
    } const cases[] = {
        {"insert_1st", Ins::first}, {"insert_last", Ins::last}, {"insert_pre", Ins::pre},
        {"insert_aft", Ins::aft},   {"insert_sort", Ins::sort},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        D_HEAD h{};
        ASSERT_EQ(vexa_comm_double_link_init(2, &h), DPP_OK);
        Item a, b, x;
        item_init(&a, 1);
        item_init(&b, 2);
        item_init(&x, 3);
        ASSERT_EQ(vexa_comm_double_link_insert_1st(&a.dn, &h), DPP_OK);
        ASSERT_EQ(do_insert(c.how, &b, &h), DPP_OK);
        auto before = walk(h);

        vxp_user_log_clear();
        EXPECT_EQ(do_insert(c.how, &x, &h), VEXA_RC_VALUE_INVALID);
        EXPECT_TRUE(cont_log_has_prefix("VEXA_COMM_TRACE_ERROR", "\n ")) << "range line expected";
        bool range_line = false;
        for (const auto &r : log_parsed()) {
            // The range line reports the count the insert would reach, 3, against the allowed 1 to
            // 2.
            range_line |= r.msg.find("[Error:VALUE[0x3] INVALID] [min=0x1,max=0x2]") != std::string::npos;
        }
        EXPECT_TRUE(range_line);
        EXPECT_EQ(walk(h), before);
        EXPECT_EQ(h.used, 2u);
    }
}

TEST_F(DoubleLinkTest, InsertsAtKnownNeighboursKeepHeadAndTail)
{
    struct Case {
        const char *desc;
        Ins how;
        std::vector<uint32_t> expect;  // after inserting 1, 2, 3 in that order
    } const cases[] = {
        {"insert_1st puts each at the head", Ins::first, {3, 2, 1}},
        {"insert_last puts each at the tail", Ins::last, {1, 2, 3}},
        {"insert_pre before the head", Ins::pre, {3, 2, 1}},
        {"insert_aft after the tail", Ins::aft, {1, 2, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        D_HEAD h{};
        ASSERT_EQ(vexa_comm_double_link_init(8, &h), DPP_OK);
        // The first item always goes in by insert_1st; items 2 and 3 go in by the case's kind.
        Item it[3];
        item_init(&it[0], 1);
        ASSERT_EQ(vexa_comm_double_link_insert_1st(&it[0].dn, &h), DPP_OK);
        for (uint32_t i = 1; i < 3; i++) {
            item_init(&it[i], i + 1);
            ASSERT_EQ(do_insert(c.how, &it[i], &h), DPP_OK);
        }
        std::vector<uint32_t> keys;
        for (auto *p : walk(h)) {
            keys.push_back(p->key);
        }
        EXPECT_EQ(keys, c.expect);
    }

    // in the middle: pre and aft link both neighbours
    D_HEAD h{};
    ASSERT_EQ(vexa_comm_double_link_init(8, &h), DPP_OK);
    Item a, b, m1, m2;
    item_init(&a, 1);
    item_init(&b, 4);
    item_init(&m1, 2);
    item_init(&m2, 3);
    ASSERT_EQ(vexa_comm_double_link_insert_last(&a.dn, &h), DPP_OK);
    ASSERT_EQ(vexa_comm_double_link_insert_last(&b.dn, &h), DPP_OK);
    // m1 goes after a and m2 before b, giving 1, 2, 3, 4 with both neighbours linked.
    ASSERT_EQ(vexa_comm_double_link_insert_aft(&m1.dn, &a.dn, &h), DPP_OK);
    ASSERT_EQ(vexa_comm_double_link_insert_pre(&m2.dn, &b.dn, &h), DPP_OK);
    EXPECT_EQ(walk(h), (std::vector<Item *>{&a, &m1, &m2, &b}));
}

// Without a comparison, the list ends up ordered 1, 3, 5, 5, and the later 5 sits ahead of the
// earlier one.
TEST_F(DoubleLinkTest, SortedInsertPutsANewNodeBeforeItsEquals)
{
    D_HEAD h{};
    ASSERT_EQ(vexa_comm_double_link_init(8, &h), DPP_OK);
    Item five_a, three, five_b, one;
    item_init(&five_a, 5);
    item_init(&three, 3);
    item_init(&five_b, 5);
    item_init(&one, 1);
    for (Item *it : {&five_a, &three, &five_b, &one}) {
        ASSERT_EQ(vexa_comm_double_link_insert_sort(&it->dn, &h, nullptr, nullptr), DPP_OK);
    }
    EXPECT_EQ(walk(h), (std::vector<Item *>{&one, &three, &five_b, &five_a}));
}

// Counts its calls through data. It returns -1 when n's key is larger, so larger keys sort toward
// the head.
int32_t desc_cmp(D_NODE *n, D_NODE *o, void *data)
{
    ++*static_cast<int *>(data);
    uint32_t a = static_cast<Item *>(n->data)->key;
    uint32_t b = static_cast<Item *>(o->data)->key;
    return a > b ? -1 : (a == b ? 0 : 1);
}

TEST_F(DoubleLinkTest, SortedInsertUsesTheGivenComparisonAndItsData)
{
    D_HEAD h{};
    ASSERT_EQ(vexa_comm_double_link_init(8, &h), DPP_OK);
    Item it[5];
    const uint32_t keys[5] = {4, 9, 1, 9, 6};
    int calls = 0;
    for (int i = 0; i < 5; i++) {
        item_init(&it[i], keys[i]);
        ASSERT_EQ(vexa_comm_double_link_insert_sort(&it[i].dn, &h, desc_cmp, &calls), DPP_OK);
    }
    EXPECT_GT(calls, 0);
    // Keys 4, 9, 1, 9, 6 come out as 9, 9, 6, 4, 1, with the second 9 (it[3]) ahead of the first,
    // as in the default case.
    EXPECT_EQ(walk(h), (std::vector<Item *>{&it[3], &it[1], &it[4], &it[0], &it[2]}));
}

TEST_F(DoubleLinkTest, DeleteUnlinksAndFixesTheEnds)
{
    struct Case {
        const char *desc;
        int victim;
        std::vector<int> rest;
    } const cases[] = {
        {"head", 0, {1, 2}},
        {"middle", 1, {0, 2}},
        {"tail", 2, {0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        D_HEAD h{};
        ASSERT_EQ(vexa_comm_double_link_init(3, &h), DPP_OK);
        Item it[3];
        for (int i = 0; i < 3; i++) {
            item_init(&it[i], i);
            ASSERT_EQ(vexa_comm_double_link_insert_last(&it[i].dn, &h), DPP_OK);
        }
        // Deleting clears both links of the removed node.
        ASSERT_EQ(vexa_comm_double_link_del(&it[c.victim].dn, &h), DPP_OK);
        EXPECT_EQ(it[c.victim].dn.prev, nullptr);
        EXPECT_EQ(it[c.victim].dn.next, nullptr);
        std::vector<Item *> expect;
        for (int r : c.rest) {
            expect.push_back(&it[r]);
        }
        EXPECT_EQ(walk(h), expect);
        // the freed room is usable again
        ASSERT_EQ(vexa_comm_double_link_insert_1st(&it[c.victim].dn, &h), DPP_OK);
        EXPECT_EQ(h.used, 3u);
    }

    D_HEAD h{};
    // With a single node, deleting it must empty both ends of the head.
    ASSERT_EQ(vexa_comm_double_link_init(1, &h), DPP_OK);
    Item only;
    item_init(&only, 1);
    ASSERT_EQ(vexa_comm_double_link_insert_last(&only.dn, &h), DPP_OK);
    ASSERT_EQ(vexa_comm_double_link_del(&only.dn, &h), DPP_OK);
    EXPECT_EQ(h.p_next, nullptr);
    EXPECT_EQ(h.p_prev, nullptr);
    EXPECT_EQ(h.used, 0u);
}

TEST_F(DoubleLinkTest, DeleteFromAnEmptyListIsRefused)
{
    D_HEAD h{};
    ASSERT_EQ(vexa_comm_double_link_init(4, &h), DPP_OK);
    Item it;
    item_init(&it, 1);
    // The range line shows used, 0, against 1 to 4, and used stays 0.
    EXPECT_EQ(vexa_comm_double_link_del(&it.dn, &h), VEXA_RC_VALUE_INVALID);
    bool range_line = false;
    for (const auto &r : log_parsed()) {
        range_line |= r.msg.find("[Error:VALUE[0x0] INVALID] [min=0x1,max=0x4]") != std::string::npos;
    }
    EXPECT_TRUE(range_line);
    EXPECT_EQ(h.used, 0u);
}

TEST_F(DoubleLinkTest, NullArgumentsAreRefused)
{
    D_HEAD h{};
    ASSERT_EQ(vexa_comm_double_link_init(4, &h), DPP_OK);
    Item it;
    item_init(&it, 1);
    struct Case {
        const char *desc;
        DPP_STATUS rc;
    } const cases[] = {
        {"insert_1st node", vexa_comm_double_link_insert_1st(nullptr, &h)},
        {"insert_1st head", vexa_comm_double_link_insert_1st(&it.dn, nullptr)},
        {"insert_last head", vexa_comm_double_link_insert_last(&it.dn, nullptr)},
        {"insert_pre old", vexa_comm_double_link_insert_pre(&it.dn, nullptr, &h)},
        {"insert_aft old", vexa_comm_double_link_insert_aft(&it.dn, nullptr, &h)},
        {"insert_sort head", vexa_comm_double_link_insert_sort(&it.dn, nullptr, nullptr, nullptr)},
        {"del node", vexa_comm_double_link_del(nullptr, &h)},
        {"release head", vexa_comm_dlink_release(nullptr, nullptr)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        EXPECT_EQ(c.rc, VEXA_RC_POINT_NULL);
    }
    EXPECT_EQ(h.used, 0u);
}

// Release works on lists of separately allocated nodes: fun frees the
// payload, the list frees the node.
struct Payload {
    uint32_t key;
};

// Globals let the plain function pointer release_payload report to the test.
int g_release_calls = 0;
// 0xFFFFFFFF matches none of the test keys (1 to 5), so no call fails.
uint32_t g_release_fail_key = 0xFFFFFFFF;
std::vector<uint32_t> g_release_seen;

// For the chosen key it returns 0x77 and frees nothing. For any other key it records the key and
// frees the payload.
DPP_STATUS release_payload(void *p)
{
    g_release_calls++;
    auto *pl = static_cast<Payload *>(p);
    if (pl->key == g_release_fail_key) {
        return 0x77;
    }
    g_release_seen.push_back(pl->key);
    vexa_comm_free(pl);
    return DPP_OK;
}

// Node and payload both come from ic_comm_malloc_memory, so the fixture's allocation check sees
// them. Release frees the node and fun frees the payload.
D_NODE *alloc_node(uint32_t key)
{
    auto *pl = static_cast<Payload *>(ic_comm_malloc_memory(sizeof(Payload)));
    auto *dn = static_cast<D_NODE *>(ic_comm_malloc_memory(sizeof(D_NODE)));
    pl->key = key;
    dn->data = pl;
    dn->prev = dn->next = nullptr;
    return dn;
}

TEST_F(DoubleLinkTest, ReleaseHandsEachPayloadToFunAndFreesEachNode)
{
    g_release_calls = 0;
    g_release_fail_key = 0xFFFFFFFF;
    g_release_seen.clear();
    D_HEAD h{};
    ASSERT_EQ(vexa_comm_double_link_init(16, &h), DPP_OK);
    // An empty list succeeds without calling fun.
    EXPECT_EQ(vexa_comm_dlink_release(&h, release_payload), DPP_OK) << "empty list";
    EXPECT_EQ(g_release_calls, 0);
    for (uint32_t k = 1; k <= 5; k++) {
        ASSERT_EQ(vexa_comm_double_link_insert_last(alloc_node(k), &h), DPP_OK);
    }
    // fun sees payloads in head-to-tail order, 1 to 5.
    EXPECT_EQ(vexa_comm_dlink_release(&h, release_payload), DPP_OK);
    EXPECT_EQ(g_release_seen, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(h.used, 0u);
    EXPECT_EQ(h.p_next, nullptr);
    EXPECT_EQ(h.p_prev, nullptr);
}

TEST_F(DoubleLinkTest, ReleaseStopsAtAFailingFunWithTheNodeStillListed)
{
    g_release_calls = 0;
    g_release_fail_key = 3;
    g_release_seen.clear();
    D_HEAD h{};
    ASSERT_EQ(vexa_comm_double_link_init(16, &h), DPP_OK);
    for (uint32_t k = 1; k <= 4; k++) {
        ASSERT_EQ(vexa_comm_double_link_insert_last(alloc_node(k), &h), DPP_OK);
    }
    // fun fails at key 3, and release hands back fun's own code. Nodes 1 and 2 are gone; 3 and 4
    // stay listed with 3 at the head.
    EXPECT_EQ(vexa_comm_dlink_release(&h, release_payload), 0x77u);
    EXPECT_TRUE(cont_log_has_prefix("VEXA_COMM_TRACE_ERROR", "\n VEXA  "));
    EXPECT_EQ(g_release_seen, (std::vector<uint32_t>{1, 2}));
    ASSERT_EQ(h.used, 2u);
    EXPECT_EQ(static_cast<Payload *>(h.p_next->data)->key, 3u);

    // without fun the payloads stay the caller's
    std::vector<Payload *> left;
    // Payload pointers are saved first. A release without fun frees only the nodes, so the test
    // frees the payloads itself to balance the allocation check.
    for (D_NODE *n = h.p_next; n != nullptr; n = n->next) {
        left.push_back(static_cast<Payload *>(n->data));
    }
    EXPECT_EQ(vexa_comm_dlink_release(&h, nullptr), DPP_OK);
    EXPECT_EQ(h.used, 0u);
    for (auto *p : left) {
        vexa_comm_free(p);
    }
    // Resets the failing key so later tests start with no failing key.
    g_release_fail_key = 0xFFFFFFFF;
}

} // namespace
