/*
 * Bounded intrusive double link list.
 */
#include "vexa_comm_double_link.h"

#include "vexa_common.h"

namespace {

/* The room check shared by every insert: used + 1 must lie in [1, maxnum].
 * Only a failing check goes through the logging helper. */
[[nodiscard]] inline DPP_STATUS dlink_room_check(const D_HEAD *p_head, const char *file, int line,
                                                 const char *func)
{
    // used + 1 wraps to 0 when used is UINT32_MAX, so want != 0 rejects that case as well.
    // Example: maxnum 4 and used 4 give want 5, which fails the upper bound.
    uint32_t want = p_head->used + 1;

    if (want != 0 && want <= p_head->maxnum) {
        return DPP_OK;
    }
    // The helper's result is returned as the insert's status. Callers treat any nonzero value as
    // failure and leave the list untouched.
    return vexa_check::index(0, false, want, 1, p_head->maxnum, file, line, func);
}

// Passes the caller's file, line and function, so a failed check is logged at the insert site
// rather than here.
#define DLINK_ROOM_CHECK(p_head) dlink_room_check((p_head), __FILE__, __LINE__, __func__)

// Precondition: each node's data points to at least a uint32_t. Result: 1 if the new value is
// greater, 0 if equal, -1 if less.
int32_t dlink_def_cmp(D_NODE *p_newnode, D_NODE *p_oldnode, void *)
{
    uint32_t new_val = *static_cast<const uint32_t *>(p_newnode->data);
    uint32_t old_val = *static_cast<const uint32_t *>(p_oldnode->data);

    if (new_val > old_val) {
        return 1;
    }
    return new_val == old_val ? 0 : -1;
}

} // namespace

extern "C" {

// Only the head is set up. Nodes are caller-owned and linked in later. A count of 0 is rejected,
// so every list allows at least one node.
DPP_STATUS vexa_comm_double_link_init(uint32_t elmemtnum, D_HEAD *p_head)
{
    if (p_head == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (elmemtnum == 0) {
        VEXA_COMM_TRACE_ERROR("\nError:[0x%x] vexa_doule_link_init Element Num Err !", VEXA_RC_DLINK_ELEMENT_NUM);
        return VEXA_RC_DLINK_ELEMENT_NUM;
    }

    // p_next is the first node and p_prev the last. Both stay null exactly while the list is
    // empty.
    p_head->maxnum = elmemtnum;
    p_head->used = 0;
    p_head->p_next = nullptr;
    p_head->p_prev = nullptr;
    return DPP_OK;
}

DPP_STATUS vexa_comm_double_link_insert_1st(D_NODE *p_newnode, D_HEAD *p_head)
{
    if (p_newnode == nullptr || p_head == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = DLINK_ROOM_CHECK(p_head)) {
        return rc;
    }

    p_newnode->prev = nullptr;
    p_newnode->next = p_head->p_next;
    if (p_head->p_next != nullptr) {
        p_head->p_next->prev = p_newnode;
    } else {
        // On an empty list the new node is also the tail.
        p_head->p_prev = p_newnode;
    }
    p_head->p_next = p_newnode;
    p_head->used++;
    return DPP_OK;
}

DPP_STATUS vexa_comm_double_link_insert_last(D_NODE *p_newnode, D_HEAD *p_head)
{
    if (p_newnode == nullptr || p_head == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = DLINK_ROOM_CHECK(p_head)) {
        return rc;
    }

    p_newnode->next = nullptr;
    p_newnode->prev = p_head->p_prev;
    if (p_head->p_prev != nullptr) {
        p_head->p_prev->next = p_newnode;
    } else {
        // On an empty list the new node is also the first node.
        p_head->p_next = p_newnode;
    }
    p_head->p_prev = p_newnode;
    p_head->used++;
    return DPP_OK;
}

// p_oldnode must already be linked into this head's list. If it was first, the head's p_next moves
// to the new node; the tail never changes here.
DPP_STATUS vexa_comm_double_link_insert_pre(D_NODE *p_newnode, D_NODE *p_oldnode, D_HEAD *p_head)
{
    if (p_newnode == nullptr || p_oldnode == nullptr || p_head == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = DLINK_ROOM_CHECK(p_head)) {
        return rc;
    }

    p_newnode->next = p_oldnode;
    p_newnode->prev = p_oldnode->prev;
    if (p_oldnode->prev != nullptr) {
        p_oldnode->prev->next = p_newnode;
    } else {
        p_head->p_next = p_newnode;
    }
    p_oldnode->prev = p_newnode;
    p_head->used++;
    return DPP_OK;
}

// Mirror of insert_pre: if p_oldnode was last, the head's tail pointer moves to the new node.
DPP_STATUS vexa_comm_double_link_insert_aft(D_NODE *p_newnode, D_NODE *p_oldnode, D_HEAD *p_head)
{
    if (p_newnode == nullptr || p_oldnode == nullptr || p_head == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = DLINK_ROOM_CHECK(p_head)) {
        return rc;
    }

    p_newnode->prev = p_oldnode;
    p_newnode->next = p_oldnode->next;
    if (p_oldnode->next != nullptr) {
        p_oldnode->next->prev = p_newnode;
    } else {
        p_head->p_prev = p_newnode;
    }
    p_oldnode->next = p_newnode;
    p_head->used++;
    return DPP_OK;
}

// Keeps the list ascending by cmp_fuc, with a linear walk. The new node goes before the first node
// it does not exceed. Example: values 3,5,5,9 and a new 5 place it before the first 5.
DPP_STATUS vexa_comm_double_link_insert_sort(D_NODE *p_newnode, D_HEAD *p_head, CMP_FUNC cmp_fuc, void *cmp_data)
{
    if (p_newnode == nullptr || p_head == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (cmp_fuc == nullptr) {
        cmp_fuc = dlink_def_cmp;
    }

    // An empty list has no node to compare against, so the node simply becomes the first.
    if (p_head->p_next == nullptr) {
        DPP_STATUS rc = vexa_comm_double_link_insert_1st(p_newnode, p_head);
        if (rc != DPP_OK) {
            return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_insert_1st");
        }
        return DPP_OK;
    }

    for (D_NODE *p_cur = p_head->p_next; p_cur != nullptr; p_cur = p_cur->next) {
        if (cmp_fuc(p_newnode, p_cur, cmp_data) <= 0) {
            DPP_STATUS rc = vexa_comm_double_link_insert_pre(p_newnode, p_cur, p_head);
            if (rc != DPP_OK) {
                return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_insert_pre");
            }
            return DPP_OK;
        }
    }

    // The node exceeds every existing node, so it goes to the tail.
    DPP_STATUS rc = vexa_comm_double_link_insert_last(p_newnode, p_head);
    if (rc != DPP_OK) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_insert_last");
    }
    return DPP_OK;
}

// Membership of delnode is not checked; it must be in this list. Its links are cleared afterwards,
// so a stale node does not point into the list.
DPP_STATUS vexa_comm_double_link_del(D_NODE *delnode, D_HEAD *p_head)
{
    if (delnode == nullptr || p_head == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // A count of 0, or one above maxnum, means no node can legitimately be removed.
    if (p_head->used == 0 || p_head->used > p_head->maxnum) {
        return VEXA_CHECK_INDEX(p_head->used, 1, p_head->maxnum);
    }

    if (delnode->prev != nullptr) {
        delnode->prev->next = delnode->next;
    } else {
        p_head->p_next = delnode->next;
    }
    if (delnode->next != nullptr) {
        delnode->next->prev = delnode->prev;
    } else {
        p_head->p_prev = delnode->prev;
    }
    p_head->used--;
    delnode->prev = nullptr;
    delnode->next = nullptr;
    return DPP_OK;
}

// Repeatedly takes the first node: fun sees its data, then the node is unlinked and freed. If fun
// fails, that node stays linked and the list remains consistent.
DPP_STATUS vexa_comm_dlink_release(D_HEAD *p_head, VEXA_DLINK_RELEASE_FUN fun)
{
    if (p_head == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }

    while (p_head->used != 0 && p_head->p_next != nullptr) {
        D_NODE *p_node = p_head->p_next;

        if (fun != nullptr) {
            DPP_STATUS rc = fun(p_node->data);
            if (rc != DPP_OK) {
                return VEXA_ERR_CALLEE(rc, "vexa_comm_dlink_release_fun");
            }
        }
        DPP_STATUS rc = vexa_comm_double_link_del(p_node, p_head);
        if (rc != DPP_OK) {
            return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_del");
        }
        // Only the node block is freed here; what its data refers to is left to fun.
        vexa_comm_free(p_node);
    }
    return DPP_OK;
}

} // extern "C"
