// User-space implementation of the kernel stand-ins.  Hardware access is
// handed to a backend (the emulated adapter); BAR mappings are reserved
// PROT_NONE ranges so that a direct dereference faults instead of reading
// host memory.
#include "vexa_platform.h"

#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <pthread.h>

namespace {

std::mutex g_backend_lock;
vxp_backend_t g_backend{};
bool g_have_backend = false;

vxp_backend_t backend()
{
    std::lock_guard<std::mutex> lk(g_backend_lock);
    return g_have_backend ? g_backend : vxp_backend_t{};
}

// ---- allocation -----------------------------------------------------------
std::atomic<int64_t> g_kmalloc_live{0};
std::atomic<uint32_t> g_kmalloc_fail_nth{0};

// ---- clock ------------------------------------------------------------------
std::atomic<int> g_clock_virtual{0};
std::atomic<uint64_t> g_clock_us{0};

void advance(uint64_t us, bool sleep)
{
    if (g_clock_virtual.load()) {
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
vxp_log_record_t *g_log = nullptr;   // ring, allocated on first use
uint64_t g_log_written = 0;          // records ever written since clear
int g_log_echo = 0;
void (*g_log_tap)(void *, int, const char *) = nullptr;
void *g_log_tap_ctx = nullptr;

// ---- BAR mappings -----------------------------------------------------------------
struct Mapping {
    uintptr_t virt;
    uint64_t phys;
    uint64_t size;     // as requested
    uint64_t reserved; // page rounded
};
constexpr int kMaxMappings = 4096;
std::mutex g_map_lock;
Mapping g_maps[kMaxMappings];
int g_map_count = 0;

bool lookup(const volatile void *addr, uint64_t *phys)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(addr);
    std::lock_guard<std::mutex> lk(g_map_lock);
    for (int i = 0; i < g_map_count; i++) {
        if (a >= g_maps[i].virt && a - g_maps[i].virt < g_maps[i].size) {
            *phys = g_maps[i].phys + (a - g_maps[i].virt);
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" {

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

void vxp_kfree(const void *ptr)
{
    if (ptr != nullptr) {
        g_kmalloc_live.fetch_sub(1);
        std::free(const_cast<void *>(ptr));
    }
}

static_assert(sizeof(pthread_mutex_t) <= sizeof(vxp_mutex_t), "mutex storage too small");
static_assert(alignof(pthread_mutex_t) <= alignof(vxp_mutex_t), "mutex storage misaligned");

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
void vxp_mdelay(uint32_t msecs) { advance(static_cast<uint64_t>(msecs) * 1000u, false); }
void vxp_msleep(uint32_t msecs) { advance(static_cast<uint64_t>(msecs) * 1000u, true); }
void vxp_usleep_range(uint32_t min_us, uint32_t) { advance(min_us, true); }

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
            std::snprintf(r.text, sizeof(r.text), "%s", text);
            g_log_written++;
        }
        if (g_log_echo) {
            std::fprintf(stderr, "<%d>%s", level, text);
            size_t n = std::strlen(text);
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
    if (vxp_pci_read_config_byte(dev, pos + 1, &next) != 0) {
        return 0;
    }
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
    if (vxp_pci_read_config_word(dev, 0x06, &status) != 0 || (status & 0x10) == 0) {
        return 0;
    }
    // 0x34 - 1 so that the "next" byte read at pos + 1 is the capability pointer
    return vxp_pci_find_next_capability(dev, 0x34 - 1, cap);
}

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
    char buf[1024];
    std::snprintf(buf, sizeof(buf), "%s: %s", vxp_pci_name(dev), text);
    vxp_printk(VXP_LOGLEVEL_ERR, buf);
}

void *vxp_ioremap(uint64_t phys_addr, uint64_t size)
{
    if (size == 0) {
        return nullptr;
    }
    vxp_backend_t b = backend();
    if (b.ioremap_check != nullptr && b.ioremap_check(b.ctx, phys_addr, size) != 0) {
        return nullptr;
    }
    long page = sysconf(_SC_PAGESIZE);
    uint64_t reserved = (size + static_cast<uint64_t>(page) - 1) & ~static_cast<uint64_t>(page - 1);
    void *v = mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (v == MAP_FAILED) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lk(g_map_lock);
    if (g_map_count >= kMaxMappings) {
        munmap(v, reserved);
        return nullptr;
    }
    g_maps[g_map_count++] = Mapping{reinterpret_cast<uintptr_t>(v), phys_addr, size, reserved};
    return v;
}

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
    vxp_backend_t b = backend();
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
    vxp_backend_t b = backend();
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
    std::free(cpu_addr);
}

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
    std::lock_guard<std::mutex> lk(g_backend_lock);
    if (be == nullptr) {
        g_backend = vxp_backend_t{};
        g_have_backend = false;
    } else {
        g_backend = *be;
        g_have_backend = true;
    }
}

int vxp_user_iomem_to_phys(const volatile void *addr, uint64_t *phys)
{
    return lookup(addr, phys) ? 0 : -1;
}

uint32_t vxp_user_live_mappings(void)
{
    std::lock_guard<std::mutex> lk(g_map_lock);
    return static_cast<uint32_t>(g_map_count);
}

void vxp_user_clock_set_virtual(int on) { g_clock_virtual.store(on != 0); }
uint64_t vxp_user_clock_now_us(void) { return g_clock_us.load(); }

void vxp_user_log_echo(int on)
{
    std::lock_guard<std::mutex> lk(g_log_lock);
    g_log_echo = on;
}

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

void vxp_user_kmalloc_fail_nth(uint32_t nth) { g_kmalloc_fail_nth.store(nth); }
int64_t vxp_user_kmalloc_live(void) { return g_kmalloc_live.load(); }

} // extern "C"
