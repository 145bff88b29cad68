/*
 * List stack: an O(1) allocator of integer indexes 0..n-1.
 *
 * The manager and its n + 1 links live in one block.  Link p stands for
 * the index p - 1 handed to users; link 0 is a sentinel so that 0 can mean
 * "no link".  Free links are chained from p_head through next; an
 * allocated link has next 0.  Allocation is ascending on a fresh stack and
 * last-freed-first-reused afterwards.
 */
#ifndef VEXA_COMM_LISTSTACK_H
#define VEXA_COMM_LISTSTACK_H

#include "vexa_private_top.h"

#define VEXA_LISTSTACK_ELEMENT_MAX 0xFFFFFFDu
#define VEXA_LISTSTACK_CHAIN_END 0xFFFFFFFFu

typedef struct _s_freelink {
    uint32_t index;  /* own array position (0 for the sentinel) */
    uint32_t next;   /* next free position; CHAIN_END ends the chain; 0 = allocated */
} VEXA_COMM_FREELINK;

typedef struct _s_List_Stack_Manager {
    VEXA_COMM_FREELINK *p_array;  /* capacity links, right behind the manager */
    uint32_t capacity;            /* element number + 1 */
    uint32_t p_head;              /* first free position, 0 when none */
    uint32_t free_num;
    uint32_t used_num;
} VEXA_LISTSTACK_MANGER;

static_assert(sizeof(VEXA_COMM_FREELINK) == 8, "VEXA_COMM_FREELINK layout");
static_assert(sizeof(VEXA_LISTSTACK_MANGER) == 24 && offsetof(VEXA_LISTSTACK_MANGER, capacity) == 8 &&
                  offsetof(VEXA_LISTSTACK_MANGER, used_num) == 20,
              "VEXA_LISTSTACK_MANGER layout");

extern "C" {
/* Create a stack of element_num indexes (capped at 0xFFFFFFD) and store it
 * in *p_list; null is stored on failure. */
[[nodiscard]] DPP_STATUS vexa_comm_liststack_creat(uint32_t element_num, VEXA_LISTSTACK_MANGER **p_list);
[[nodiscard]] DPP_STATUS vexa_comm_liststack_alloc(VEXA_LISTSTACK_MANGER *p_list, uint32_t *p_index);
/* Claim one given index (walks the free chain). */
[[nodiscard]] DPP_STATUS vexa_comm_liststack_alloc_spec_index(VEXA_LISTSTACK_MANGER *p_list, uint32_t index);
/* Freeing an index that is already free does nothing and succeeds. */
[[nodiscard]] DPP_STATUS vexa_comm_liststack_free(VEXA_LISTSTACK_MANGER *p_list, uint32_t index);
[[nodiscard]] DPP_STATUS vexa_comm_liststack_destroy(VEXA_LISTSTACK_MANGER *p_list);
}

#endif /* VEXA_COMM_LISTSTACK_H */
