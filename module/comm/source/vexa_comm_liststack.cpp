/*
 * List stack index allocator.
 */
#include "vexa_comm_liststack.h"

#include "vexa_common.h"

namespace {

/* Take position pos (already unlinked from the chain) into use. */
inline void liststack_take(VEXA_LISTSTACK_MANGER *p_list, uint32_t pos)
{
    // A next of 0 marks a slot in use. When the last free slot goes, the head becomes 0, which
    // means full.
    p_list->p_array[pos].next = 0;
    p_list->free_num--;
    p_list->used_num++;
    if (p_list->free_num == 0) {
        p_list->p_head = 0;
    }
}

// The chain-end marker becomes 0, the head value for no free slot.
inline uint32_t liststack_succ(uint32_t next)
{
    return next == VEXA_LISTSTACK_CHAIN_END ? 0 : next;
}

} // namespace

extern "C" {

// Slot 0 is reserved, so 0 can mean none or in use. Caller index i lives at slot i + 1. Example:
// element_num 3 gives chain 1→2→3→end, head 1, capacity 4.
DPP_STATUS vexa_comm_liststack_creat(uint32_t element_num, VEXA_LISTSTACK_MANGER **p_list)
{
    if (p_list == nullptr) {
        VEXA_COMM_PRINT("\n p_list is NULL!\n");
        return VEXA_RC_LSM_NULL;
    }
    if (element_num == 0) {
        *p_list = nullptr;
        VEXA_COMM_PRINT("\n FtmComm_ListStackCreat_dwElementNum <=0");
        return VEXA_RC_LSM_ELEMENT_NUM;
    }
    if (element_num > VEXA_LISTSTACK_ELEMENT_MAX) {
        element_num = VEXA_LISTSTACK_ELEMENT_MAX;
    }

    /* manager (24 bytes) + element_num + 1 links of 8 bytes */
    uint32_t block_size = element_num * static_cast<uint32_t>(sizeof(VEXA_COMM_FREELINK)) + 32;
    auto *p_mgr = static_cast<VEXA_LISTSTACK_MANGER *>(ic_comm_malloc_memory(block_size));
    if (p_mgr == nullptr) {
        *p_list = nullptr;
        VEXA_COMM_PRINT("\n vexa_comm_liststack_creat Fail \n");
        return VEXA_RC_LSM_ALLOC_FAIL;
    }
    __builtin_memset(p_mgr, 0, block_size);

    // The link array sits directly behind the manager in the same block, so destroy frees a single
    // pointer.
    p_mgr->p_array = reinterpret_cast<VEXA_COMM_FREELINK *>(p_mgr + 1);
    p_mgr->capacity = element_num + 1;
    for (uint32_t p = 1; p < element_num; p++) {
        p_mgr->p_array[p].index = p;
        p_mgr->p_array[p].next = p + 1;
    }
    p_mgr->p_array[element_num].index = element_num;
    // The last free slot ends with VEXA_LISTSTACK_CHAIN_END, not 0, because 0 would read as in
    // use.
    p_mgr->p_array[element_num].next = VEXA_LISTSTACK_CHAIN_END;
    p_mgr->p_array[0].index = 0;
    p_mgr->p_array[0].next = 0;
    p_mgr->p_head = 1;
    p_mgr->free_num = element_num;
    p_mgr->used_num = 0;

    *p_list = p_mgr;
    return DPP_OK;
}

// Pops the chain head: ascending order on a fresh list, last-freed-first afterwards. Example: a
// fresh 3-element list returns index 0 and moves the head to 2.
DPP_STATUS vexa_comm_liststack_alloc(VEXA_LISTSTACK_MANGER *p_list, uint32_t *p_index)
{
    if (p_index == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (p_list == nullptr) {
        *p_index = 0;
        VEXA_COMM_PRINT("\n vexa_comm_liststack_alloc! ERROR LINE:%d\n ", __LINE__);
        return VEXA_RC_LSM_NULL;
    }
    // 0 is also a valid index, so callers must check the status, not *p_index.
    if (p_list->p_head == 0) {
        *p_index = 0;
        return VEXA_RC_LSM_FULL;
    }

    uint32_t pos = p_list->p_head;
    p_list->p_head = liststack_succ(p_list->p_array[pos].next);
    liststack_take(p_list, pos);
    *p_index = pos - 1;
    return DPP_OK;
}

DPP_STATUS vexa_comm_liststack_alloc_spec_index(VEXA_LISTSTACK_MANGER *p_list, uint32_t index)
{
    // index + 1 would overflow to slot 0.
    if (index == 0xFFFFFFFFu) {
        return VEXA_CHECK_ADD_OVF(index, 1u);
    }
    if (p_list == nullptr) {
        VEXA_COMM_PRINT("\n vexa_comm_liststack_alloc_spec_index: address is full! ERROR LINE:%d\n ", __LINE__);
        return VEXA_RC_LSM_NULL;
    }
    if (p_list->p_head == 0) {
        return VEXA_RC_LSM_FULL;
    }

    uint32_t pos = index + 1;
    // Example: capacity 4 accepts indexes 0 to 2.
    if (pos >= p_list->capacity) {
        VEXA_COMM_PRINT("\n vexa_comm_liststack_alloc_spec_index: input invalid index! LINE:%d\n ", __LINE__);
        return VEXA_RC_LSM_INDEX_INVALID;
    }
    VEXA_COMM_FREELINK *p_array = p_list->p_array;
    if (p_array[pos].next == 0) {
        VEXA_COMM_PRINT("\n vexa_comm_liststack_alloc_spec_index: index is used, not alloc again! LINE:%d\n ",
                        __LINE__);
        return VEXA_RC_LSM_INDEX_USED;
    }

    if (p_list->p_head == pos) {
        p_list->p_head = liststack_succ(p_array[pos].next);
    } else {
        /* free and not the head: it has a predecessor on the chain */
        uint32_t prev = p_list->p_head;
        // pos is free and not the head, so the walk reaches it. The cost grows with the number of
        // free slots.
        while (p_array[prev].next != pos) {
            prev = p_array[prev].next;
        }
        p_array[prev].next = p_array[pos].next;
    }
    liststack_take(p_list, pos);
    return DPP_OK;
}

// Pushes the slot onto the chain head. Freeing an already free index is a no-op that returns OK.
DPP_STATUS vexa_comm_liststack_free(VEXA_LISTSTACK_MANGER *p_list, uint32_t index)
{
    if (index == 0xFFFFFFFFu) {
        return VEXA_CHECK_ADD_OVF(index, 1u);
    }
    if (p_list == nullptr) {
        VEXA_COMM_PRINT("\n vexa_comm_liststack_free is null! LINE:%d\n ", __LINE__);
        return VEXA_RC_LSM_NULL;
    }

    uint32_t pos = index + 1;
    if (pos >= p_list->capacity) {
        VEXA_COMM_PRINT("\n vexa_comm_liststack_free is null! LINE:%d\n ", __LINE__);
        return VEXA_RC_LSM_FREE_INDEX;
    }
    VEXA_COMM_FREELINK *p_link = &p_list->p_array[pos];
    if (p_link->next != 0) {
        return DPP_OK; /* already free */
    }

    // When the list was full, the freed slot becomes the chain's end, using the end marker instead
    // of 0.
    p_link->next = p_list->p_head != 0 ? p_list->p_head : VEXA_LISTSTACK_CHAIN_END;
    p_list->p_head = pos;
    p_list->free_num++;
    p_list->used_num--;
    return DPP_OK;
}

DPP_STATUS vexa_comm_liststack_destroy(VEXA_LISTSTACK_MANGER *p_list)
{
    if (p_list == nullptr) {
        VEXA_COMM_PRINT("\n vexa_comm_liststack_destroy! LINE:%d\n ", __LINE__);
        return VEXA_RC_LSM_NULL;
    }
    vexa_comm_free(p_list);
    return DPP_OK;
}

} // extern "C"
