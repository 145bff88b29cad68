/*
 * Mutex wrappers over the kernel mutex, and a scope guard for them.
 */
#ifndef VEXA_COMM_MUTEX_LOCK_H
#define VEXA_COMM_MUTEX_LOCK_H

#include "vexa_private_top.h"
#include "vexa_comm_print.h"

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
 *
 * A guard given the position that took the lock (VEXA_MUTEX_GUARD) traces
 * a failing unlock with that position, on every way out; unlock() hands the
 * unlock's status back so that a success path can return it.
 */
class VexaMutexGuard {
public:
    explicit VexaMutexGuard(VEXA_MUTEX_T *m) : VexaMutexGuard(m, nullptr, nullptr, 0) {}
    VexaMutexGuard(VEXA_MUTEX_T *m, const char *file, const char *func, uint32_t line)
        : m_(m), rc_(vexa_comm_mutex_lock(m)), file_(file), func_(func), line_(line)
    {
        if (rc_ != DPP_OK) {
            m_ = nullptr;
        }
    }
    ~VexaMutexGuard() { release(); }
    VexaMutexGuard(const VexaMutexGuard &) = delete;
    VexaMutexGuard &operator=(const VexaMutexGuard &) = delete;

    [[nodiscard]] DPP_STATUS status() const { return rc_; }

    /* Unlock early and return the unlock's status; later calls do nothing
     * and return 0. */
    [[nodiscard]] DPP_STATUS unlock()
    {
        if (m_ == nullptr) {
            return DPP_OK;
        }
        DPP_STATUS rc = vexa_comm_mutex_unlock(m_);
        m_ = nullptr;
        if (rc != DPP_OK && file_ != nullptr) {
            VEXA_COMM_TRACE_ERROR("File: [%s],Function:[%s],Line:%u mutex unlock failed!-->Return ERROR\n", file_,
                                  func_, line_);
        }
        return rc;
    }

    /* Unlock early, whatever the unlock returns; later calls do nothing. */
    void release() { (void)unlock(); }

private:
    VEXA_MUTEX_T *m_;
    DPP_STATUS rc_;
    const char *file_;
    const char *func_;
    uint32_t line_;
};

/* A guard that traces a failing unlock with the position that locked. */
#define VEXA_MUTEX_GUARD(name, mutex) VexaMutexGuard name((mutex), __FILE__, __func__, __LINE__)

#endif /* VEXA_COMM_MUTEX_LOCK_H */
