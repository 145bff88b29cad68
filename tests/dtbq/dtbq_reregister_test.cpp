// A PF that leaves and comes back gets whatever queue the firmware grants
// it then; the table operations' lookup of its queue follows, as does the
// other PF's, which never moved.
#include "dtbq_test_util.h"

namespace {

using namespace np_test;

class DtbqReregister : public Fixture {
protected:
    DtbqReregister()
        : Fixture({.load = Load::module,
                   .slots = 1,
                   .pfs = 2,
                   .register_vports = true,
                   .timing = np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0}})
    {
    }

    // the lookup's answer next to the search's
    void expect_lookup(size_t i, uint32_t want, const char *desc)
    {
        DPP_DEV_T d{};
        ASSERT_EQ(dpp_dev_get(&pf_info(i), &d), DPP_OK) << desc;
        uint32_t arr[128] = {};
        uint32_t n = 0;
        ASSERT_EQ(dpp_dtb_queue_id_search_by_vport(&d, arr, &n), DPP_OK) << desc;
        for (int round = 0; round < 2; round++) {
            uint32_t q = 0xFFFF;
            ASSERT_EQ(dpp_dtb_queue_id_get(&d, &q), DPP_OK) << desc;
            EXPECT_EQ(q, arr[0]) << desc << ", PF " << i;
            EXPECT_EQ(q, want) << desc << ", PF " << i;
        }
    }
};

TEST_F(DtbqReregister, LookupFollowsTheQueueOfTheDay)
{
    uint32_t q0 = queue(0), q1 = queue(1);
    ASSERT_NE(q0, q1);
    expect_lookup(0, q0, "registered");
    expect_lookup(1, q1, "registered");

    ASSERT_EQ(dpp_vport_unregister(&pf_info(0)), DPP_OK);
    DPP_DEV_T gone = dev(1);
    gone.pcie_channel.vport = pf_info(0).vport;
    uint32_t q = 0;
    EXPECT_EQ(dpp_dtb_queue_id_get(&gone, &q), DPP_RC_DTB_VPORT_NO_QUEUE) << "no queue while away";
    expect_lookup(1, q1, "the other PF while the first is away");

    const uint32_t next = 77;
    ASSERT_NE(next, q1);
    bed().set_dtb_next_grant(0, next);
    ASSERT_EQ(dpp_vport_register(&pf_info(0), fn(0).dev()), DPP_OK);
    expect_lookup(0, next, "registered again");
    expect_lookup(1, q1, "the other PF after the first came back");

    // a table write of the PF that came back goes through its new queue
    ASSERT_EQ(dpp_vport_create(&pf_info(0)), DPP_OK);
    ASSERT_EQ(dpp_vport_attr_set(&pf_info(0), 12, 0), DPP_OK);
    bed().clear_dtb_jobs(0);
    bed().clear_events();
    uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    ASSERT_EQ(dpp_add_mac(&pf_info(0), mac), DPP_OK);
    auto jobs = bed().dtb_jobs(0);
    ASSERT_FALSE(jobs.empty());
    for (const auto &j : jobs) {
        EXPECT_EQ(j.queue, next);
    }
    // and so do its register accesses: only the new queue's registers, five
    // words an element (binding, free count, the kick's three)
    size_t window = 0;
    for (const auto &e : bed().events()) {
        bool bar = e.kind == np_emu::EventKind::mmio_write || e.kind == np_emu::EventKind::mmio_read;
        if (bar && e.addr >= kWindow && e.addr < kWindow + 128 * kQueueStride) {
            EXPECT_EQ((e.addr - kWindow) / kQueueStride, next) << std::hex << e.addr;
            window++;
        }
    }
    EXPECT_EQ(window, 5 * jobs.size());
    ASSERT_EQ(dpp_del_mac(&pf_info(0), mac), DPP_OK);
    ASSERT_EQ(dpp_vport_delete(&pf_info(0)), DPP_OK);
}

} // namespace
