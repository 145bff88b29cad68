/*
 * Index fill: a dynamic red-black tree of key runs over index_num
 * positions, plus the user's routine that moves an entry between
 * positions.  The ACL engine keeps one per table.
 *
 * Ownership: every INDEX_FILL_NODE put into fill_rb is one block from
 * ic_comm_malloc_memory.  Its key (rb_node.p_key) either lies inside that
 * same block or in storage the user keeps elsewhere; it is never freed on
 * its own here.  vexa_comm_indexfill_destroy takes each node out of the
 * tree and frees its block exactly once, then zeroes the record.
 */
#ifndef VEXA_COMM_INDEX_FILL_H
#define VEXA_COMM_INDEX_FILL_H

#include "vexa_private_top.h"
#include "vexa_comm_rb_tree.h"

/* Move the entry at old_index to new_index; p_cfg is the user's context. */
typedef DPP_STATUS (*INDEXFILL_SWAP_FUNC)(uint32_t old_index, uint32_t new_index, void *p_cfg);

typedef struct _index_fill_node {
    VEXA_RB_TN rb_node;     /* first: a tree node is the fill node */
    uint32_t position;      /* first position of the key's run */
    uint32_t usednum;       /* positions in the run */
} INDEX_FILL_NODE;

typedef struct _index_fill_cfg {
    VEXA_RB_CFG fill_rb;    /* dynamic mode, keyed by the user's key */
    uint32_t index_num;     /* positions managed */
    INDEX_FILL_NODE *fill_node;  /* unused */
    INDEXFILL_SWAP_FUNC swap_fun;
    uint32_t total_used;    /* positions in use */
} INDEX_FILL_CFG;

static_assert(offsetof(INDEX_FILL_NODE, rb_node) == 0, "INDEX_FILL_NODE starts with its tree node");

extern "C" {
[[nodiscard]] DPP_STATUS vexa_comm_indexfill_init(INDEX_FILL_CFG *p_fill_cfg, uint32_t index_num,
                                                  VEXA_RB_CMPFUN p_cmp_fun, INDEXFILL_SWAP_FUNC p_swap_fun,
                                                  uint32_t key_len);
[[nodiscard]] DPP_STATUS vexa_comm_indexfill_destroy(INDEX_FILL_CFG *p_fill_cfg);
}

#endif /* VEXA_COMM_INDEX_FILL_H */
