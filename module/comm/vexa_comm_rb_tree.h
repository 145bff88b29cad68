/*
 * Red-black tree over fixed-size binary keys, its nodes threaded in
 * ascending key order on tn_list so that in-order walks need no recursion:
 *
 *     for (D_NODE *p_ln = cfg.tn_list.p_next; p_ln; p_ln = p_ln->next)
 *         use(static_cast<VEXA_RB_TN *>(p_ln->data));
 *
 * Two storage modes, chosen at init:
 *  - static (total_num > 0): the tree owns total_num nodes and key slots;
 *    keys go in by value, nodes are named by their 32-bit index;
 *  - dynamic (total_num 0): the caller allocates each node and its key and
 *    hands the node in; the tree only links it and never frees it.
 *
 * No locking inside: the owner serialises access.
 */
#ifndef VEXA_COMM_RB_TREE_H
#define VEXA_COMM_RB_TREE_H

#include "vexa_private_top.h"
#include "vexa_comm_double_link.h"
#include "vexa_comm_liststack.h"

#define VEXA_RB_COLOR_RED 1u
#define VEXA_RB_COLOR_BLACK 2u
#define VEXA_RB_COLOR_MASK 3u
#define VEXA_RB_INDEX_SHIFT 2u
/* Path stack of one walk: holds every child link followed. */
#define VEXA_RB_PATH_STACK_SIZE 96u
#define VEXA_RB_PATH_DEPTH_MAX 94u

typedef struct _rb_tn {
    void *p_key;
    uint32_t color_lsv;          /* bits 1..0 colour; bits 31..2 index (static mode) */
    struct _rb_tn *p_left;
    struct _rb_tn *p_right;
    struct _rb_tn *p_parent;
    D_NODE tn_ln;                /* on tn_list; data points back at this node */
} VEXA_RB_TN;

/* (new key, stored key, key_size) -> negative, 0 or positive */
typedef int32_t (*VEXA_RB_CMPFUN)(const void *p_new, const void *p_old, uint32_t key_size);

typedef struct _rb_cfg {
    uint32_t key_size;           /* bytes per key */
    uint32_t is_dynamic;
    VEXA_RB_TN *p_root;
    D_HEAD tn_list;              /* every node, ascending; used = entries */
    VEXA_RB_CMPFUN p_cmpfun;
    VEXA_LISTSTACK_MANGER *p_lsm;   /* static: node index allocator */
    uint8_t *p_keybase;             /* static: key of node i at i * key_size */
    VEXA_RB_TN *p_tnbase;           /* static: total_num nodes */
    uint32_t is_init;
    uint32_t key_head;              /* dynamic: node key heads kept (vexa_comm_rb_key_head_enable) */
} VEXA_RB_CFG;

static_assert(sizeof(VEXA_RB_TN) == 64 && offsetof(VEXA_RB_TN, tn_ln) == 40, "VEXA_RB_TN layout");

/* Static-mode index of a node. */
inline uint32_t vexa_comm_rb_tn_index(const VEXA_RB_TN *p_tn)
{
    return p_tn->color_lsv >> VEXA_RB_INDEX_SHIFT;
}

extern "C" {
/* Default comparison: ic_comm_memcmp over key_size bytes (byte 0 first). */
int32_t vexa_comm_rb_def_cmp(const void *p_new, const void *p_old, uint32_t key_size);

/* total_num 0 selects dynamic mode; cmpfun null the default.  A second
 * init of a live tree logs and changes nothing. */
[[nodiscard]] DPP_STATUS vexa_comm_rb_init(VEXA_RB_CFG *p_rb_cfg, uint32_t total_num, uint32_t key_size,
                                           VEXA_RB_CMPFUN cmpfun);
/* Frees the static pools and zeroes the record; dynamic nodes stay the owner's. */
[[nodiscard]] DPP_STATUS vexa_comm_rb_destroy(VEXA_RB_CFG *p_rb_cfg);
/*
 * Static: p_key is key_size bytes, copied into the pool; *(uint32_t *)out_val
 * gets the node index.  Dynamic: p_key is the caller's VEXA_RB_TN with p_key
 * set; *(VEXA_RB_TN **)out_val gets the node.  out_val may be null.  An
 * equal key answers 0x1001 and reports the node already there.
 */
[[nodiscard]] DPP_STATUS vexa_comm_rb_insert(VEXA_RB_CFG *p_rb_cfg, void *p_key, void *out_val);
/* p_key is the key bytes; out_val (required) gets the freed index or the
 * unlinked node, which the caller then frees with its key. */
[[nodiscard]] DPP_STATUS vexa_comm_rb_delete(VEXA_RB_CFG *p_rb_cfg, const void *p_key, void *out_val);
[[nodiscard]] DPP_STATUS vexa_comm_rb_search(VEXA_RB_CFG *p_rb_cfg, const void *p_key, void *out_val);
/*
 * Dynamic mode: let walks order nodes by key heads first.  The head of a
 * key is its first eight bytes read big-endian; every node of the tree is
 * preceded in memory by a uint64_t holding its key's head, which the owner
 * sets before inserting the node and keeps while it is in the tree, and
 * the key bytes handed to insert (through the node), delete and search
 * start with those eight bytes.  The tree's comparison must order keys as
 * their heads do whenever the heads differ; it is then called only on a
 * tie.  The tree (shape, order, results) is the same as without heads.
 * Set on an empty tree, after vexa_comm_rb_init.
 */
[[nodiscard]] DPP_STATUS vexa_comm_rb_key_head_enable(VEXA_RB_CFG *p_rb_cfg);
/* Static mode only: insert the key at node index in_idx. */
[[nodiscard]] DPP_STATUS vexa_comm_rb_insert_spec_index(VEXA_RB_CFG *p_rb_cfg, const void *p_key, uint32_t in_idx);

VEXA_RB_TN *vexa_comm_rb_get_1st_tn(VEXA_RB_CFG *p_rb_cfg);
VEXA_RB_TN *vexa_comm_rb_get_last_tn(VEXA_RB_CFG *p_rb_cfg);
[[nodiscard]] DPP_STATUS vexa_comm_rb_get_1st_key(VEXA_RB_CFG *p_rb_cfg, void *p_key_out);
[[nodiscard]] DPP_STATUS vexa_comm_rb_get_last_key(VEXA_RB_CFG *p_rb_cfg, void *p_key_out);
/* 1 when empty (or null), else 0. */
uint32_t vexa_comm_rb_is_none(VEXA_RB_CFG *p_rb_cfg);
}

#endif /* VEXA_COMM_RB_TREE_H */
