// The shared test bed: set-up, tear-down and the checks in between.
#include "np_test_bed.h"

#include <cstdlib>

#include "dpp_agent_channel.h"
#include "dpp_dtb.h"
#include "dpp_dtb_cfg.h"
#include "dpp_init.h"
#include "dpp_np_api.h"
#include "vexa_comm_print.h"

namespace np_test {

// The emulated adapter exists only when opt_.adapter is set; without it every later call to bed()
// records a failure and aborts instead of returning a reference.
Fixture::Fixture(BedOptions opt) : opt_(opt)
{
    if (opt_.adapter) {
        bed_.emplace();
    }
}

Fixture::~Fixture() = default;

void Fixture::SetUp()
{
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    vexa_comm_set_print_en(1);
    // Both allocation baselines are taken before anything is loaded, so the equality checks in
    // TearDown cover everything the scenario and the load allocated.
    malloc_start_ = g_vexa_malloc_num;
    live_start_ = vxp_user_kmalloc_live();

    switch (opt_.load) {
    case Load::none:
        break;
    case Load::device:
        ASSERT_EQ(dpp_init(0), DPP_OK);
        loaded_ = true;
        break;
    case Load::module: {
        // The netlink path is set only around dpp_np_init and is reset before the assertion, so a
        // failed init does not leave it set for the next scenario.
        vxp_user_netlink_set_path(opt_.netlink_path);
        int rc = dpp_np_init();
        vxp_user_netlink_set_path(nullptr);
        ASSERT_EQ(rc, 0);
        loaded_ = true;
        break;
    }
    }

    // PFs are added slot by slot with epid 0 and function numbers 0..pfs-1; the first failure
    // stops set-up with the PFs added so far, which TearDown still takes down.
    for (uint16_t slot = 0; slot < opt_.slots; slot++) {
        for (uint16_t k = 0; k < opt_.pfs; k++) {
            add_pf(slot, 0, static_cast<uint8_t>(k));
            if (HasFailure()) {
                return;
            }
        }
    }
    // This check runs after the PFs were already brought up, so it only reports the bad
    // combination.
    if (opt_.register_vports && opt_.load != Load::module) {
        ADD_FAILURE() << "register_vports needs Load::module";
        return;
    }
    // Queues are bound here only when vports are not registered, because register_pf already
    // fetched the queue and block that registration made; queue_registry picks request_queue over
    // bind_queue.
    if (!opt_.register_vports && (opt_.queue || opt_.queue_registry)) {
        for (auto &p : pfs_) {
            if (opt_.queue_registry) {
                request_queue(*p);
            } else {
                bind_queue(*p);
            }
            if (HasFatalFailure()) {
                return;
            }
        }
    }
    if (opt_.timing) {
        for (uint16_t slot = 0; slot < opt_.slots; slot++) {
            bed().set_dtb_timing(slot, *opt_.timing);
        }
    }
    // Clearing here means a test sees only the events, agent messages and log lines of its own
    // calls, not those of set-up.
    fresh();
}

void Fixture::TearDown()
{
    // Faults are cleared first so that the unregister, release and uninit calls below run against
    // a working adapter.
    if (bed_) {
        bed_->clear_faults();
    }
    restore_switches();
    // Queues are released in reverse order of addition, and all before the DTB managers are
    // destroyed and the PFs taken down.
    for (auto it = pfs_.rbegin(); it != pfs_.rend(); ++it) {
        release_queue(**it);
    }
    if (dtb_managers_) {
        EXPECT_EQ(dpp_dtb_mgr_destory_all(), DPP_OK);
    }
    for (auto it = pfs_.rbegin(); it != pfs_.rend(); ++it) {
        take_down_pf(**it);
    }
    if (loaded_) {
        // The unload call mirrors the load in SetUp: dpp_uninit(0) for Load::device, dpp_np_exit
        // for Load::module.
        if (opt_.load == Load::device) {
            EXPECT_EQ(dpp_uninit(0), DPP_OK);
        } else {
            dpp_np_exit();
        }
        loaded_ = false;
    }

    // These compare against the baselines from SetUp, so any block, mapping or socket buffer left
    // from the scenario fails the test.
    EXPECT_EQ(g_vexa_malloc_num, malloc_start_) << "allocation counter back where it started";
    EXPECT_EQ(vxp_user_kmalloc_live(), live_start_) << "every kmalloc block freed";
    EXPECT_EQ(vxp_user_live_mappings(), 0u) << "no BAR left mapped";
    EXPECT_EQ(vxp_user_netlink_skb_live(), 0) << "every socket buffer given back";
    EXPECT_EQ(dpp_dev_mgr_get(), nullptr) << "each scenario ends unloaded";
    if (bed_) {
        EXPECT_EQ(bed_->teardown_check(), std::vector<std::string>{});
    }

    // Every injected allocation and netlink failure is switched off (count 0) so it cannot reach
    // the next scenario.
    vxp_user_kmalloc_fail_nth(0);
    vxp_user_netlink_fail_nth(VXP_NL_FAIL_CREATE, 0);
    vxp_user_netlink_fail_nth(VXP_NL_FAIL_ALLOC, 0);
    vxp_user_netlink_fail_nth(VXP_NL_FAIL_PUT, 0);
    vxp_user_netlink_set_path(nullptr);
}

np_emu::Bed &Fixture::bed()
{
    if (!bed_) {
        ADD_FAILURE() << "this bed has no emulated adapter";
        std::abort();
    }
    return *bed_;
}

const np_emu::Bed &Fixture::bed() const
{
    // The const overload casts away const to share the one check and abort.
    return const_cast<Fixture *>(this)->bed();
}

Pf &Fixture::pf_at(size_t i)
{
    if (i >= pfs_.size()) {
        ADD_FAILURE() << "no PF " << i << " on this bed";
        std::abort();
    }
    return *pfs_[i];
}

const Pf &Fixture::pf_at(size_t i) const
{
    return const_cast<Fixture *>(this)->pf_at(i);
}

DPP_DEV_T &Fixture::dev(size_t i)
{
    // On a bed with no PFs, dev(0) gives no_channel_ instead of failing.
    if (pfs_.empty() && i == 0) {
        return no_channel_;
    }
    return pf_at(i).dev;
}

Pf &Fixture::add_pf(uint16_t slot, uint8_t epid, uint8_t func)
{
    np_emu::FunctionOptions opt;
    opt.epid = epid;
    opt.func_num = func;
    return add_pf(slot, opt);
}

Pf &Fixture::add_pf(uint16_t slot, const np_emu::FunctionOptions &opt)
{
    auto p = std::make_unique<Pf>();
    p->fn = &bed().add_function(slot, opt);
    // The vport packs epid into bits 15..12 and the function number into bits 11..8; for example
    // epid 1, function 2 gives 0x1200.
    p->pf = DPP_PF_INFO_T{slot, static_cast<uint16_t>(opt.epid << 12 | opt.func_num << 8)};
    pfs_.push_back(std::move(p));
    Pf &added = *pfs_.back();
    bring_up_pf(added);
    return added;
}

// With registration, a matching registered PF has its queue released and is unregistered;
// otherwise only the channel is deleted and the queue flags stay as they were.
void Fixture::close_pf(uint16_t slot, uint16_t vport)
{
    DPP_PF_INFO_T info{slot, vport};
    if (opt_.register_vports) {
        for (auto &p : pfs_) {
            if (p->pf.slot == slot && p->pf.vport == vport && p->registered) {
                release_queue(*p);
                take_down_pf(*p);
            }
        }
        return;
    }
    EXPECT_EQ(dpp_dev_pcie_channel_del(&info), DPP_OK);
    for (auto &p : pfs_) {
        if (p->pf.slot == slot && p->pf.vport == vport) {
            p->channel = false;
        }
    }
}

// Only the flags are cleared, with no driver call, so TearDown will neither unregister nor release
// anything for this PF.
void Fixture::forget_registration(uint16_t slot, uint16_t vport)
{
    for (auto &p : pfs_) {
        if (p->pf.slot == slot && p->pf.vport == vport) {
            p->registered = false;
            p->channel = false;
            p->has_queue = false;
            p->registry = false;
        }
    }
}

// The PF's access channel and, if the bed has them, its slot's DTB manager.
// This is what vport registration will do in one call.
void Fixture::bring_up_pf(Pf &p)
{
    if (opt_.load == Load::none) {
        return;
    }
    if (opt_.register_vports) {
        register_pf(p);
        return;
    }
    DPP_STATUS rc = dpp_dev_pcie_channel_add(&p.pf, p.fn->dev());
    EXPECT_EQ(rc, DPP_OK);
    // channel records whether the add succeeded, so take_down_pf deletes only a channel that
    // exists.
    p.channel = rc == DPP_OK;
    EXPECT_EQ(dpp_dev_get(&p.pf, &p.dev), DPP_OK);
    if (opt_.dtb_manager) {
        EXPECT_EQ(dpp_dtb_init(&p.dev), DPP_OK);
        // A single flag for all PFs: TearDown destroys every DTB manager with one call.
        dtb_managers_ = true;
    }
}

// The PF through the main driver's first call; its queue and block as the
// registration made them.
void Fixture::register_pf(Pf &p)
{
    DPP_STATUS rc = dpp_vport_register(&p.pf, p.fn->dev());
    EXPECT_EQ(rc, DPP_OK) << "registering slot " << p.pf.slot << " vport 0x" << std::hex << p.pf.vport;
    // On failure no flag is set, so TearDown neither releases a queue nor unregisters this PF.
    if (rc != DPP_OK) {
        return;
    }
    p.registered = true;
    p.channel = true;
    EXPECT_EQ(dpp_dev_get(&p.pf, &p.dev), DPP_OK);
    EXPECT_EQ(dpp_dtb_queue_id_get(&p.dev, &p.q), DPP_OK);
    EXPECT_EQ(dpp_dtb_queue_dma_mem_get(&p.dev, p.q, &p.block), DPP_OK);
    p.has_queue = true;
    p.registry = true;
}

void Fixture::take_down_pf(Pf &p)
{
    // For a registered PF the unregistration alone takes down channel, queue and registry, so the
    // channel delete below is skipped.
    if (p.registered) {
        EXPECT_EQ(dpp_vport_unregister(&p.pf), DPP_OK)
            << "unregistering slot " << p.pf.slot << " vport 0x" << std::hex << p.pf.vport;
        p.registered = false;
        p.channel = false;
        p.has_queue = false;
        p.registry = false;
        return;
    }
    if (p.channel) {
        EXPECT_EQ(dpp_dev_pcie_channel_del(&p.pf), DPP_OK);
        p.channel = false;
    }
}

void Fixture::bind_queue(Pf &p)
{
    ASSERT_EQ(dpp_agent_channel_dtb_queue_request(&p.dev, "pf", p.pf.vport, &p.q), DPP_OK);
    p.has_queue = true;
    DPP_DTB_QUEUE_VM_INFO_T vm{};
    ASSERT_EQ(dpp_dtb_queue_vm_info_get(&p.dev, p.q, &vm), DPP_OK);
    // The firmware must have enabled the granted queue; dbi_en and epid 5 are then written back on
    // top of what it returned.
    ASSERT_EQ(vm.queue_en, 1u) << "the firmware enables a granted queue";
    vm.dbi_en = 1;
    vm.epid = 5;
    ASSERT_EQ(dpp_dtb_queue_vm_info_set(&p.dev, p.q, &vm), DPP_OK);
    ASSERT_EQ(dpp_dtb_queue_dma_mem_alloc(&p.dev, p.q, kBlockSize), DPP_OK);
    ASSERT_EQ(dpp_dtb_queue_dma_mem_get(&p.dev, p.q, &p.block), DPP_OK);
    // The down ring starts at the block's base and the dump ring kUpRingOffset into the same
    // block; the element address helpers below use the same offsets.
    ASSERT_EQ(dpp_dtb_down_channel_addr_set(&p.dev, p.q, p.block.dma_phy_addr, p.block.dma_vir_addr, 0), DPP_OK);
    ASSERT_EQ(dpp_dtb_dump_channel_addr_set(&p.dev, p.q, p.block.dma_phy_addr + kUpRingOffset,
                                            p.block.dma_vir_addr + kUpRingOffset, 0),
              DPP_OK);
}

// A queue of the module's own table, its dump-address registry created with
// it; the rings as bind_queue() places them.
void Fixture::request_queue(Pf &p)
{
    ASSERT_EQ(dpp_dtb_queue_requst(&p.dev, DPP_DTB_QUEUE_NAME, p.pf.vport, &p.q), DPP_OK);
    p.has_queue = true;
    p.registry = true;
    ASSERT_EQ(dpp_dtb_queue_dma_mem_alloc(&p.dev, p.q, kBlockSize), DPP_OK);
    ASSERT_EQ(dpp_dtb_queue_dma_mem_get(&p.dev, p.q, &p.block), DPP_OK);
    ASSERT_EQ(dpp_dtb_queue_down_table_addr_set(&p.dev, p.q, p.block.dma_phy_addr, p.block.dma_vir_addr), DPP_OK);
    ASSERT_EQ(dpp_dtb_queue_dump_table_addr_set(&p.dev, p.q, p.block.dma_phy_addr + kUpRingOffset,
                                                p.block.dma_vir_addr + kUpRingOffset),
              DPP_OK);
    ASSERT_EQ(dpp_dtb_user_info_set(&p.dev, p.q, p.pf.vport, 0), DPP_OK);
}

// Nothing may be left in flight: let the engine finish, then free.
void Fixture::release_queue(Pf &p)
{
    if (!p.has_queue) {
        return;
    }
    uint16_t slot = p.pf.slot;
    // Timing is forced immediate and up to 64 items are let run, so the pending check can expect
    // nothing left in flight before anything is freed.
    bed().set_dtb_timing(slot, np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0});
    bed().dtb_release(slot, p.q, 64);
    EXPECT_EQ(bed().dtb_pending(slot, p.q), 0u);
    bed().force_dtb_free_count(slot, p.q, -1);
    // A registered PF's queue and block go back in take_down_pf, which TearDown calls after this.
    if (p.registered) {
        /* the unregistration gives the queue and its block back */
        return;
    }
    // The release path mirrors how the queue was obtained: request_queue's registry, or
    // bind_queue's agent request plus queue id.
    if (p.registry) {
        EXPECT_EQ(dpp_dtb_queue_release(&p.dev, DPP_DTB_QUEUE_NAME, p.q), DPP_OK);
    } else {
        EXPECT_EQ(dpp_dtb_queue_id_free(&p.dev, p.q), DPP_OK);
        EXPECT_EQ(dpp_agent_channel_dtb_queue_release(&p.dev, "pf", p.q), DPP_OK);
    }
    EXPECT_EQ(dpp_dtb_queue_dma_mem_release(&p.dev, p.q), DPP_OK);
    p.has_queue = false;
    p.registry = false;
}

void Fixture::restore_switches()
{
    // Print and DTB switches are set to fixed values so that a test changing them does not change
    // the next one.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    vexa_comm_set_print_en(1);
    (void)dpp_dtb_down_table_overtime_set(2000);
    (void)dpp_dtb_dump_table_overtime_set(5000000);
    (void)dpp_dtb_prt_disable();
    (void)dpp_dtb_debug_fun_disable();
    (void)dpp_dtb_soft_perf_test_set(0);
    (void)dpp_dtb_hardware_perf_test_set(0);
    (void)dpp_dtb_interrupt_status_set(0);
}

void Fixture::fresh()
{
    if (bed_) {
        bed_->clear_events();
        bed_->clear_agent_messages();
    }
    vxp_user_log_clear();
    // t0_ restarts here, so elapsed_us measures from the last fresh().
    t0_ = vxp_user_clock_now_us();
}

uint64_t Fixture::elapsed_us() const
{
    return vxp_user_clock_now_us() - t0_;
}

uint64_t Fixture::down_elem_bus(uint32_t e, size_t i) const
{
    // Element e lies e * kItemSize bytes past the block's bus base; for example element 3 is at
    // base + 3 * kItemSize, and the up ring adds kUpRingOffset.
    return block(i).dma_phy_addr + uint64_t{e} * kItemSize;
}

uint64_t Fixture::up_elem_bus(uint32_t e, size_t i) const
{
    return block(i).dma_phy_addr + kUpRingOffset + uint64_t{e} * kItemSize;
}

uint32_t *Fixture::down_elem(uint32_t e, size_t i) const
{
    return reinterpret_cast<uint32_t *>(static_cast<uintptr_t>(block(i).dma_vir_addr + uint64_t{e} * kItemSize));
}

uint32_t *Fixture::up_elem(uint32_t e, size_t i) const
{
    return reinterpret_cast<uint32_t *>(
        static_cast<uintptr_t>(block(i).dma_vir_addr + kUpRingOffset + uint64_t{e} * kItemSize));
}

uint32_t Fixture::down_ack(uint32_t e, size_t i) const
{
    // The ack word is the element's first 32-bit word, byte-swapped to host order.
    return __builtin_bswap32(*down_elem(e, i));
}

uint32_t Fixture::up_ack(uint32_t e, size_t i) const
{
    return __builtin_bswap32(*up_elem(e, i));
}

// Gives the element as captured at the last kick, without its first 16 bytes, or empty bytes when
// the slot ran no job.
Bytes Fixture::last_payload(uint16_t slot) const
{
    auto jobs = bed().dtb_jobs(slot);
    if (jobs.empty()) {
        return {};
    }
    const auto &k = jobs.back().element_at_kick;
    return Bytes(k.begin() + 16, k.end());
}

size_t Fixture::kicks(uint16_t slot) const
{
    return bed().dtb_jobs(slot).size();
}

DPP_STATUS Fixture::write_block(const Bytes &blk, uint32_t *element)
{
    // e catches the element number when the caller passes null.
    uint32_t e = 0;
    return dpp_dtb_write_down_table_data(&dev(), queue(), static_cast<uint32_t>(blk.size()), blk.data(),
                                         element != nullptr ? element : &e);
}

DPP_STATUS Fixture::issue(const Bytes &blk, uint32_t *element)
{
    // The block is handed over as 32-bit words with its word count; element is passed through as
    // given, null included.
    auto words = as_words(blk);
    return dpp_dtb_tab_down_info_set(&dev(), queue(), 0, static_cast<uint32_t>(words.size()), words.data(), element);
}

std::vector<np_emu::Event> Fixture::writes() const
{
    // Only MMIO write events are kept, those recorded since the last fresh().
    return events_of(bed(), np_emu::EventKind::mmio_write);
}

} // namespace np_test
