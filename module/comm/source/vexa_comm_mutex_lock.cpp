/*
 * Thin wrappers over the kernel's sleeping mutex.
 */
#include "vexa_common.h"

extern "C" {

DPP_STATUS vexa_comm_mutex_create(VEXA_MUTEX_T *p_mutex)
{
    if (p_mutex == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    vxp_mutex_init(&p_mutex->mutex, "&p_mutex->mutex");
    return DPP_OK;
}

DPP_STATUS vexa_comm_mutex_lock(VEXA_MUTEX_T *p_mutex)
{
    if (p_mutex == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    vxp_mutex_lock(&p_mutex->mutex);
    return DPP_OK;
}

DPP_STATUS vexa_comm_mutex_unlock(VEXA_MUTEX_T *p_mutex)
{
    if (p_mutex == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    vxp_mutex_unlock(&p_mutex->mutex);
    return DPP_OK;
}

/* A kernel mutex needs no teardown; only the argument is checked. */
DPP_STATUS vexa_comm_mutex_destroy(VEXA_MUTEX_T *p_mutex)
{
    if (p_mutex == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    return DPP_OK;
}

} // extern "C"
