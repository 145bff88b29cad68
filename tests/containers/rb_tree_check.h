// Structural checker for VEXA_RB_CFG used by the red-black tree tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vexa_comm_rb_tree.h"

// A sound tree yields the same nodes in the same order in both vectors.
struct RbCheckResult {
    std::vector<VEXA_RB_TN *> in_order;  // from the tree links
    std::vector<VEXA_RB_TN *> listed;    // from tn_list
};

// Returns the black height of the subtree, or -1 after reporting a failure.
inline int rb_check_subtree(const VEXA_RB_CFG &cfg, VEXA_RB_TN *n, VEXA_RB_TN *parent, RbCheckResult *out,
                            size_t limit)
{
    // A null child counts as one black level, so a black leaf node gets height 2.
    if (n == nullptr) {
        return 1;
    }
    // Once more nodes than tn_list.used have been collected, the walk fails instead of running on
    // through a cycle or an oversized tree.
    if (out->in_order.size() > limit) {
        ADD_FAILURE() << "tree has more nodes than tn_list.used";
        return -1;
    }
    // The low bits hold the colour; in a static tree the bits above VEXA_RB_INDEX_SHIFT hold the
    // pool index.
    uint32_t color = n->color_lsv & VEXA_RB_COLOR_MASK;
    if (color != VEXA_RB_COLOR_RED && color != VEXA_RB_COLOR_BLACK) {
        ADD_FAILURE() << "bad colour " << color;
        return -1;
    }
    if (n->p_parent != parent) {
        ADD_FAILURE() << "parent link inconsistent";
        return -1;
    }
    if (color == VEXA_RB_COLOR_RED) {
        for (VEXA_RB_TN *c : {n->p_left, n->p_right}) {
            if (c != nullptr && (c->color_lsv & VEXA_RB_COLOR_MASK) == VEXA_RB_COLOR_RED) {
                ADD_FAILURE() << "red node with a red child";
                return -1;
            }
        }
    }
    if (!cfg.is_dynamic) {
        uint32_t idx = n->color_lsv >> VEXA_RB_INDEX_SHIFT;
        // A static node must be pool entry idx, with its key at p_keybase + idx * key_size: idx 3
        // with 4-byte keys lies 12 bytes in.
        if (n != &cfg.p_tnbase[idx] || n->p_key != cfg.p_keybase + static_cast<size_t>(idx) * cfg.key_size) {
            ADD_FAILURE() << "static node " << idx << " not at its pool slot";
            return -1;
        }
    } else if (n->color_lsv >> VEXA_RB_INDEX_SHIFT != 0) {
        ADD_FAILURE() << "dynamic node carries an index";
        return -1;
    }
    // Each tree node's list node must point back at it.
    if (n->tn_ln.data != n) {
        ADD_FAILURE() << "list node does not point back at its tree node";
        return -1;
    }
    int lh = rb_check_subtree(cfg, n->p_left, n, out, limit);
    if (lh < 0) {
        return -1;
    }
    // Pushing between the two subtrees records the nodes in key order.
    out->in_order.push_back(n);
    int rh = rb_check_subtree(cfg, n->p_right, n, out, limit);
    if (rh < 0) {
        return -1;
    }
    if (lh != rh) {
        ADD_FAILURE() << "black heights differ: " << lh << " vs " << rh;
        return -1;
    }
    // Both children must have equal black height; a black node adds one, a red node adds none.
    return lh + (color == VEXA_RB_COLOR_BLACK ? 1 : 0);
}

// Checks every invariant of the tree and its threading; the result holds
// the nodes in order.  Failures are reported through gtest.
inline RbCheckResult rb_check(const VEXA_RB_CFG &cfg)
{
    RbCheckResult out;
    // tn_list.used is both the expected node count and the limit for both walks.
    const size_t used = cfg.tn_list.used;
    if (cfg.p_root != nullptr) {
        EXPECT_EQ(cfg.p_root->color_lsv & VEXA_RB_COLOR_MASK, VEXA_RB_COLOR_BLACK) << "root must be black";
    }
    rb_check_subtree(cfg, cfg.p_root, nullptr, &out, used);

    const D_NODE *prev = nullptr;
    for (D_NODE *ln = cfg.tn_list.p_next; ln != nullptr; ln = ln->next) {
        // Stops a cyclic or overlong list instead of looping.
        if (out.listed.size() > used) {
            ADD_FAILURE() << "tn_list longer than used";
            break;
        }
        EXPECT_EQ(ln->prev, prev);
        out.listed.push_back(static_cast<VEXA_RB_TN *>(ln->data));
        prev = ln;
    }
    // The tail pointer must name the last list node, or null when the list is empty.
    EXPECT_EQ(cfg.tn_list.p_prev, prev);
    EXPECT_EQ(out.listed.size(), used);
    EXPECT_EQ(out.in_order.size(), used);
    EXPECT_TRUE(out.in_order == out.listed) << "tn_list differs from the in-order walk";

    // A tree without its own compare function is checked with the default one.
    VEXA_RB_CMPFUN cmp = cfg.p_cmpfun != nullptr ? cfg.p_cmpfun : vexa_comm_rb_def_cmp;
    for (size_t i = 1; i < out.listed.size(); i++) {
        // Requiring < 0 rejects equal neighbours, so duplicate keys fail as well.
        if (cmp(out.listed[i - 1]->p_key, out.listed[i]->p_key, cfg.key_size) >= 0) {
            ADD_FAILURE() << "tn_list not strictly ascending at " << i;
            break;
        }
    }
    return out;
}
