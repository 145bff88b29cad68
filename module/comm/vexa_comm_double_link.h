/*
 * Bounded, intrusive double link list.
 *
 * A D_NODE lives inside the object it links (its data points back at that
 * object, or at whatever the user wants it to carry).  The head counts its
 * nodes and refuses inserts beyond maxnum.  The list never allocates; only
 * vexa_comm_dlink_release frees, see there.
 */
#ifndef VEXA_COMM_DOUBLE_LINK_H
#define VEXA_COMM_DOUBLE_LINK_H

#include "vexa_private_top.h"

typedef struct _d_node {
    void *data;            /* owning object */
    struct _d_node *prev;  /* null at the head */
    struct _d_node *next;  /* null at the tail */
} D_NODE;

typedef struct _d_head {
    uint32_t used;         /* nodes on the list */
    uint32_t maxnum;       /* capacity */
    D_NODE *p_next;        /* head */
    D_NODE *p_prev;        /* tail */
} D_HEAD;

static_assert(sizeof(D_NODE) == 24, "D_NODE layout");
static_assert(sizeof(D_HEAD) == 24 && offsetof(D_HEAD, p_next) == 8 && offsetof(D_HEAD, p_prev) == 16,
              "D_HEAD layout");

/* Order of two nodes for the sorted insert: (new node, listed node, user
 * data) -> negative, 0 or positive.  Null selects the default, which
 * compares the first unsigned 32-bit word behind each node's data. */
typedef int32_t (*CMP_FUNC)(D_NODE *p_newnode, D_NODE *p_oldnode, void *p_data);

/* Called by vexa_comm_dlink_release with each node's data. */
typedef DPP_STATUS (*VEXA_DLINK_RELEASE_FUN)(void *p_data);

extern "C" {
[[nodiscard]] DPP_STATUS vexa_comm_double_link_init(uint32_t elmemtnum, D_HEAD *p_head);
[[nodiscard]] DPP_STATUS vexa_comm_double_link_insert_1st(D_NODE *p_newnode, D_HEAD *p_head);
[[nodiscard]] DPP_STATUS vexa_comm_double_link_insert_last(D_NODE *p_newnode, D_HEAD *p_head);
[[nodiscard]] DPP_STATUS vexa_comm_double_link_insert_pre(D_NODE *p_newnode, D_NODE *p_oldnode, D_HEAD *p_head);
[[nodiscard]] DPP_STATUS vexa_comm_double_link_insert_aft(D_NODE *p_newnode, D_NODE *p_oldnode, D_HEAD *p_head);
/* Ascending insert: before the first listed node for which
 * cmp_fuc(new, listed, cmp_data) <= 0, so a new node goes in front of the
 * nodes that compare equal to it; at the tail if there is none. */
[[nodiscard]] DPP_STATUS vexa_comm_double_link_insert_sort(D_NODE *p_newnode, D_HEAD *p_head, CMP_FUNC cmp_fuc,
                                                           void *cmp_data);
/* Unlink delnode and clear its links; its membership is the caller's to know. */
[[nodiscard]] DPP_STATUS vexa_comm_double_link_del(D_NODE *delnode, D_HEAD *p_head);
/*
 * Empty a list whose nodes were each allocated on their own with
 * ic_comm_malloc_memory (node and payload are separate blocks).  For every
 * node, head first: fun (when given) is called with the node's data while
 * the node is still listed and must release the payload only, never the
 * node; then the node is unlinked and freed.  A failing fun stops the walk
 * with the node still listed.  Lists of embedded nodes must not be handed
 * here: their nodes are freed with their owners.
 */
[[nodiscard]] DPP_STATUS vexa_comm_dlink_release(D_HEAD *p_head, VEXA_DLINK_RELEASE_FUN fun);
}

#endif /* VEXA_COMM_DOUBLE_LINK_H */
