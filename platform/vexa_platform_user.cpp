// User-space implementation of the kernel stand-ins.  Hardware access is
// handed to a backend (the emulated adapter); BAR mappings are reserved
// PROT_NONE ranges so that a direct dereference faults instead of reading
// host memory.
#include "vexa_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Guards g_backend, g_have_backend and g_backend_copies, so a backend change is seen whole by
// backend() and vxp_user_set_backend.
std::mutex g_backend_lock;
vxp_backend_t g_backend{};
bool g_have_backend = false;

// Returns a copy of the hooks taken under the lock, so a caller keeps using one consistent set
// even if the backend is replaced meanwhile. With no backend set, every hook is null and each
// caller takes its own fallback.
vxp_backend_t backend()
{
    std::lock_guard<std::mutex> lk(g_backend_lock);
    return g_have_backend ? g_backend : vxp_backend_t{};
}

// The backend as the MMIO accessors see it: an immutable copy published at
// every vxp_user_set_backend, read without the lock.  A copy is never
// freed before exit, so an accessor still running on the previous one
// reads valid memory, as it read its own copy of the struct before.
std::atomic<const vxp_backend_t *> g_backend_pub{nullptr};
// under g_backend_lock; never destroyed, so that a backend set during exit
// (a static test bed going away) still finds it
std::vector<std::unique_ptr<vxp_backend_t>> &g_backend_copies = *new std::vector<std::unique_ptr<vxp_backend_t>>();

// Lock-free counterpart of backend() for the MMIO accessors. The returned reference stays valid
// because published copies are never freed. With nothing published, a static all-null backend is
// returned, so the hook checks in the accessors still apply.
const vxp_backend_t &mmio_backend()
{
    static const vxp_backend_t none{};
    const vxp_backend_t *p = g_backend_pub.load(std::memory_order_acquire);
    return p != nullptr ? *p : none;
}

// ---- allocation -----------------------------------------------------------
std::atomic<int64_t> g_kmalloc_live{0};
// 0 disables failure injection; n makes the n-th following vxp_kmalloc call return null. For
// example, with 3 set: the first call stores 2, the second stores 1, and the third sees 1, stores
// 0 and fails.
std::atomic<uint32_t> g_kmalloc_fail_nth{0};

// ---- clock ------------------------------------------------------------------
std::atomic<int> g_clock_virtual{0};
// Microseconds accumulated by the delay calls in both modes, starting from 0; this is not wall
// time.
std::atomic<uint64_t> g_clock_us{0};

// In virtual mode nothing waits: the clock jumps by us and on_time gets the new total. In real
// mode the thread spins or sleeps first, then the clock is advanced by the requested amount rather
// than the measured one. on_time is called outside g_backend_lock, using the copied hooks.
void advance(uint64_t us, bool sleep)
{
    if (g_clock_virtual.load()) {
        // fetch_add returns the old value, so adding us gives this call's own new total even when
        // several threads advance at once.
        uint64_t now = g_clock_us.fetch_add(us) + us;
        vxp_backend_t b = backend();
        if (b.on_time != nullptr) {
            b.on_time(b.ctx, now);
        }
        return;
    }
    if (us == 0) {
        return;
    }
    // Non-sleeping delays under 50 µs spin on CLOCK_MONOTONIC. Sleeping delays, and longer ones,
    // go to nanosleep.
    if (!sleep && us < 50) {
        timespec t0{};
        clock_gettime(CLOCK_MONOTONIC, &t0);
        for (;;) {
            timespec t1{};
            clock_gettime(CLOCK_MONOTONIC, &t1);
            uint64_t el = static_cast<uint64_t>(t1.tv_sec - t0.tv_sec) * 1000000u +
                          static_cast<uint64_t>(t1.tv_nsec - t0.tv_nsec) / 1000u;
            if (el >= us) {
                break;
            }
        }
    } else {
        // Splits microseconds into timespec fields; for example, 1500000 µs becomes 1 s and
        // 500000000 ns.
        timespec ts{static_cast<time_t>(us / 1000000u), static_cast<long>((us % 1000000u) * 1000u)};
        nanosleep(&ts, nullptr);
    }
    g_clock_us.fetch_add(us);
    vxp_backend_t b = backend();
    if (b.on_time != nullptr) {
        b.on_time(b.ctx, g_clock_us.load());
    }
}

// ---- log ----------------------------------------------------------------------
constexpr uint32_t kLogRing = 16384;
std::mutex g_log_lock;
// Slot for record k is k % kLogRing, so once more than kLogRing records are written the oldest are
// overwritten.
vxp_log_record_t *g_log = nullptr;   // ring, allocated on first use
uint64_t g_log_written = 0;          // records ever written since clear
int g_log_echo = 0;
// Called after each record with the level and full text, outside g_log_lock.
void (*g_log_tap)(void *, int, const char *) = nullptr;
void *g_log_tap_ctx = nullptr;

// ---- BAR mappings -----------------------------------------------------------------
struct Mapping {
    uintptr_t virt;
    uint64_t phys;
    uint64_t size;     // as requested
    uint64_t reserved; // page rounded
};
// Fixed table; vxp_ioremap fails once 4096 mappings are live.
constexpr int kMaxMappings = 4096;
std::mutex g_map_lock;
Mapping g_maps[kMaxMappings];
int g_map_count = 0;

// Counts every change of the mapping table (under g_map_lock).
std::atomic<uint64_t> g_map_gen{0};

// The mapping this thread found last, with the table's change count at
// that time: while the count is the same the table still holds it, and
// mappings do not overlap, so the scan would find the same one.
struct MapHint {
    // Starts at all ones so a fresh hint cannot match the change count until the table has changed
    // that many times.
    uint64_t gen = ~uint64_t{0};
    uintptr_t virt = 0;
    uint64_t phys = 0;
    uint64_t size = 0;
};
thread_local MapHint t_map_hint;

bool lookup_scan(uintptr_t a, uint64_t *phys);

// The hint alone is small enough to sit in every accessor; the scan under
// the lock is the general path.
inline bool lookup(const volatile void *addr, uint64_t *phys)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(addr);
    const MapHint &h = t_map_hint;
    // Unsigned range test: a >= virt rules out wraparound, then a - virt < size. With virt 0x1000
    // and size 0x20, a = 0x1010 yields phys + 0x10, while a = 0x1020 misses and falls to the scan.
    if (h.gen == g_map_gen.load(std::memory_order_acquire) && a >= h.virt && a - h.virt < h.size) {
        *phys = h.phys + (a - h.virt);
        return true;
    }
    return lookup_scan(a, phys);
}

// Linear scan under g_map_lock. A relaxed load of the change count is enough because the count
// only changes under the same lock. On a hit the hint is refreshed for this thread.
bool lookup_scan(uintptr_t a, uint64_t *phys)
{
    MapHint &h = t_map_hint;
    std::lock_guard<std::mutex> lk(g_map_lock);
    for (int i = 0; i < g_map_count; i++) {
        if (a >= g_maps[i].virt && a - g_maps[i].virt < g_maps[i].size) {
            *phys = g_maps[i].phys + (a - g_maps[i].virt);
            h = MapHint{g_map_gen.load(std::memory_order_relaxed), g_maps[i].virt, g_maps[i].phys, g_maps[i].size};
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" {

// A zero size is turned into 1 byte, so a successful call always yields a distinct pointer that
// counts as live. The live count rises only on success, and an injected failure does not touch it.
void *vxp_kmalloc(size_t size)
{
    uint32_t nth = g_kmalloc_fail_nth.load();
    if (nth != 0) {
        if (nth == 1) {
            g_kmalloc_fail_nth.store(0);
            return nullptr;
        }
        g_kmalloc_fail_nth.store(nth - 1);
    }
    void *p = std::malloc(size == 0 ? 1 : size);
    if (p != nullptr) {
        g_kmalloc_live.fetch_add(1);
    }
    return p;
}

// Null is ignored and leaves the live count unchanged; every non-null pointer is expected to come
// from vxp_kmalloc, or the count drifts.
void vxp_kfree(const void *ptr)
{
    if (ptr != nullptr) {
        g_kmalloc_live.fetch_sub(1);
        std::free(const_cast<void *>(ptr));
    }
}

// vxp_mutex_t is opaque storage that must be able to hold a pthread mutex in place.
static_assert(sizeof(pthread_mutex_t) <= sizeof(vxp_mutex_t), "mutex storage too small");
static_assert(alignof(pthread_mutex_t) <= alignof(vxp_mutex_t), "mutex storage misaligned");

// The name is ignored; the mutex gets default attributes.
void vxp_mutex_init(vxp_mutex_t *m, const char *)
{
    auto *pm = reinterpret_cast<pthread_mutex_t *>(m->opaque);
    pthread_mutex_init(pm, nullptr);
}

void vxp_mutex_lock(vxp_mutex_t *m)
{
    pthread_mutex_lock(reinterpret_cast<pthread_mutex_t *>(m->opaque));
}

void vxp_mutex_unlock(vxp_mutex_t *m)
{
    pthread_mutex_unlock(reinterpret_cast<pthread_mutex_t *>(m->opaque));
}

void vxp_mutex_destroy(vxp_mutex_t *m)
{
    pthread_mutex_destroy(reinterpret_cast<pthread_mutex_t *>(m->opaque));
}

void vxp_udelay(uint32_t usecs) { advance(usecs, false); }
// Milliseconds are widened before multiplying, so values above 4294967 ms do not overflow 32 bits.
void vxp_mdelay(uint32_t msecs) { advance(static_cast<uint64_t>(msecs) * 1000u, false); }
void vxp_msleep(uint32_t msecs) { advance(static_cast<uint64_t>(msecs) * 1000u, true); }
// Only the lower bound is honoured; the upper bound is ignored.
void vxp_usleep_range(uint32_t min_us, uint32_t) { advance(min_us, true); }

// Stores the record in the ring, optionally echoes it to stderr, then calls the tap after
// releasing the lock, so a tap that logs again does not deadlock. If the ring allocation fails,
// records are not kept but echo and tap still run.
void vxp_printk(int level, const char *text)
{
    void (*tap)(void *, int, const char *) = nullptr;
    void *tap_ctx = nullptr;
    {
        std::lock_guard<std::mutex> lk(g_log_lock);
        if (g_log == nullptr) {
            g_log = static_cast<vxp_log_record_t *>(std::calloc(kLogRing, sizeof(vxp_log_record_t)));
        }
        if (g_log != nullptr) {
            vxp_log_record_t &r = g_log[g_log_written % kLogRing];
            r.level = level;
            // Text longer than the record field is cut to fit, leaving room for the terminator.
            size_t n = strnlen(text, sizeof(r.text) - 1);
            std::memcpy(r.text, text, n);
            r.text[n] = '\0';
            g_log_written++;
        }
        if (g_log_echo) {
            std::fprintf(stderr, "<%d>%s", level, text);
            size_t n = std::strlen(text);
            // A newline is added only when the text lacks one, so each echoed record ends a line.
            if (n == 0 || text[n - 1] != '\n') {
                std::fputc('\n', stderr);
            }
        }
        tap = g_log_tap;
        tap_ctx = g_log_tap_ctx;
    }
    if (tap != nullptr) {
        tap(tap_ctx, level, text);
    }
}

// Without a backend the value reads all ones and -1 is returned, as a read from an absent PCI
// device gives all ones.
int vxp_pci_read_config_dword(vxp_pci_dev_t *dev, int where, uint32_t *val)
{
    vxp_backend_t b = backend();
    if (b.pci_cfg_read == nullptr) {
        *val = 0xFFFFFFFFu;
        return -1;
    }
    return b.pci_cfg_read(b.ctx, dev, where, 4, val);
}

int vxp_pci_read_config_word(vxp_pci_dev_t *dev, int where, uint16_t *val)
{
    vxp_backend_t b = backend();
    // Preset so that, when no backend exists, the narrowed result is all ones of this width.
    uint32_t v = 0xFFFFu;
    int rc = b.pci_cfg_read != nullptr ? b.pci_cfg_read(b.ctx, dev, where, 2, &v) : -1;
    *val = static_cast<uint16_t>(v);
    return rc;
}

int vxp_pci_read_config_byte(vxp_pci_dev_t *dev, int where, uint8_t *val)
{
    vxp_backend_t b = backend();
    uint32_t v = 0xFFu;
    int rc = b.pci_cfg_read != nullptr ? b.pci_cfg_read(b.ctx, dev, where, 1, &v) : -1;
    *val = static_cast<uint8_t>(v);
    return rc;
}

// The standard capability walk: status bit 4, pointer at 0x34, at most 48 hops.
int vxp_pci_find_next_capability(vxp_pci_dev_t *dev, int pos, int cap)
{
    uint8_t next = 0;
    // The pointer to the first entry is the byte at pos + 1; an entry's own next pointer sits at
    // its offset + 1.
    if (vxp_pci_read_config_byte(dev, pos + 1, &next) != 0) {
        return 0;
    }
    // A pointer below 0x40 points into the standard header and ends the list; 0 is the normal end.
    // The ttl of 48 bounds a looping list. The low two bits of each pointer are masked off. A
    // failed read or an ID of 0xFF stops the walk with 0, meaning not found.
    for (int ttl = 48; ttl > 0 && next >= 0x40; ttl--) {
        uint8_t id = 0;
        int at = next & ~3;
        if (vxp_pci_read_config_byte(dev, at, &id) != 0 || id == 0xFF) {
            return 0;
        }
        if (id == cap) {
            return at;
        }
        if (vxp_pci_read_config_byte(dev, at + 1, &next) != 0) {
            return 0;
        }
    }
    return 0;
}

int vxp_pci_find_capability(vxp_pci_dev_t *dev, int cap)
{
    uint16_t status = 0;
    // Bit 4 of the status register at 0x06 tells whether a capability list exists; without it the
    // walk is skipped.
    if (vxp_pci_read_config_word(dev, 0x06, &status) != 0 || (status & 0x10) == 0) {
        return 0;
    }
    // 0x34 - 1 so that the "next" byte read at pos + 1 is the capability pointer
    return vxp_pci_find_next_capability(dev, 0x34 - 1, cap);
}

// 0 when the backend gives no resource information; vxp_pci_resource_end behaves the same way.
uint64_t vxp_pci_resource_start(vxp_pci_dev_t *dev, int bar)
{
    vxp_backend_t b = backend();
    return b.pci_resource_start != nullptr ? b.pci_resource_start(b.ctx, dev, bar) : 0;
}

uint64_t vxp_pci_resource_end(vxp_pci_dev_t *dev, int bar)
{
    vxp_backend_t b = backend();
    return b.pci_resource_end != nullptr ? b.pci_resource_end(b.ctx, dev, bar) : 0;
}

const char *vxp_pci_name(vxp_pci_dev_t *dev)
{
    vxp_backend_t b = backend();
    const char *n = b.pci_name != nullptr ? b.pci_name(b.ctx, dev) : nullptr;
    return n != nullptr ? n : "0000:00:00.0";
}

void vxp_dev_err(vxp_pci_dev_t *dev, const char *text)
{
    // Messages longer than the buffer are cut by snprintf, and vxp_printk may cut them further to
    // the record size.
    char buf[1024];
    std::snprintf(buf, sizeof(buf), "%s: %s", vxp_pci_name(dev), text);
    vxp_printk(VXP_LOGLEVEL_ERR, buf);
}

// Refuses a zero size and any range the backend vetoes. Reserves page-rounded PROT_NONE address
// space and records its physical base. For example, with a 4096-byte page, size 0x1804 reserves
// 0x2000. Only the first 0x1804 bytes translate; the rest count as stray.
void *vxp_ioremap(uint64_t phys_addr, uint64_t size)
{
    if (size == 0) {
        return nullptr;
    }
    vxp_backend_t b = backend();
    if (b.ioremap_check != nullptr && b.ioremap_check(b.ctx, phys_addr, size) != 0) {
        return nullptr;
    }
    // The rounding mask assumes a power-of-two page size.
    long page = sysconf(_SC_PAGESIZE);
    uint64_t reserved = (size + static_cast<uint64_t>(page) - 1) & ~static_cast<uint64_t>(page - 1);
    void *v = mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (v == MAP_FAILED) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lk(g_map_lock);
    if (g_map_count >= kMaxMappings) {
        // When the table is full the reservation is released again so nothing leaks.
        munmap(v, reserved);
        return nullptr;
    }
    g_maps[g_map_count++] = Mapping{reinterpret_cast<uintptr_t>(v), phys_addr, size, reserved};
    // Bumping the change count makes every thread's cached hint stale, so none can translate
    // through an outdated table.
    g_map_gen.fetch_add(1, std::memory_order_release);
    return v;
}

// Removes the mapping by moving the last entry into its slot, so table order is not kept. munmap
// and the backend note run after g_map_lock is released. An address that is not an ioremap base is
// reported as stray with kind 2 and left alone.
void vxp_iounmap(void *addr)
{
    Mapping m{};
    bool found = false;
    {
        std::lock_guard<std::mutex> lk(g_map_lock);
        for (int i = 0; i < g_map_count; i++) {
            if (g_maps[i].virt == reinterpret_cast<uintptr_t>(addr)) {
                m = g_maps[i];
                g_maps[i] = g_maps[--g_map_count];
                g_map_gen.fetch_add(1, std::memory_order_release);
                found = true;
                break;
            }
        }
    }
    vxp_backend_t b = backend();
    if (!found) {
        if (b.mmio_stray != nullptr) {
            b.mmio_stray(b.ctx, addr, 2);
        }
        return;
    }
    munmap(reinterpret_cast<void *>(m.virt), m.reserved);
    if (b.iounmap_note != nullptr) {
        b.iounmap_note(b.ctx, m.phys, m.size);
    }
}

uint32_t vxp_readl(const volatile void *addr)
{
    uint64_t phys = 0;
    const vxp_backend_t &b = mmio_backend();
    // Unmapped or not 4-byte aligned addresses go to mmio_stray with kind 0 and return the fixed
    // pattern value, which is also returned when the backend has no read hook.
    if (!lookup(addr, &phys) || (reinterpret_cast<uintptr_t>(addr) & 3u) != 0) {
        if (b.mmio_stray != nullptr) {
            b.mmio_stray(b.ctx, addr, 0);
        }
        return 0xDADEDADEu;
    }
    return b.mmio_read32 != nullptr ? b.mmio_read32(b.ctx, phys) : 0xDADEDADEu;
}

void vxp_writel(uint32_t value, volatile void *addr)
{
    uint64_t phys = 0;
    const vxp_backend_t &b = mmio_backend();
    // Same checks as vxp_readl: a bad target is reported with kind 1 and the write is dropped.
    if (!lookup(addr, &phys) || (reinterpret_cast<uintptr_t>(addr) & 3u) != 0) {
        if (b.mmio_stray != nullptr) {
            b.mmio_stray(b.ctx, addr, 1);
        }
        return;
    }
    if (b.mmio_write32 != nullptr) {
        b.mmio_write32(b.ctx, phys, value);
    }
}

// With no backend hook, falls back to page-aligned host memory. The length is rounded up to whole
// pages as aligned_alloc requires, but only size bytes are zeroed. The handle is the address with
// its top bit flipped, so it never equals the CPU pointer.
void *vxp_dma_alloc_coherent(vxp_pci_dev_t *dev, size_t size, uint64_t *dma_handle)
{
    vxp_backend_t b = backend();
    if (b.dma_alloc != nullptr) {
        return b.dma_alloc(b.ctx, dev, size, dma_handle);
    }
    void *p = std::aligned_alloc(4096, (size + 4095) & ~static_cast<size_t>(4095));
    if (p != nullptr) {
        std::memset(p, 0, size);
        *dma_handle = reinterpret_cast<uintptr_t>(p) ^ 0x8000000000000000ull;
    }
    return p;
}

void vxp_dma_free_coherent(vxp_pci_dev_t *dev, size_t size, void *cpu_addr, uint64_t dma_handle)
{
    vxp_backend_t b = backend();
    if (b.dma_free != nullptr) {
        b.dma_free(b.ctx, dev, size, cpu_addr, dma_handle);
        return;
    }
    // The fallback memory came from aligned_alloc, so free releases it.
    std::free(cpu_addr);
}

// Translates the message window's virtual address through the ioremap table and passes the
// physical address to the backend. An unmapped window is reported as stray with kind 1. Returns
// negative errno-style codes for bad arguments, an unmapped window or a missing hook.
int crvx_bar_chan_sync_msg_send(struct crvx_pci_bar_msg *in, struct crvx_msg_recviver_mem *result)
{
    if (in == nullptr || result == nullptr) {
        return -22; // -EINVAL
    }
    vxp_backend_t b = backend();
    uint64_t phys = 0;
    if (!lookup(reinterpret_cast<const volatile void *>(static_cast<uintptr_t>(in->virt_addr)), &phys)) {
        if (b.mmio_stray != nullptr) {
            b.mmio_stray(b.ctx, reinterpret_cast<const volatile void *>(static_cast<uintptr_t>(in->virt_addr)), 1);
        }
        return -14; // -EFAULT: the message window is not mapped
    }
    if (b.bar_msg_send == nullptr) {
        return -19; // -ENODEV
    }
    return b.bar_msg_send(b.ctx, phys, in, result);
}

// ---- test bed ---------------------------------------------------------------

void vxp_user_set_backend(const vxp_backend_t *be)
{
    // Null clears both views. Otherwise the locked copy is replaced and a new heap copy is
    // published for mmio_backend. One copy accumulates per call and none is ever freed.
    std::lock_guard<std::mutex> lk(g_backend_lock);
    if (be == nullptr) {
        g_backend = vxp_backend_t{};
        g_have_backend = false;
        g_backend_pub.store(nullptr, std::memory_order_release);
    } else {
        g_backend = *be;
        g_have_backend = true;
        g_backend_copies.push_back(std::make_unique<vxp_backend_t>(*be));
        g_backend_pub.store(g_backend_copies.back().get(), std::memory_order_release);
    }
}

// Returns 0 and fills phys when addr lies inside a live mapping, otherwise -1.
int vxp_user_iomem_to_phys(const volatile void *addr, uint64_t *phys)
{
    return lookup(addr, phys) ? 0 : -1;
}

uint32_t vxp_user_live_mappings(void)
{
    std::lock_guard<std::mutex> lk(g_map_lock);
    return static_cast<uint32_t>(g_map_count);
}

// Switching modes keeps the accumulated microseconds.
void vxp_user_clock_set_virtual(int on) { g_clock_virtual.store(on != 0); }
uint64_t vxp_user_clock_now_us(void) { return g_clock_us.load(); }

void vxp_user_log_echo(int on)
{
    std::lock_guard<std::mutex> lk(g_log_lock);
    g_log_echo = on;
}

// Only the count is reset; the old records stay in memory but are out of reach of
// vxp_user_log_get.
void vxp_user_log_clear(void)
{
    std::lock_guard<std::mutex> lk(g_log_lock);
    g_log_written = 0;
}

uint32_t vxp_user_log_count(void)
{
    std::lock_guard<std::mutex> lk(g_log_lock);
    return static_cast<uint32_t>(g_log_written < kLogRing ? g_log_written : kLogRing);
}

// Index 0 is the oldest record still kept. For example, with 16390 written, kept is 16384 and
// first is 6, so i = 0 reads slot 6, the seventh record ever written; records 0 to 5 were
// overwritten.
int vxp_user_log_get(uint32_t i, vxp_log_record_t *out)
{
    std::lock_guard<std::mutex> lk(g_log_lock);
    uint64_t kept = g_log_written < kLogRing ? g_log_written : kLogRing;
    if (g_log == nullptr || i >= kept || out == nullptr) {
        return -1;
    }
    uint64_t first = g_log_written - kept;
    *out = g_log[(first + i) % kLogRing];
    return 0;
}

void vxp_user_log_set_tap(void (*tap)(void *ctx, int level, const char *text), void *ctx)
{
    std::lock_guard<std::mutex> lk(g_log_lock);
    g_log_tap = tap;
    g_log_tap_ctx = ctx;
}

// 0 disables injection; see g_kmalloc_fail_nth for how nth counts.
void vxp_user_kmalloc_fail_nth(uint32_t nth) { g_kmalloc_fail_nth.store(nth); }
int64_t vxp_user_kmalloc_live(void) { return g_kmalloc_live.load(); }

} // extern "C"

// ---- netlink ------------------------------------------------------------------
//
// The kernel socket of a unit lives in this process.  Requests reach its input
// callback either from vxp_user_netlink_inject (the caller's thread) or from
// the receive thread of the AF_UNIX datagram socket bound at the configured
// path.  Broadcasts go to the in-process tap and to the socket's members.

struct vxp_skb {
    // The creator holds the first reference; vxp_kfree_skb deletes the buffer when the count drops
    // to zero.
    std::atomic<int> refs{1};
    std::vector<uint8_t> buf;   // capacity
    uint32_t len = 0;           // bytes in use
    int net_admin = 0;          // sender holds CAP_NET_ADMIN
    uint32_t portid = 0;
    uint32_t dst_group = 0;
};

namespace {

// Size of the message header written by vxp_nlmsg_put. The kErr constants are negative errno
// values as returned to callers.
constexpr uint32_t kNlHdrLen = 16;
constexpr uint32_t kNlMaxDatagram = 65536;
constexpr int kCapNetAdmin = 12;
constexpr int kErrEsrch = -3;
constexpr int kErrEinval = -22;
constexpr int kErrEnobufs = -105;
constexpr int kErrEconnrefused = -111;

// Rounds up to a multiple of 4; for example, 5 becomes 8 and 8 stays 8.
uint32_t nl_align(uint32_t n) { return (n + 3u) & ~3u; }

std::atomic<int64_t> g_skb_live{0};
// One counter per fail point, indexed by vxp_nl_fail_point_t.
std::atomic<uint32_t> g_nl_fail[3]{};

// The compare-exchange loop decrements without losing concurrent calls. Only the call that takes
// the counter from 1 to 0 fails. With 2 set, the first call leaves 1 and succeeds, the second
// fails, and later calls succeed.
bool nl_fail_now(vxp_nl_fail_point_t point)
{
    std::atomic<uint32_t> &c = g_nl_fail[point];
    uint32_t nth = c.load();
    while (nth != 0) {
        if (c.compare_exchange_weak(nth, nth - 1)) {
            return nth == 1;
        }
    }
    return false;
}

// The buffer is zero-filled to cap with len 0. Each skb is counted in g_skb_live until its last
// reference goes.
vxp_skb *skb_make(uint32_t cap)
{
    auto *skb = new vxp_skb;
    skb->buf.assign(cap, 0);
    g_skb_live.fetch_add(1);
    return skb;
}

struct NlMember {
    sockaddr_un addr;
    socklen_t addr_len;
    // Group 1 maps to bit 0 and group 32 to bit 31.
    uint32_t groups;   // bit g-1 for group g (1..32)
};

// Does the process hold CAP_NET_ADMIN?  Root counts; otherwise CapEff.
bool nl_peer_net_admin(pid_t pid, uid_t uid)
{
    if (uid == 0) {
        return true;
    }
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/%d/status", static_cast<int>(pid));
    FILE *f = std::fopen(path, "re");
    if (f == nullptr) {
        return false;
    }
    char line[256];
    bool ok = false;
    while (std::fgets(line, sizeof(line), f) != nullptr) {
        unsigned long long eff = 0;
        if (std::sscanf(line, "CapEff: %llx", &eff) == 1) {
            ok = ((eff >> kCapNetAdmin) & 1u) != 0;
            break;
        }
    }
    std::fclose(f);
    return ok;
}

} // namespace

struct vxp_nl_sock {
    int unit = 0;
    vxp_nl_input_fn input = nullptr;
    // Stays false until the transport is up, keeping vxp_user_netlink_inject out of a half-built
    // socket.
    bool ready = false;      // transport set up; injections may enter (under g_nl_lock)
    bool closing = false;    // under g_nl_lock
    // vxp_netlink_kernel_release and the create failure path wait on g_nl_idle until this reaches
    // 0 before deleting the socket.
    int inflight = 0;        // input callbacks running, under g_nl_lock
    // transport (fd -1 when the socket is in-process only)
    int fd = -1;
    // Pipe whose read end the receive thread polls; a write to it ends the thread.
    int wake[2] = {-1, -1};
    std::string path;
    // Inode of the bound socket file, so close unlinks only a file this socket created.
    ino_t ino = 0;
    std::thread rx;
    std::mutex member_lock;  // guards members
    std::vector<NlMember> members;
};

namespace {

std::mutex g_nl_lock;                  // guards the socket table, inflight, path and tap
std::condition_variable g_nl_idle;     // an input callback finished
std::vector<vxp_nl_sock *> g_nl_socks;
std::string g_nl_path;
vxp_nl_tap_fn g_nl_tap = nullptr;
void *g_nl_tap_ctx = nullptr;

// Runs the socket's input callback for one message; the skb is the
// caller's reference and is dropped here, as netlink_unicast_kernel does.
void nl_deliver(vxp_nl_sock *sk, vxp_skb *skb)
{
    sk->input(skb);
    vxp_kfree_skb(skb);
    std::lock_guard<std::mutex> lk(g_nl_lock);
    sk->inflight--;
    g_nl_idle.notify_all();
}

// Claims an input slot; false when the socket is closing.
bool nl_enter(vxp_nl_sock *sk)
{
    std::lock_guard<std::mutex> lk(g_nl_lock);
    if (sk->closing) {
        return false;
    }
    sk->inflight++;
    return true;
}

// Answers with a copy of the request carrying a status. An unbound sender gets no answer and no
// change. Without privilege a join is refused with EPERM, but a leave is allowed. Members are
// matched by exact address bytes. A group outside 1..32 changes nothing but is still answered with
// status 0.
void nl_membership(vxp_nl_sock *sk, const vxp_nl_membership_t &req, bool privileged, const sockaddr_un &from,
                   socklen_t from_len)
{
    vxp_nl_membership_t ans = req;
    ans.status = 0;
    ans.reserved = 0;
    bool valid_group = req.group >= 1 && req.group <= 32;
    if (from_len <= sizeof(sa_family_t)) {
        return;   // an unbound sender cannot be answered or reached
    }
    if (!privileged && req.op == VXP_NL_MEMBERSHIP_JOIN) {
        // joining a group of this unit needs CAP_NET_ADMIN (no NONROOT_RECV)
        ans.status = VXP_NL_MEMBERSHIP_EPERM;
    } else if (valid_group) {
        std::lock_guard<std::mutex> lk(sk->member_lock);
        uint32_t bit = 1u << (req.group - 1);
        NlMember *m = nullptr;
        for (auto &e : sk->members) {
            if (e.addr_len == from_len && std::memcmp(&e.addr, &from, from_len) == 0) {
                m = &e;
            }
        }
        if (req.op == VXP_NL_MEMBERSHIP_JOIN) {
            if (m == nullptr) {
                sk->members.push_back(NlMember{from, from_len, 0});
                m = &sk->members.back();
            }
            m->groups |= bit;
        } else if (m != nullptr) {
            m->groups &= ~bit;
            if (m->groups == 0) {
                *m = sk->members.back();
                sk->members.pop_back();
            }
        }
    }
    (void)sendto(sk->fd, &ans, sizeof(ans), MSG_DONTWAIT | MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr *>(&from), from_len);
}

// Runs on the socket's own thread. It polls the datagram socket and the wake pipe, and any event
// on the pipe ends the loop. Receive errors are skipped, and truncated datagrams are dropped.
// Sender credentials decide privilege. Membership requests are handled here, and everything else
// is copied into an skb and passed to the input callback on this thread.
void nl_rx_loop(vxp_nl_sock *sk)
{
    std::vector<uint8_t> buf(kNlMaxDatagram);
    for (;;) {
        pollfd pf[2] = {{sk->fd, POLLIN, 0}, {sk->wake[0], POLLIN, 0}};
        if (poll(pf, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (pf[1].revents != 0) {
            return;
        }
        if ((pf[0].revents & POLLIN) == 0) {
            continue;
        }
        sockaddr_un from{};
        iovec iov{buf.data(), buf.size()};
        // Control space for exactly one SCM_CREDENTIALS message, which SO_PASSCRED makes the
        // kernel attach.
        alignas(cmsghdr) char ctrl[CMSG_SPACE(sizeof(ucred))];
        msghdr mh{};
        mh.msg_name = &from;
        mh.msg_namelen = sizeof(from);
        mh.msg_iov = &iov;
        mh.msg_iovlen = 1;
        mh.msg_control = ctrl;
        mh.msg_controllen = sizeof(ctrl);
        ssize_t n = recvmsg(sk->fd, &mh, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (n < 0) {
            continue;
        }
        if ((mh.msg_flags & MSG_TRUNC) != 0) {
            std::fprintf(stderr, "vxp netlink: datagram above %u bytes dropped\n", kNlMaxDatagram);
            continue;
        }
        bool privileged = false;
        for (cmsghdr *c = CMSG_FIRSTHDR(&mh); c != nullptr; c = CMSG_NXTHDR(&mh, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) {
                ucred cr{};
                std::memcpy(&cr, CMSG_DATA(c), sizeof(cr));
                privileged = nl_peer_net_admin(cr.pid, cr.uid);
            }
        }
        vxp_nl_membership_t ctl{};
        // A control datagram is recognised only by its exact size and its leading magic bytes;
        // anything else, whatever its size, goes to the input callback.
        if (static_cast<size_t>(n) == sizeof(ctl) && std::memcmp(buf.data(), VXP_NL_MEMBERSHIP_MAGIC, 4) == 0) {
            std::memcpy(&ctl, buf.data(), sizeof(ctl));
            nl_membership(sk, ctl, privileged, from, mh.msg_namelen);
            continue;
        }
        // The socket is being released, so the thread exits instead of delivering.
        if (!nl_enter(sk)) {
            return;
        }
        vxp_skb *skb = skb_make(static_cast<uint32_t>(n));
        std::memcpy(skb->buf.data(), buf.data(), static_cast<size_t>(n));
        skb->len = static_cast<uint32_t>(n);
        skb->net_admin = privileged ? 1 : 0;
        nl_deliver(sk, skb);
    }
}

// Binds the transport socket at path with owner-only permissions.  A socket
// file left by a dead server is replaced; a live one is not.
bool nl_open_transport(vxp_nl_sock *sk, const std::string &path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path)) {
        std::fprintf(stderr, "vxp netlink: socket path too long: %s\n", path.c_str());
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            std::fprintf(stderr, "vxp netlink: %s exists and is not a socket\n", path.c_str());
            return false;
        }
        int probe = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        bool live = probe >= 0 && connect(probe, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
        if (probe >= 0) {
            close(probe);
        }
        if (live) {
            std::fprintf(stderr, "vxp netlink: %s is served by another process\n", path.c_str());
            return false;
        }
        unlink(path.c_str());
    }
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof(on));
    // With umask 0177 the file is created owner-only from the start; chmod then sets 0600
    // explicitly.
    mode_t old = umask(0177);
    int rc = bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
    // Saved at once, because later calls may overwrite errno before the message is printed.
    int err = errno;
    umask(old);
    if (rc != 0 || chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &st) != 0 || pipe2(sk->wake, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "vxp netlink: cannot serve %s: %s\n", path.c_str(), std::strerror(rc != 0 ? err : errno));
        // Unlinks only when bind succeeded, since only then was the file created here.
        if (rc == 0) {
            unlink(path.c_str());
        }
        close(fd);
        return false;
    }
    sk->fd = fd;
    sk->path = path;
    sk->ino = st.st_ino;
    sk->rx = std::thread(nl_rx_loop, sk);
    return true;
}

// Stops the receive thread; the input callbacks still running (injected
// ones) may broadcast, so the socket itself is closed afterwards.
void nl_stop_transport(vxp_nl_sock *sk)
{
    if (sk->fd < 0) {
        return;
    }
    char b = 1;
    (void)!write(sk->wake[1], &b, 1);
    sk->rx.join();
}

void nl_close_transport(vxp_nl_sock *sk)
{
    if (sk->fd < 0) {
        return;
    }
    struct stat st {};
    // The path is unlinked only if it still names the inode bound here, so a socket file since
    // replaced by another server survives.
    if (lstat(sk->path.c_str(), &st) == 0 && st.st_ino == sk->ino) {
        unlink(sk->path.c_str());
    }
    close(sk->fd);
    close(sk->wake[0]);
    close(sk->wake[1]);
    sk->fd = -1;
}

} // namespace

extern "C" {

// Registers the socket before opening the transport, with ready still false. A second socket for
// the same unit is refused. On transport failure the socket is marked closing, unregistered and
// deleted once inflight is 0. ready is set last, under g_nl_lock.
vxp_nl_sock_t *vxp_netlink_kernel_create(int unit, vxp_nl_input_fn input)
{
    if (input == nullptr || nl_fail_now(VXP_NL_FAIL_CREATE)) {
        return nullptr;
    }
    auto *sk = new vxp_nl_sock;
    sk->unit = unit;
    sk->input = input;
    std::string path;
    {
        std::lock_guard<std::mutex> lk(g_nl_lock);
        for (vxp_nl_sock *o : g_nl_socks) {
            if (o->unit == unit) {
                delete sk;
                return nullptr;   // one kernel socket per unit
            }
        }
        g_nl_socks.push_back(sk);
        path = g_nl_path;
    }
    if (!path.empty() && !nl_open_transport(sk, path)) {
        std::unique_lock<std::mutex> lk(g_nl_lock);
        sk->closing = true;
        std::erase(g_nl_socks, sk);
        g_nl_idle.wait(lk, [sk] { return sk->inflight == 0; });
        lk.unlock();
        delete sk;
        return nullptr;
    }
    std::lock_guard<std::mutex> lk(g_nl_lock);
    sk->ready = true;
    return sk;
}

// The order matters. Marking closing blocks new entries, then the receive thread is stopped, then
// running callbacks are waited for, and only then is the transport closed and the socket freed.
// Closing earlier would pull the descriptor from under a broadcasting callback.
void vxp_netlink_kernel_release(vxp_nl_sock_t *sk)
{
    if (sk == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> lk(g_nl_lock);
        sk->closing = true;
        std::erase(g_nl_socks, sk);
    }
    nl_stop_transport(sk);
    {
        std::unique_lock<std::mutex> lk(g_nl_lock);
        g_nl_idle.wait(lk, [sk] { return sk->inflight == 0; });
    }
    nl_close_transport(sk);
    delete sk;
}

const uint8_t *vxp_skb_data(const vxp_skb_t *skb) { return skb->buf.data(); }
uint32_t vxp_skb_len(const vxp_skb_t *skb) { return skb->len; }

// Takes an extra reference; each one needs its own vxp_kfree_skb.
vxp_skb_t *vxp_skb_get(vxp_skb_t *skb)
{
    if (skb != nullptr) {
        skb->refs.fetch_add(1);
    }
    return skb;
}

// Only the call that drops the last reference frees the skb and lowers the live count.
void vxp_kfree_skb(vxp_skb_t *skb)
{
    if (skb != nullptr && skb->refs.fetch_sub(1) == 1) {
        g_skb_live.fetch_sub(1);
        delete skb;
    }
}

int vxp_netlink_capable_net_admin(const vxp_skb_t *skb) { return skb != nullptr && skb->net_admin != 0; }

// The payload is capped so header plus payload fit one datagram. Capacity is the header plus the
// 4-byte-aligned payload; for example, a payload of 10 gives 16 + 12 = 28.
vxp_skb_t *vxp_nlmsg_new(uint32_t payload_len)
{
    if (payload_len > kNlMaxDatagram - kNlHdrLen || nl_fail_now(VXP_NL_FAIL_ALLOC)) {
        return nullptr;
    }
    return skb_make(kNlHdrLen + nl_align(payload_len));
}

// Appends one header and zeroed payload at the current length and returns a pointer to the
// payload. Fields are in host byte order. nlmsg_len holds the unaligned length while len advances
// by the aligned one; for example, a payload of 10 stores 26 and adds 28. Returns null when the
// room left is too small.
void *vxp_nlmsg_put(vxp_skb_t *skb, uint32_t portid, uint32_t seq, uint16_t type, uint32_t payload_len,
                    uint16_t flags)
{
    if (skb == nullptr || nl_fail_now(VXP_NL_FAIL_PUT)) {
        return nullptr;
    }
    uint64_t need = kNlHdrLen + static_cast<uint64_t>(nl_align(payload_len));
    if (skb->buf.size() - skb->len < need) {
        return nullptr;
    }
    uint8_t *h = skb->buf.data() + skb->len;
    std::memset(h, 0, need);
    uint32_t nlmsg_len = kNlHdrLen + payload_len;
    std::memcpy(h + 0, &nlmsg_len, 4);
    std::memcpy(h + 4, &type, 2);
    std::memcpy(h + 6, &flags, 2);
    std::memcpy(h + 8, &seq, 4);
    std::memcpy(h + 12, &portid, 4);
    skb->len += static_cast<uint32_t>(need);
    return h + kNlHdrLen;
}

void vxp_netlink_skb_set_dst(vxp_skb_t *skb, uint32_t portid, uint32_t dst_group)
{
    if (skb != nullptr) {
        skb->portid = portid;
        skb->dst_group = dst_group;
    }
}

// Owns the skb: every path except a null skb drops it. The tap counts as one delivery. Members in
// the group get a non-blocking send, and members whose socket is gone are removed. The result is 0
// if anyone received it, -ENOBUFS if only sends failed, -ESRCH if nobody was reached. Groups
// outside 1..32 reach only the tap.
int vxp_netlink_broadcast(vxp_nl_sock_t *sk, vxp_skb_t *skb, uint32_t, uint32_t group)
{
    if (skb == nullptr) {
        return kErrEinval;
    }
    if (sk == nullptr) {
        vxp_kfree_skb(skb);
        return kErrEinval;
    }
    vxp_nl_tap_fn tap = nullptr;
    void *tap_ctx = nullptr;
    {
        std::lock_guard<std::mutex> lk(g_nl_lock);
        tap = g_nl_tap;
        tap_ctx = g_nl_tap_ctx;
    }
    int delivered = 0;
    int failed = 0;
    if (tap != nullptr) {
        tap(tap_ctx, group, skb->buf.data(), skb->len);
        delivered++;
    }
    if (sk->fd >= 0 && group >= 1 && group <= 32) {
        std::lock_guard<std::mutex> lk(sk->member_lock);
        uint32_t bit = 1u << (group - 1);
        for (size_t i = 0; i < sk->members.size();) {
            NlMember &m = sk->members[i];
            if ((m.groups & bit) == 0) {
                i++;
                continue;
            }
            ssize_t n = sendto(sk->fd, skb->buf.data(), skb->len, MSG_DONTWAIT | MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr *>(&m.addr), m.addr_len);
            if (n < 0 && (errno == ECONNREFUSED || errno == ENOENT)) {
                // the member's socket is gone: it leaves every group
                m = sk->members.back();
                sk->members.pop_back();
                continue;
            }
            if (n < 0) {
                failed++;
            } else {
                delivered++;
            }
            i++;
        }
    }
    vxp_kfree_skb(skb);
    if (delivered != 0) {
        return 0;
    }
    return failed != 0 ? kErrEnobufs : kErrEsrch;
}

void vxp_user_netlink_set_path(const char *path)
{
    std::lock_guard<std::mutex> lk(g_nl_lock);
    // An empty path leaves sockets created afterwards in-process only; sockets already created
    // keep their transport.
    g_nl_path = path != nullptr ? path : "";
}

// Root uses a fixed path under /run. Others use XDG_RUNTIME_DIR when it is absolute, or a per-uid
// name under /tmp. Returns the number of bytes copied, truncated to len - 1, or 0 without a
// buffer.
size_t vxp_user_netlink_default_path(char *buf, size_t len)
{
    std::string p;
    const char *xdg = std::getenv("XDG_RUNTIME_DIR");
    if (geteuid() == 0) {
        p = "/run/corvane10e_np.sock";
    } else if (xdg != nullptr && xdg[0] == '/') {
        p = std::string(xdg) + "/corvane10e_np.sock";
    } else {
        p = "/tmp/corvane10e_np-" + std::to_string(geteuid()) + ".sock";
    }
    if (buf == nullptr || len == 0) {
        return 0;
    }
    size_t n = p.size() < len - 1 ? p.size() : len - 1;
    std::memcpy(buf, p.data(), n);
    buf[n] = '\0';
    return n;
}

// Finds a ready, non-closing socket for the unit and claims an inflight slot under the same lock,
// so release waits for this delivery. The input callback runs on the caller's thread. A zero
// length copies nothing. Returns -ECONNREFUSED when no such socket exists.
int vxp_user_netlink_inject(int unit, const void *bytes, uint32_t len, int net_admin)
{
    vxp_nl_sock *sk = nullptr;
    {
        std::lock_guard<std::mutex> lk(g_nl_lock);
        for (vxp_nl_sock *o : g_nl_socks) {
            if (o->unit == unit && o->ready && !o->closing) {
                sk = o;
                sk->inflight++;
                break;
            }
        }
    }
    if (sk == nullptr) {
        return kErrEconnrefused;
    }
    vxp_skb *skb = skb_make(len);
    if (len != 0) {
        std::memcpy(skb->buf.data(), bytes, len);
    }
    skb->len = len;
    skb->net_admin = net_admin != 0 ? 1 : 0;
    nl_deliver(sk, skb);
    return 0;
}

void vxp_user_netlink_set_tap(vxp_nl_tap_fn tap, void *ctx)
{
    std::lock_guard<std::mutex> lk(g_nl_lock);
    g_nl_tap = tap;
    g_nl_tap_ctx = ctx;
}

void vxp_user_netlink_fail_nth(vxp_nl_fail_point_t point, uint32_t nth)
{
    // Points outside the three counters are ignored.
    if (static_cast<unsigned>(point) < 3u) {
        g_nl_fail[point].store(nth);
    }
}

int64_t vxp_user_netlink_skb_live(void) { return g_skb_live.load(); }

} // extern "C"
