/*
 * Red-black tree with ordered threading.
 *
 * Walks are iterative: the descent ends on the child link where the key
 * hangs (or would), so the link to rewrite on insert and delete is at
 * hand; the fix-ups climb through p_parent.
 */
#include "vexa_comm_rb_tree.h"

#include "vexa_common.h"

namespace {

using rb_link = VEXA_RB_TN **;

// The colour shares color_lsv with the static-mode index kept above VEXA_RB_INDEX_SHIFT, so it is
// always read through the mask.
inline uint32_t rb_color(const VEXA_RB_TN *p_tn)
{
    return p_tn->color_lsv & VEXA_RB_COLOR_MASK;
}

// A null pointer counts as black, so empty leaves, a missing uncle and a missing nephew need no
// sentinel node in the fix-ups.
inline bool rb_is_red(const VEXA_RB_TN *p_tn)
{
    return p_tn != nullptr && rb_color(p_tn) == VEXA_RB_COLOR_RED;
}

// Only the masked colour bits change; the other bits, which hold the index written by
// rb_static_tn_fill, are kept as they are.
inline void rb_set_color(VEXA_RB_TN *p_tn, uint32_t color)
{
    p_tn->color_lsv = (p_tn->color_lsv & ~VEXA_RB_COLOR_MASK) | color;
}

/* The ALL-level trace lines sit on the hot paths; skip the call unless
 * the level lets them through. */
inline bool rb_trace_all_on()
{
    // A relaxed load is enough, since the value only decides whether a trace line is printed and
    // orders no other memory access.
    return __atomic_load_n(&g_vexa_print_level, __ATOMIC_RELAXED) == VEXA_TRACE_LEVEL_ALL;
}

/*
 * Lexicographic byte order, eight bytes at a time: the same sign as
 * memcmp, which is all the tree looks at.
 */
inline int32_t rb_bytes_cmp(const uint8_t *p_a, const uint8_t *p_b, uint32_t len)
{
    // Each round loads eight bytes with memcpy, which needs no alignment, and compares them as
    // integers. On a mismatch both words are byte-swapped so that, on a little-endian host, the
    // byte at the lowest address becomes the most significant. Example: a starting 01 02 and b
    // starting 01 03 swap to 0x0102… and 0x0103…, which gives -1, the same sign memcmp gives.
    while (len >= 8) {
        uint64_t a;
        uint64_t b;
        __builtin_memcpy(&a, p_a, 8);
        __builtin_memcpy(&b, p_b, 8);
        if (a != b) {
            a = __builtin_bswap64(a);
            b = __builtin_bswap64(b);
            return a < b ? -1 : 1;
        }
        p_a += 8;
        p_b += 8;
        len -= 8;
    }
    // Fewer than eight bytes remain here. With key_size 12, one eight-byte round runs, then these
    // four single-byte steps.
    for (; len != 0; len--, p_a++, p_b++) {
        if (*p_a != *p_b) {
            return *p_a < *p_b ? -1 : 1;
        }
    }
    // Zero only when all len bytes match; a len of 0 also gives 0.
    return 0;
}

/* The head a key-head tree keeps right before each node. */
inline uint64_t rb_node_head(const VEXA_RB_TN *p_tn)
{
    // The eight bytes just below the node's address are the head. They are returned unswapped and
    // compared as-is with the new key's head, which RbCmp byte-swaps.
    uint64_t h;
    __builtin_memcpy(&h, reinterpret_cast<const uint8_t *>(p_tn) - sizeof(h), sizeof(h));
    return h;
}

/*
 * Comparator resolved once per operation.  The default comparison is
 * ic_comm_memcmp; when the size and the new key are known good, an inline
 * byte comparison gives the same order without the call and its checks.
 * A stored key that is null still goes through ic_comm_memcmp to log.  In
 * a key-head tree the new key's head is read once and compared with the
 * heads kept beside the nodes; the comparison runs on a tie only.
 */
class RbCmp {
public:
    // A null p_cmpfun falls back to vexa_comm_rb_def_cmp. The inline path is chosen only when that
    // default is in use, the new key is non-null and its size is in 1..VEXA_COMM_MEM_MAX_SIZE.
    // Under those conditions ic_comm_memcmp would not reject its arguments for the new key's side,
    // so the inline sign matches. Head mode reads the new key's first eight bytes once,
    // byte-swapped.
    RbCmp(const VEXA_RB_CFG *p_rb_cfg, const void *p_new)
        : m_fn(p_rb_cfg->p_cmpfun), m_new(static_cast<const uint8_t *>(p_new)), m_size(p_rb_cfg->key_size)
    {
        if (m_fn == nullptr) {
            m_fn = vexa_comm_rb_def_cmp;
        }
        m_fast = m_fn == vexa_comm_rb_def_cmp && p_new != nullptr && m_size != 0 &&
                 m_size <= VEXA_COMM_MEM_MAX_SIZE;
        m_by_head = p_rb_cfg->key_head != 0 && p_new != nullptr;
        if (m_by_head) {
            __builtin_memcpy(&m_head, p_new, sizeof(m_head));
            m_head = __builtin_bswap64(m_head);
        }
    }

    // The result is the new key against the node: negative means the new key sorts left of p_tn,
    // positive means right. In head mode differing heads decide alone, and only on a tie is m_fn
    // called on the full keys; the inline byte path is not used there.
    int32_t operator()(const VEXA_RB_TN *p_tn) const
    {
        if (m_by_head) {
            uint64_t h = rb_node_head(p_tn);
            if (h != m_head) {
                return m_head < h ? -1 : 1;
            }
            return m_fn(m_new, p_tn->p_key, m_size);
        }
        const void *p_old = p_tn->p_key;
        // A stored key that is null skips the inline path, so m_fn receives the null pointer and
        // can log it.
        if (__builtin_expect(m_fast && p_old != nullptr, 1)) {
            return rb_bytes_cmp(m_new, static_cast<const uint8_t *>(p_old), m_size);
        }
        return m_fn(m_new, p_old, m_size);
    }

    bool by_head() const { return m_by_head; }
    uint64_t head() const { return m_head; }

private:
    VEXA_RB_CMPFUN m_fn;
    const uint8_t *m_new;
    uint32_t m_size;
    bool m_fast = false;
    bool m_by_head = false;
    // Meaningful only when m_by_head is set; it holds the new key's first eight bytes in swapped
    // order.
    uint64_t m_head = 0;
};

/* Start fetching both children while the node's key is compared. */
inline void rb_prefetch_children(const VEXA_RB_TN *p_tn)
{
    // Prefetch is only a hint and does not fault, so null children need no test.
    __builtin_prefetch(p_tn->p_left);
    __builtin_prefetch(p_tn->p_right);
}

/* Result of a descent: the link where the key hangs (or would hang), the
 * node found there, the last comparison and the path depth. */
struct RbWalk {
    // The address of the pointer field (p_root or a child field) that holds the match, or the
    // empty slot where a new node would hang.
    rb_link link;
    // Null when link is &p_root.
    VEXA_RB_TN *p_parent;
    VEXA_RB_TN *p_found;
    // The comparison made at p_parent, which tells the side a new node takes. It is 0 when the key
    // was found or the tree is empty.
    int32_t last_cmp;
    // The number of nodes on the path, counted from 1 at the root; delete carries it on through
    // the successor search.
    uint32_t depth;
};

/*
 * Descend from the root with cmp (new key against a node), counting the
 * links followed.  Refuses a walk deeper than VEXA_RB_PATH_DEPTH_MAX
 * levels (unreachable in a balanced tree).
 */
template <typename Cmp>
[[nodiscard]] DPP_STATUS rb_descend_by(VEXA_RB_CFG *p_rb_cfg, const Cmp &cmp, RbWalk *p_walk)
{
    // depth starts at 1 for the root's level.
    rb_link link = &p_rb_cfg->p_root;
    VEXA_RB_TN *p_parent = nullptr;
    uint32_t depth = 1;
    int32_t c = 0;

    while (*link != nullptr) {
        VEXA_RB_TN *p_cur = *link;

        rb_prefetch_children(p_cur);
        c = cmp(p_cur);
        if (c == 0) {
            break;
        }
        // This is checked only after a mismatch and before stepping down. The deepest node
        // compared, and the deepest empty slot a new node can get, are therefore both at depth
        // VEXA_RB_PATH_DEPTH_MAX. A refused walk returns before anything is changed.
        if (depth >= VEXA_RB_PATH_DEPTH_MAX) {
            return VEXA_CHECK_UPPER(depth + 1, VEXA_RB_PATH_DEPTH_MAX);
        }
        p_parent = p_cur;
        link = c > 0 ? &p_cur->p_right : &p_cur->p_left;
        depth++;
    }

    p_walk->link = link;
    p_walk->p_parent = p_parent;
    // p_found is null exactly when the loop stopped on an empty slot.
    p_walk->p_found = *link;
    p_walk->last_cmp = c;
    p_walk->depth = depth;
    return DPP_OK;
}

/* In a key-head tree the walk keeps the new key's head at hand and goes
 * to the comparator on a tie only. */
[[nodiscard]] DPP_STATUS rb_descend(VEXA_RB_CFG *p_rb_cfg, const RbCmp &cmp, RbWalk *p_walk)
{
    // The lambda repeats the head comparison inline. On a tie it calls cmp, which reads the head
    // again, finds it equal and goes to the comparator.
    if (cmp.by_head()) {
        const uint64_t head = cmp.head();
        return rb_descend_by(
            p_rb_cfg,
            [head, &cmp](const VEXA_RB_TN *p_tn) {
                uint64_t h = rb_node_head(p_tn);
                return h != head ? (head < h ? -1 : 1) : cmp(p_tn);
            },
            p_walk);
    }
    return rb_descend_by(p_rb_cfg, cmp, p_walk);
}

// Returns the field that points at p_tn: p_root for the root, otherwise whichever child field of
// its parent holds it. Rotations and the fix-ups use it to rewire the parent without tracking the
// side.
inline rb_link rb_link_of(VEXA_RB_CFG *p_rb_cfg, VEXA_RB_TN *p_tn)
{
    VEXA_RB_TN *p_parent = p_tn->p_parent;

    if (p_parent == nullptr) {
        return &p_rb_cfg->p_root;
    }
    return p_parent->p_left == p_tn ? &p_parent->p_left : &p_parent->p_right;
}

// p_x's right child p_y takes p_x's place, p_x becomes p_y's left child, and p_y's old left
// subtree becomes p_x's right. p_x must have a right child. The in-order sequence does not change,
// so tn_list needs no update.
void rb_rotate_left(VEXA_RB_CFG *p_rb_cfg, VEXA_RB_TN *p_x)
{
    VEXA_RB_TN *p_y = p_x->p_right;

    *rb_link_of(p_rb_cfg, p_x) = p_y;
    p_y->p_parent = p_x->p_parent;
    p_x->p_right = p_y->p_left;
    if (p_y->p_left != nullptr) {
        p_y->p_left->p_parent = p_x;
    }
    p_y->p_left = p_x;
    p_x->p_parent = p_y;
}

// Mirror of rb_rotate_left: p_x's left child rises, and p_x must have one.
void rb_rotate_right(VEXA_RB_CFG *p_rb_cfg, VEXA_RB_TN *p_x)
{
    VEXA_RB_TN *p_y = p_x->p_left;

    *rb_link_of(p_rb_cfg, p_x) = p_y;
    p_y->p_parent = p_x->p_parent;
    p_x->p_left = p_y->p_right;
    if (p_y->p_right != nullptr) {
        p_y->p_right->p_parent = p_x;
    }
    p_y->p_right = p_x;
    p_x->p_parent = p_y;
}

// p_z is a freshly hung red node. The loop runs while it has a red parent, restoring the rule that
// a red node has no red child while black heights stay equal. The two branches mirror each other
// by the parent's side.
void rb_insert_fixup(VEXA_RB_CFG *p_rb_cfg, VEXA_RB_TN *p_z)
{
    while (rb_is_red(p_z->p_parent)) {
        VEXA_RB_TN *p_p = p_z->p_parent;
        VEXA_RB_TN *p_g = p_p->p_parent; /* a red parent is never the root */

        if (p_p == p_g->p_left) {
            VEXA_RB_TN *p_u = p_g->p_right;
            // Red uncle: repainting parent and uncle black and the grandparent red keeps every
            // black height. The grandparent may now sit under a red node, so the test repeats two
            // levels higher.
            if (rb_is_red(p_u)) {
                rb_set_color(p_p, VEXA_RB_COLOR_BLACK);
                rb_set_color(p_u, VEXA_RB_COLOR_BLACK);
                rb_set_color(p_g, VEXA_RB_COLOR_RED);
                p_z = p_g;
                continue;
            }
            // p_z is the inner grandchild. One rotation at the parent moves it to the outer
            // position, and p_z and p_p swap roles, so a single rotation at the grandparent then
            // finishes.
            if (p_z == p_p->p_right) {
                rb_rotate_left(p_rb_cfg, p_p);
                p_z = p_p;
                p_p = p_z->p_parent;
            }
            // After the rotation the black p_p tops this subtree, so the loop test fails on the
            // next pass.
            rb_set_color(p_p, VEXA_RB_COLOR_BLACK);
            rb_set_color(p_g, VEXA_RB_COLOR_RED);
            rb_rotate_right(p_rb_cfg, p_g);
        } else {
            VEXA_RB_TN *p_u = p_g->p_left;
            if (rb_is_red(p_u)) {
                rb_set_color(p_p, VEXA_RB_COLOR_BLACK);
                rb_set_color(p_u, VEXA_RB_COLOR_BLACK);
                rb_set_color(p_g, VEXA_RB_COLOR_RED);
                p_z = p_g;
                continue;
            }
            if (p_z == p_p->p_left) {
                rb_rotate_right(p_rb_cfg, p_p);
                p_z = p_p;
                p_p = p_z->p_parent;
            }
            rb_set_color(p_p, VEXA_RB_COLOR_BLACK);
            rb_set_color(p_g, VEXA_RB_COLOR_RED);
            rb_rotate_left(p_rb_cfg, p_g);
        }
    }
    // This covers a red-uncle climb that ends by painting the root red, and the first node
    // inserted into an empty tree.
    rb_set_color(p_rb_cfg->p_root, VEXA_RB_COLOR_BLACK);
}

/* p_x (possibly null) carries an extra black; p_xp is its parent. */
void rb_delete_fixup(VEXA_RB_CFG *p_rb_cfg, VEXA_RB_TN *p_x, VEXA_RB_TN *p_xp)
{
    // The loop ends when the extra black reaches a red node or the root. While p_x is black and
    // not the root, its sibling p_w is non-null, because p_x's side is one black short and so the
    // other side holds at least one black node.
    while (p_x != p_rb_cfg->p_root && !rb_is_red(p_x)) {
        if (p_x == p_xp->p_left) {
            VEXA_RB_TN *p_w = p_xp->p_right;
            // Red sibling: a rotation at the parent makes the sibling black, so that one of the
            // cases below applies with the parent now red.
            if (rb_is_red(p_w)) {
                rb_set_color(p_w, VEXA_RB_COLOR_BLACK);
                rb_set_color(p_xp, VEXA_RB_COLOR_RED);
                rb_rotate_left(p_rb_cfg, p_xp);
                p_w = p_xp->p_right;
            }
            // Both nephews black: the sibling turns red and the extra black moves up to the
            // parent. If the parent is red, the loop stops and the parent is blackened after it.
            if (!rb_is_red(p_w->p_left) && !rb_is_red(p_w->p_right)) {
                rb_set_color(p_w, VEXA_RB_COLOR_RED);
                p_x = p_xp;
                p_xp = p_x->p_parent;
                continue;
            }
            // Only the near nephew is red: a rotation at the sibling makes the far nephew red,
            // which the final case needs.
            if (!rb_is_red(p_w->p_right)) {
                rb_set_color(p_w->p_left, VEXA_RB_COLOR_BLACK);
                rb_set_color(p_w, VEXA_RB_COLOR_RED);
                rb_rotate_right(p_rb_cfg, p_w);
                p_w = p_xp->p_right;
            }
            // Final case: the sibling takes the parent's colour, the parent and the far nephew
            // turn black, and a rotation at the parent absorbs the extra black.
            rb_set_color(p_w, rb_color(p_xp));
            rb_set_color(p_xp, VEXA_RB_COLOR_BLACK);
            rb_set_color(p_w->p_right, VEXA_RB_COLOR_BLACK);
            rb_rotate_left(p_rb_cfg, p_xp);
        } else {
            VEXA_RB_TN *p_w = p_xp->p_left;
            if (rb_is_red(p_w)) {
                rb_set_color(p_w, VEXA_RB_COLOR_BLACK);
                rb_set_color(p_xp, VEXA_RB_COLOR_RED);
                rb_rotate_right(p_rb_cfg, p_xp);
                p_w = p_xp->p_left;
            }
            if (!rb_is_red(p_w->p_left) && !rb_is_red(p_w->p_right)) {
                rb_set_color(p_w, VEXA_RB_COLOR_RED);
                p_x = p_xp;
                p_xp = p_x->p_parent;
                continue;
            }
            if (!rb_is_red(p_w->p_left)) {
                rb_set_color(p_w->p_right, VEXA_RB_COLOR_BLACK);
                rb_set_color(p_w, VEXA_RB_COLOR_RED);
                rb_rotate_left(p_rb_cfg, p_w);
                p_w = p_xp->p_left;
            }
            rb_set_color(p_w, rb_color(p_xp));
            rb_set_color(p_xp, VEXA_RB_COLOR_BLACK);
            rb_set_color(p_w->p_left, VEXA_RB_COLOR_BLACK);
            rb_rotate_right(p_rb_cfg, p_xp);
        }
        // Pointing p_x at the root makes the step after the loop repaint the root black.
        p_x = p_rb_cfg->p_root;
        break;
    }
    // p_x is null when the removed node left an empty slot and the loop did not run, for example
    // when the tree becomes empty.
    if (p_x != nullptr) {
        rb_set_color(p_x, VEXA_RB_COLOR_BLACK);
    }
}

/*
 * Link a prepared node (key set, links clear) where the descent ended:
 * thread it on tn_list next to its parent, hang it and rebalance.  Fails
 * only if tn_list refuses it, in which case nothing changed.
 */
[[nodiscard]] DPP_STATUS rb_link_new(VEXA_RB_CFG *p_rb_cfg, VEXA_RB_TN *p_new, const RbWalk &walk)
{
    DPP_STATUS rc;

    // A new node is red so that no black height changes; rb_insert_fixup then removes any red-red
    // pair this creates.
    rb_set_color(p_new, VEXA_RB_COLOR_RED);
    // The list entry points back to its node, so walks over tn_list yield tree nodes.
    p_new->tn_ln.data = p_new;

    // No parent means the tree was empty, so the node becomes the list's only entry.
    if (walk.p_parent == nullptr) {
        rc = vexa_comm_double_link_insert_1st(&p_new->tn_ln, &p_rb_cfg->tn_list);
        if (rc != DPP_OK) {
            return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_insert_1st");
        }
    } else if (walk.last_cmp < 0) {
        rc = vexa_comm_double_link_insert_pre(&p_new->tn_ln, &walk.p_parent->tn_ln, &p_rb_cfg->tn_list);
        if (rc != DPP_OK) {
            return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_insert_pre");
        }
    } else {
        rc = vexa_comm_double_link_insert_aft(&p_new->tn_ln, &walk.p_parent->tn_ln, &p_rb_cfg->tn_list);
        if (rc != DPP_OK) {
            return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_insert_aft");
        }
    }

    // The node is hung only after the list accepted it, so a list failure leaves the tree as it
    // was.
    p_new->p_parent = walk.p_parent;
    *walk.link = p_new;
    rb_insert_fixup(p_rb_cfg, p_new);
    return DPP_OK;
}

// Clears the tree and list links only; p_key and color_lsv are left for the caller to set.
inline void rb_tn_reset(VEXA_RB_TN *p_tn)
{
    p_tn->p_left = nullptr;
    p_tn->p_right = nullptr;
    p_tn->p_parent = nullptr;
    p_tn->tn_ln.prev = nullptr;
    p_tn->tn_ln.next = nullptr;
}

/*
 * Put the static node idx to use for the key: copy the key into its slot
 * and clear the node.  The index must already be claimed.
 */
[[nodiscard]] DPP_STATUS rb_static_tn_fill(VEXA_RB_CFG *p_rb_cfg, uint32_t idx, const void *p_key,
                                           VEXA_RB_TN **pp_tn)
{
    // Keeps the 32-bit slot offset from wrapping. Example: idx 0x10000 with key_size 0x10000 gives
    // 2^32 and is refused.
    if (static_cast<uint64_t>(idx) * p_rb_cfg->key_size > 0xFFFFFFFFull) {
        return VEXA_CHECK_MUL_OVF(idx, p_rb_cfg->key_size);
    }
    uint8_t *p_slot = p_rb_cfg->p_keybase + idx * p_rb_cfg->key_size;
    // Node i and key slot i share the index, so a static node always owns the same key slot.
    VEXA_RB_TN *p_tn = &p_rb_cfg->p_tnbase[idx];

    __builtin_memcpy(p_slot, p_key, p_rb_cfg->key_size);
    p_tn->p_key = p_slot;
    rb_tn_reset(p_tn);
    // The index goes above VEXA_RB_INDEX_SHIFT and the colour bits start at zero; rb_link_new sets
    // them.
    p_tn->color_lsv = idx << VEXA_RB_INDEX_SHIFT;
    *pp_tn = p_tn;
    return DPP_OK;
}

// out_val must match the mode: a VEXA_RB_TN * slot in dynamic mode, a uint32_t slot in static
// mode.
inline void rb_report(const VEXA_RB_CFG *p_rb_cfg, VEXA_RB_TN *p_tn, void *out_val)
{
    if (p_rb_cfg->is_dynamic) {
        *static_cast<VEXA_RB_TN **>(out_val) = p_tn;
    } else {
        *static_cast<uint32_t *>(out_val) = vexa_comm_rb_tn_index(p_tn);
    }
}

// Used by destroy and by init when an allocation fails. Each pointer is nulled after its release.
void rb_static_pools_free(VEXA_RB_CFG *p_rb_cfg)
{
    if (p_rb_cfg->p_lsm != nullptr) {
        (void)vexa_comm_liststack_destroy(p_rb_cfg->p_lsm);
        p_rb_cfg->p_lsm = nullptr;
    }
    vexa_comm_free(p_rb_cfg->p_keybase);
    p_rb_cfg->p_keybase = nullptr;
    vexa_comm_free(p_rb_cfg->p_tnbase);
    p_rb_cfg->p_tnbase = nullptr;
}

} // namespace

extern "C" {

// On bad arguments ic_comm_memcmp logs and returns 0x7FFFFFFF, which the descent reads as greater
// and so takes the right branch.
int32_t vexa_comm_rb_def_cmp(const void *p_new, const void *p_old, uint32_t key_size)
{
    return ic_comm_memcmp(p_new, p_old, key_size);
}

DPP_STATUS vexa_comm_rb_init(VEXA_RB_CFG *p_rb_cfg, uint32_t total_num, uint32_t key_size, VEXA_RB_CMPFUN cmpfun)
{
    DPP_STATUS rc;

    if (p_rb_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // A second init changes nothing and reports success. The flag is read before the memset below,
    // so the struct must start zeroed.
    if (p_rb_cfg->is_init) {
        VEXA_COMM_TRACE_ERROR("\n vexa_comm_rb_init already init!");
        return DPP_OK;
    }
    /* every comparison would fail on a key of no bytes */
    if (key_size == 0) {
        return VEXA_CHECK_LOWER(key_size, 1u);
    }

    // Wipes every field, including any key_head or pool pointers left in the struct.
    __builtin_memset(p_rb_cfg, 0, sizeof(*p_rb_cfg));
    p_rb_cfg->key_size = key_size;
    p_rb_cfg->p_root = nullptr;
    p_rb_cfg->p_cmpfun = cmpfun != nullptr ? cmpfun : vexa_comm_rb_def_cmp;

    // total_num 0 selects dynamic mode: callers supply their own nodes, and the list is given a
    // capacity of 0xFFFFFFFF.
    if (total_num == 0) {
        p_rb_cfg->is_dynamic = 1;
        rc = vexa_comm_double_link_init(0xFFFFFFFFu, &p_rb_cfg->tn_list);
        if (rc != DPP_OK) {
            return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_init");
        }
        p_rb_cfg->is_init = 1;
        return DPP_OK;
    }

    /* static: the index lives in bits 31..2 of color_lsv */
    if (total_num > (0xFFFFFFFFu >> VEXA_RB_INDEX_SHIFT)) {
        return VEXA_CHECK_UPPER(total_num, 0xFFFFFFFFu >> VEXA_RB_INDEX_SHIFT);
    }
    // These two checks keep the 32-bit byte counts computed below from wrapping.
    if (static_cast<uint64_t>(total_num) * key_size > 0xFFFFFFFFull) {
        return VEXA_CHECK_MUL_OVF(total_num, key_size);
    }
    if (static_cast<uint64_t>(total_num) * sizeof(VEXA_RB_TN) > 0xFFFFFFFFull) {
        return VEXA_CHECK_MUL_OVF(total_num, static_cast<uint32_t>(sizeof(VEXA_RB_TN)));
    }

    p_rb_cfg->is_dynamic = 0;
    rc = vexa_comm_double_link_init(total_num, &p_rb_cfg->tn_list);
    if (rc != DPP_OK) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_init");
    }
    rc = vexa_comm_liststack_creat(total_num, &p_rb_cfg->p_lsm);
    if (rc != DPP_OK) {
        __builtin_memset(p_rb_cfg, 0, sizeof(*p_rb_cfg));
        return VEXA_ERR_CALLEE(rc, "vexa_comm_liststack_creat");
    }

    uint32_t key_bytes = total_num * key_size;
    uint32_t tn_bytes = total_num * static_cast<uint32_t>(sizeof(VEXA_RB_TN));
    p_rb_cfg->p_keybase = static_cast<uint8_t *>(ic_comm_malloc_memory(key_bytes));
    p_rb_cfg->p_tnbase = static_cast<VEXA_RB_TN *>(ic_comm_malloc_memory(tn_bytes));
    // If either allocation fails, both are released and the config is wiped, so is_init stays 0.
    if (p_rb_cfg->p_keybase == nullptr || p_rb_cfg->p_tnbase == nullptr) {
        rb_static_pools_free(p_rb_cfg);
        __builtin_memset(p_rb_cfg, 0, sizeof(*p_rb_cfg));
        return VEXA_ERR_POINT_NULL();
    }
    // Pools start zeroed, so a slot not yet in use holds neither a stale key nor stale links.
    __builtin_memset(p_rb_cfg->p_keybase, 0, key_bytes);
    __builtin_memset(p_rb_cfg->p_tnbase, 0, tn_bytes);

    p_rb_cfg->is_init = 1;
    return DPP_OK;
}

// In dynamic mode nothing is freed, since the nodes belong to the caller. Zeroing clears is_init,
// so init may run again afterwards.
DPP_STATUS vexa_comm_rb_destroy(VEXA_RB_CFG *p_rb_cfg)
{
    if (p_rb_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (!p_rb_cfg->is_dynamic) {
        rb_static_pools_free(p_rb_cfg);
    }
    __builtin_memset(p_rb_cfg, 0, sizeof(*p_rb_cfg));
    return DPP_OK;
}

DPP_STATUS vexa_comm_rb_insert(VEXA_RB_CFG *p_rb_cfg, void *p_key, void *out_val)
{
    RbWalk walk;
    DPP_STATUS rc;

    if (p_rb_cfg == nullptr || p_key == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }

    VEXA_RB_TN *p_user_tn = nullptr;
    const void *p_key_bytes = p_key;
    // In dynamic mode p_key is the caller's node and its p_key holds the key bytes; in static mode
    // p_key is the key itself and is copied into the pool.
    if (p_rb_cfg->is_dynamic) {
        p_user_tn = static_cast<VEXA_RB_TN *>(p_key);
        p_key_bytes = p_user_tn->p_key;
        if (p_key_bytes == nullptr) {
            return VEXA_ERR_POINT_NULL();
        }
    }

    RbCmp cmp(p_rb_cfg, p_key_bytes);
    rc = rb_descend(p_rb_cfg, cmp, &walk);
    if (rc != DPP_OK) {
        return rc;
    }
    // A duplicate changes nothing: the existing node or index is reported and VEXA_RC_RB_KEY_EXIST
    // is returned.
    if (walk.p_found != nullptr) {
        if (rb_trace_all_on()) {
            VEXA_COMM_TRACE_ALL("info ,rb_key is same \n");
        }
        if (out_val != nullptr) {
            rb_report(p_rb_cfg, walk.p_found, out_val);
        }
        return VEXA_RC_RB_KEY_EXIST;
    }

    VEXA_RB_TN *p_new = nullptr;
    uint32_t idx = 0;
    if (p_rb_cfg->is_dynamic) {
        p_new = p_user_tn;
        // The caller's node keeps its p_key; its links and colour are cleared before linking.
        rb_tn_reset(p_new);
        p_new->color_lsv = 0;
    } else {
        rc = vexa_comm_liststack_alloc(p_rb_cfg->p_lsm, &idx);
        // A full list stack is reported to callers as a full tree.
        if (rc == VEXA_RC_LSM_FULL) {
            return VEXA_RC_RB_FULL;
        }
        if (rc != DPP_OK) {
            return VEXA_ERR_CALLEE(rc, "vexa_comm_liststack_alloc");
        }
        rc = rb_static_tn_fill(p_rb_cfg, idx, p_key_bytes, &p_new);
        // Releasing the claimed index here keeps the pool from losing a slot.
        if (rc != DPP_OK) {
            (void)vexa_comm_liststack_free(p_rb_cfg->p_lsm, idx);
            return rc;
        }
    }

    rc = rb_link_new(p_rb_cfg, p_new, walk);
    if (rc != DPP_OK) {
        // The index is released so the slot can be claimed again. A dynamic node is left unlinked
        // with its links cleared.
        if (!p_rb_cfg->is_dynamic) {
            (void)vexa_comm_liststack_free(p_rb_cfg->p_lsm, idx);
        }
        return rc;
    }

    if (out_val != nullptr) {
        rb_report(p_rb_cfg, p_new, out_val);
    }
    return DPP_OK;
}

// Allowed only on an initialised dynamic tree. After it succeeds, the descent reads eight bytes
// immediately before every node, so each node inserted must have its head stored there. A second
// call on an enabled tree succeeds.
DPP_STATUS vexa_comm_rb_key_head_enable(VEXA_RB_CFG *p_rb_cfg)
{
    if (p_rb_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (!p_rb_cfg->is_init || !p_rb_cfg->is_dynamic) {
        return VEXA_RC_RB_MODE_UNSUPPORTED;
    }
    /* the nodes already in the tree have no heads beside them */
    if (p_rb_cfg->key_head == 0 && p_rb_cfg->p_root != nullptr) {
        // With nodes present, the check on tn_list.used reports the refusal and nothing is
        // enabled.
        return VEXA_CHECK_EQUAL(p_rb_cfg->tn_list.used, 0u);
    }
    p_rb_cfg->key_head = 1;
    return DPP_OK;
}

// Static mode with a caller-chosen index. The descent runs first, so a duplicate key claims no
// slot.
DPP_STATUS vexa_comm_rb_insert_spec_index(VEXA_RB_CFG *p_rb_cfg, const void *p_key, uint32_t in_idx)
{
    RbWalk walk;
    DPP_STATUS rc;

    if (p_rb_cfg == nullptr || p_key == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (p_rb_cfg->is_dynamic) {
        VEXA_COMM_PRINT("vexa_comm_rb_insert_spec_index: dynamic mode is not support ! Error");
        return VEXA_RC_RB_MODE_UNSUPPORTED;
    }

    RbCmp cmp(p_rb_cfg, p_key);
    rc = rb_descend(p_rb_cfg, cmp, &walk);
    if (rc != DPP_OK) {
        return rc;
    }
    if (walk.p_found != nullptr) {
        if (rb_trace_all_on()) {
            VEXA_COMM_TRACE_ALL("info ,rb_key is same \n");
        }
        return VEXA_RC_RB_KEY_EXIST;
    }

    // Claims exactly in_idx; if the list stack refuses it, that status is passed on and the tree
    // is unchanged.
    rc = vexa_comm_liststack_alloc_spec_index(p_rb_cfg->p_lsm, in_idx);
    if (rc != DPP_OK) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_liststack_alloc_spec_index");
    }

    VEXA_RB_TN *p_new = nullptr;
    rc = rb_static_tn_fill(p_rb_cfg, in_idx, p_key, &p_new);
    if (rc == DPP_OK) {
        rc = rb_link_new(p_rb_cfg, p_new, walk);
    }
    // Both a fill failure and a link failure release in_idx, so the slot is not lost.
    if (rc != DPP_OK) {
        (void)vexa_comm_liststack_free(p_rb_cfg->p_lsm, in_idx);
        return rc;
    }
    return DPP_OK;
}

DPP_STATUS vexa_comm_rb_delete(VEXA_RB_CFG *p_rb_cfg, const void *p_key, void *out_val)
{
    RbWalk walk;
    DPP_STATUS rc;

    // out_val is required, since the removed node or index is always handed back.
    if (p_rb_cfg == nullptr || p_key == nullptr || out_val == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }

    RbCmp cmp(p_rb_cfg, p_key);
    rc = rb_descend(p_rb_cfg, cmp, &walk);
    if (rc != DPP_OK) {
        return rc;
    }
    VEXA_RB_TN *p_z = walk.p_found;
    if (p_z == nullptr) {
        return VEXA_RC_RB_KEY_NOT_FOUND;
    }
    if (rb_trace_all_on()) {
        VEXA_COMM_TRACE_ALL(" find the key!\n");
    }

    /* Find the successor's link before touching anything. */
    uint32_t depth = walk.depth;
    rb_link y_link = nullptr;
    // The successor is the leftmost node of the right subtree. The same depth limit applies from
    // walk.depth onward, so a refused search returns before the list or the tree changes. If the
    // right child has no left child, y_link stays &p_z->p_right.
    if (p_z->p_right != nullptr) {
        rb_link link = &p_z->p_right;
        for (;;) {
            if (depth >= VEXA_RB_PATH_DEPTH_MAX) {
                return VEXA_CHECK_UPPER(depth + 1, VEXA_RB_PATH_DEPTH_MAX);
            }
            depth++;
            if ((*link)->p_left == nullptr) {
                break;
            }
            link = &(*link)->p_left;
        }
        y_link = link;
    }

    // The node is unthreaded first; if the list refuses, the tree has not been touched yet.
    rc = vexa_comm_double_link_del(&p_z->tn_ln, &p_rb_cfg->tn_list);
    if (rc != DPP_OK) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_del");
    }

    uint32_t removed_color;
    VEXA_RB_TN *p_x;
    VEXA_RB_TN *p_xp;
    // Whenever z has a right child, its successor replaces it, even when z has no left child.
    // Otherwise z's left child, or null, takes its slot.
    if (y_link != nullptr) {
        /* the successor takes z's place, colour and links */
        VEXA_RB_TN *p_y = *y_link;
        // The slot that loses a node is the successor's old place, so its colour decides the
        // rebalance; z's colour is given to the successor below.
        removed_color = rb_color(p_y);
        p_x = p_y->p_right;
        // When the successor is z's own right child, it keeps its right subtree and becomes the
        // parent of p_x.
        if (p_y->p_parent == p_z) {
            p_xp = p_y;
        } else {
            // Otherwise the successor is spliced out, with its right child taking its old slot,
            // and it then adopts z's right subtree.
            p_xp = p_y->p_parent;
            *y_link = p_x;
            if (p_x != nullptr) {
                p_x->p_parent = p_xp;
            }
            p_y->p_right = p_z->p_right;
            p_y->p_right->p_parent = p_y;
        }
        *walk.link = p_y;
        p_y->p_parent = p_z->p_parent;
        p_y->p_left = p_z->p_left;
        if (p_y->p_left != nullptr) {
            p_y->p_left->p_parent = p_y;
        }
        rb_set_color(p_y, rb_color(p_z));
    } else {
        removed_color = rb_color(p_z);
        p_x = p_z->p_left;
        p_xp = p_z->p_parent;
        *walk.link = p_x;
        if (p_x != nullptr) {
            p_x->p_parent = p_xp;
        }
    }
    // Removing a red node leaves every black height unchanged; only a black one needs the fix-up.
    if (removed_color == VEXA_RB_COLOR_BLACK) {
        rb_delete_fixup(p_rb_cfg, p_x, p_xp);
    }

    // The dynamic node is handed back with its links cleared, and the caller owns it again.
    if (p_rb_cfg->is_dynamic) {
        rb_tn_reset(p_z);
        *static_cast<VEXA_RB_TN **>(out_val) = p_z;
        return DPP_OK;
    }

    uint32_t idx = vexa_comm_rb_tn_index(p_z);
    rc = vexa_comm_liststack_free(p_rb_cfg->p_lsm, idx);
    if (rc != DPP_OK) {
        /* the node is out of the tree; its slot stays claimed */
        return VEXA_ERR_CALLEE(rc, "vexa_comm_liststack_free");
    }
    // The key slot is wiped through p_z->p_key before the node itself is zeroed, so no stale key
    // remains in the pool.
    __builtin_memset(p_z->p_key, 0, p_rb_cfg->key_size);
    __builtin_memset(p_z, 0, sizeof(*p_z));
    *static_cast<uint32_t *>(out_val) = idx;
    return DPP_OK;
}

// Read-only descent with no depth limit. A match is reported in the same form as insert uses.
DPP_STATUS vexa_comm_rb_search(VEXA_RB_CFG *p_rb_cfg, const void *p_key, void *out_val)
{
    if (p_rb_cfg == nullptr || p_key == nullptr || out_val == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }

    RbCmp cmp(p_rb_cfg, p_key);
    VEXA_RB_TN *p_cur = p_rb_cfg->p_root;
    while (p_cur != nullptr) {
        rb_prefetch_children(p_cur);
        int32_t c = cmp(p_cur);
        if (c == 0) {
            rb_report(p_rb_cfg, p_cur, out_val);
            return DPP_OK;
        }
        p_cur = c > 0 ? p_cur->p_right : p_cur->p_left;
    }

    if (rb_trace_all_on()) {
        VEXA_COMM_TRACE_ALL("rb srh fail \n");
    }
    return VEXA_RC_RB_KEY_NOT_FOUND;
}

// Because rb_link_new threads nodes in key order, the list head is the smallest key. The result is
// null when the list has no head.
VEXA_RB_TN *vexa_comm_rb_get_1st_tn(VEXA_RB_CFG *p_rb_cfg)
{
    if (p_rb_cfg == nullptr || p_rb_cfg->tn_list.p_next == nullptr) {
        return nullptr;
    }
    return static_cast<VEXA_RB_TN *>(p_rb_cfg->tn_list.p_next->data);
}

// The list tail is the largest key; the result is null when there is none.
VEXA_RB_TN *vexa_comm_rb_get_last_tn(VEXA_RB_CFG *p_rb_cfg)
{
    if (p_rb_cfg == nullptr || p_rb_cfg->tn_list.p_prev == nullptr) {
        return nullptr;
    }
    return static_cast<VEXA_RB_TN *>(p_rb_cfg->tn_list.p_prev->data);
}

// Copies key_size bytes, so p_key_out must hold that many.
DPP_STATUS vexa_comm_rb_get_1st_key(VEXA_RB_CFG *p_rb_cfg, void *p_key_out)
{
    if (p_rb_cfg == nullptr || p_key_out == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (p_rb_cfg->tn_list.used == 0 || p_rb_cfg->tn_list.p_next == nullptr) {
        return VEXA_RC_RB_EMPTY;
    }
    auto *p_tn = static_cast<VEXA_RB_TN *>(p_rb_cfg->tn_list.p_next->data);
    __builtin_memcpy(p_key_out, p_tn->p_key, p_rb_cfg->key_size);
    return DPP_OK;
}

DPP_STATUS vexa_comm_rb_get_last_key(VEXA_RB_CFG *p_rb_cfg, void *p_key_out)
{
    if (p_rb_cfg == nullptr || p_key_out == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (p_rb_cfg->tn_list.used == 0 || p_rb_cfg->tn_list.p_prev == nullptr) {
        return VEXA_RC_RB_EMPTY;
    }
    auto *p_tn = static_cast<VEXA_RB_TN *>(p_rb_cfg->tn_list.p_prev->data);
    __builtin_memcpy(p_key_out, p_tn->p_key, p_rb_cfg->key_size);
    return DPP_OK;
}

// A null config is logged and counted as empty.
uint32_t vexa_comm_rb_is_none(VEXA_RB_CFG *p_rb_cfg)
{
    if (p_rb_cfg == nullptr) {
        (void)VEXA_ERR_POINT_NULL();
        return 1;
    }
    return p_rb_cfg->tn_list.used == 0 ? 1 : 0;
}

} // extern "C"
