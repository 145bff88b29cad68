/*
 * Mutex wrappers over the kernel mutex, and a scope guard for them.
 */
#ifndef VEXA_COMM_MUTEX_LOCK_H
#define VEXA_COMM_MUTEX_LOCK_H

#include "vexa_private_top.h"

typedef struct vexa_mutex_t {
    vxp_mutex_t mutex;
} VEXA_MUTEX_T;

extern "C" {
[[nodiscard]] DPP_STATUS vexa_comm_mutex_create(VEXA_MUTEX_T *p_mutex);
[[nodiscard]] DPP_STATUS vexa_comm_mutex_lock(VEXA_MUTEX_T *p_mutex);
[[nodiscard]] DPP_STATUS vexa_comm_mutex_unlock(VEXA_MUTEX_T *p_mutex);
[[nodiscard]] DPP_STATUS vexa_comm_mutex_destroy(VEXA_MUTEX_T *p_mutex);
}

/*
 * Holds a VEXA_MUTEX_T for the lifetime of the guard.  Construct, then test
 * status() before relying on the lock (a null mutex is not locked).
 */
class VexaMutexGuard {
public:
    explicit VexaMutexGuard(VEXA_MUTEX_T *m) : m_(m), rc_(vexa_comm_mutex_lock(m))
    {
        if (rc_ != DPP_OK) {
            m_ = nullptr;
        }
    }
    ~VexaMutexGuard() { release(); }
    VexaMutexGuard(const VexaMutexGuard &) = delete;
    VexaMutexGuard &operator=(const VexaMutexGuard &) = delete;

    [[nodiscard]] DPP_STATUS status() const { return rc_; }

    /* Unlock early; later calls do nothing. */
    void release()
    {
        if (m_ != nullptr) {
            (void)vexa_comm_mutex_unlock(m_);
            m_ = nullptr;
        }
    }

private:
    VEXA_MUTEX_T *m_;
    DPP_STATUS rc_;
};

#endif /* VEXA_COMM_MUTEX_LOCK_H */
