// Binding a granted queue: the rings on the DMA block (down at 0, dump at
// 0x100400) and the queue's PCI-function identity in register 821.
#include "dtbq_test_util.h"

namespace {

using namespace dtbq_test;

// For each placement the case requests a queue, gets a DMA block at the chosen bus address, binds
// the down ring at the block start and the dump ring kUpRingOffset further, then runs one down
// write and one dump through them. tear_down at the end of each pass frees the queue and the
// block, so the next case starts again from a fresh request.
TEST_F(Dtbq, RingsAreBoundAtTheBlockStartAndOneMegabyteFurther)
{
    struct Case {
        const char *desc;
        // The second case places the block at 0xFFFF80000, which is 0x80000 below 2^36, so the
        // down ring's high part is 0 while the dump ring, kUpRingOffset further, crosses bit 36
        // and gives the kick registers a nonzero high part.
        uint64_t place;   // bus address of the block (0: the allocator's choice)
    };
    const Case cases[] = {
        {"default placement", 0},
        {"down ring below 2^36, dump ring above", (uint64_t{1} << 36) - 0x80000},
    };
    Pf &p = add_pf(0, 0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        uint32_t q = 0;
        ASSERT_EQ(dpp_dtb_queue_requst(&p.dev, DPP_DTB_QUEUE_NAME, 0x0000, &q), DPP_OK);
        if (c.place != 0) {
            bed().set_dma_next_bus(0, c.place);
        }
        ASSERT_EQ(dpp_dtb_queue_dma_mem_alloc(&p.dev, q, kBlockSize), DPP_OK);
        DTB_QUEUE_DMA_ADDR_INFO blk{};
        ASSERT_EQ(dpp_dtb_queue_dma_mem_get(&p.dev, q, &blk), DPP_OK);
        if (c.place != 0) {
            ASSERT_EQ(blk.dma_phy_addr, c.place);
        }
        // what the NP would find if the rings were left untouched
        ASSERT_TRUE(bed().dma_poke(0, blk.dma_phy_addr, std::vector<uint8_t>(64, 0xEE)));
        ASSERT_TRUE(bed().dma_poke(0, blk.dma_phy_addr + kUpRingOffset, std::vector<uint8_t>(64, 0xEE)));

        fresh();
        uint64_t down_phy = blk.dma_phy_addr, up_phy = blk.dma_phy_addr + kUpRingOffset;
        ASSERT_EQ(dpp_dtb_queue_down_table_addr_set(&p.dev, q, down_phy, blk.dma_vir_addr), DPP_OK);
        ASSERT_EQ(dpp_dtb_queue_dump_table_addr_set(&p.dev, q, up_phy, blk.dma_vir_addr + kUpRingOffset), DPP_OK);
        ASSERT_EQ(dpp_dtb_user_info_set(&p.dev, q, 0x0000, 0), DPP_OK);

        const std::pair<const char *, uint64_t> prints[] = {
            {"dpp_dtb_queue_down_table_addr_set:slot 0 queue %u phyAddr 0x%llx\n", down_phy},
            {"dpp_dtb_queue_down_table_addr_set:slot 0 queue %u virAddr 0x%llx\n", blk.dma_vir_addr},
            {"dpp_dtb_queue_dump_table_addr_set:slot 0 queue %u phyAddr 0x%llx\n", up_phy},
            {"dpp_dtb_queue_dump_table_addr_set:slot 0 queue %u virAddr 0x%llx\n", blk.dma_vir_addr + kUpRingOffset},
        };
        for (const auto &[fmt, v] : prints) {
            // 160 bytes holds the longest format with a 64-bit address; snprintf truncates rather
            // than writing past the buffer.
            char line[160];
            // The cast matches %llx, since uint64_t is not guaranteed to be unsigned long long.
            std::snprintf(line, sizeof(line), fmt, q, static_cast<unsigned long long>(v));
            EXPECT_TRUE(np_log_contains(line)) << line;
        }
        EXPECT_EQ(bed().dma_peek(0, down_phy, 64), std::vector<uint8_t>(64, 0)) << "every down element starts free";
        EXPECT_EQ(bed().dma_peek(0, up_phy, 64), std::vector<uint8_t>(64, 0)) << "every dump element starts free";

        // a down block and a dump go to the elements the rings were bound to
        auto blk_words = as_words(eram64_cmd(0x1, 0x2));
        uint32_t e = 99;
        // The length is 16, one eRAM 64-bit command; the block is passed as the bytes of the words
        // as_words produced.
        ASSERT_EQ(dpp_dtb_write_down_table_data(&p.dev, q, 16, reinterpret_cast<const uint8_t *>(blk_words.data()),
                                                &e),
                  DPP_OK);
        uint32_t up = 99;
        ASSERT_EQ(dpp_dtb_tab_up_free_item_get(&p.dev, q, &up), DPP_OK);
        auto desc = as_words(eram_dump_cmd(0x10, 1, up_phy + 16));
        // The 16 bytes of 0x5C are queued before the dump is kicked, so the job finds them; each
        // word read back is therefore 0x5C5C5C5C.
        bed().push_dtb_dump_data(0, q, std::vector<uint8_t>(16, 0x5C));
        ASSERT_EQ(dpp_dtb_tab_up_info_set(&p.dev, q, up, 0, 4, 4, desc.data()), DPP_OK);
        ASSERT_EQ(dpp_dtb_tab_up_success_status_check(&p.dev, q, up), DPP_OK);
        uint32_t out[4] = {};
        ASSERT_EQ(dpp_dtb_tab_up_data_get(&p.dev, q, up, 4, out), DPP_OK);
        EXPECT_EQ(out[0], 0x5C5C5C5Cu);

        auto jobs = bed().dtb_jobs(0);
        // Jobs are listed in kick order: index 0 is the down write and index 1 is the dump.
        ASSERT_EQ(jobs.size(), 2u);
        EXPECT_FALSE(jobs[0].up);
        // The element address is the ring base plus index times kItemSize; with e == 0 it is the
        // ring base itself.
        EXPECT_EQ(jobs[0].element, down_phy + uint64_t{e} * kItemSize);
        EXPECT_EQ(jobs[0].completion, 0x5A5A5AFFu);
        EXPECT_TRUE(jobs[1].up);
        EXPECT_EQ(jobs[1].element, up_phy + uint64_t{up} * kItemSize);
        EXPECT_EQ(jobs[1].completion, 0x555555FFu);
        // the kick registers carry the element's bus address split at bit 36
        EXPECT_EQ(bed().np_bar_reg(0, kReg817 + kQueueStride * q), static_cast<uint32_t>(jobs[1].element >> 36));
        EXPECT_EQ(bed().np_bar_reg(0, kReg817 + 4 + kQueueStride * q), static_cast<uint32_t>(jobs[1].element >> 4));

        // Clearing the job list is what lets the next case expect exactly two jobs again.
        bed().clear_dtb_jobs(0);
        tear_down(p, BroughtUp{q, blk});
    }
}

// Each case brings up a PF at endpoint index epid and function func, then binds a queue to vport.
// ep is the hardware endpoint number expected for that index. Reading the table, the top nibble of
// vport is the endpoint index, bit 11 marks a VF, bits 8..10 are the function and the low byte is
// the VF number: 0x2AFF is VF 0xFF of function 2 on index 2.
TEST_F(Dtbq, UserInfoBindsTheQueueToTheVportsFunction)
{
    struct Case {
        const char *desc;
        uint8_t epid, func;
        uint32_t vport, vector;
        uint32_t ep, vfunc_num, vfunc_active;
    };
    const Case cases[] = {
        {"PF 0/0", 0, 0, 0x0000, 0, 5, 0, 0},
        {"PF 1/2, vector 0x15", 1, 2, 0x1200, 0x15, 6, 0, 0},
        {"VF 0xff of PF 2/2", 2, 2, 0x2AFF, 0, 7, 0xFF, 1},
        {"VF 5 of PF 3/0 (0x3805)", 3, 0, 0x3805, 0, 8, 5, 1},
        {"PF 4/7, vector 0x7f", 4, 7, 0x4700, 0x7F, 9, 0, 0},
    };
    // All five queues stay held together and are released only after every case has run.
    std::vector<std::pair<Pf *, BroughtUp>> ups;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        Pf &p = add_pf(0, c.epid, c.func);
        BroughtUp b;
        ASSERT_EQ(dpp_dtb_queue_requst(&p.dev, DPP_DTB_QUEUE_NAME, c.vport, &b.q), DPP_OK);
        // Straight after the request, register 821 holds only kQueueEn, so the later comparison
        // shows exactly what dpp_dtb_user_info_set added.
        ASSERT_EQ(reg821(0, b.q), kQueueEn);
        fresh();
        ASSERT_EQ(dpp_dtb_user_info_set(&p.dev, b.q, c.vport, c.vector), DPP_OK);

        EXPECT_EQ(reg821(0, b.q), reg821_image(1, 1, c.ep, c.vfunc_num, c.vector, c.func, c.vfunc_active));
        EXPECT_EQ(bar_writes_to(b.q, 4), 1u) << "one write of the whole register";
        // The binding is also recorded in the slot-0 manager's record for the queue; the test
        // reads it back here.
        const DPP_DTB_QUEUE_INFO_T &info = dpp_dtb_mgr_get(0, 0)->queue_info[b.q];
        EXPECT_EQ(info.vport, c.vport);
        EXPECT_EQ(info.vector, c.vector);

        char line[96];
        std::snprintf(line, sizeof(line), "dpp_dtb_user_info_set:queue %u vport 0x%x, vector:%x\n", b.q, c.vport,
                      c.vector);
        EXPECT_TRUE(np_log_contains(line)) << line;
        EXPECT_TRUE(np_log_contains("dpp_dtb_user_info_set:dbi_en 0x1\n"));
        std::snprintf(line, sizeof(line), "dpp_dtb_user_info_set:epid 0x%x\n", c.ep);
        EXPECT_TRUE(np_log_contains(line)) << line;
        std::snprintf(line, sizeof(line), "dpp_dtb_user_info_set:vfunc_num 0x%x\n", c.vfunc_num);
        EXPECT_TRUE(np_log_contains(line)) << line;
        std::snprintf(line, sizeof(line), "dpp_dtb_user_info_set:func_num 0x%x\n", c.func);
        EXPECT_TRUE(np_log_contains(line)) << line;
        std::snprintf(line, sizeof(line), "dpp_dtb_user_info_set:vfunc_active 0x%x\n", c.vfunc_active);
        EXPECT_TRUE(np_log_contains(line)) << line;
        ups.emplace_back(&p, b);
    }
    for (auto &[p, b] : ups) {
        EXPECT_EQ(dpp_dtb_queue_release(&p->dev, DPP_DTB_QUEUE_NAME, b.q), DPP_OK);
    }
}

// Endpoint indices 5..7 have no hardware endpoint: binding the queue to
// one would let it do DMA as another function.
TEST_F(Dtbq, UserInfoRefusesEndpointsWithoutAHardwareEndpoint)
{
    struct Case {
        const char *desc;
        uint8_t epid;
        uint32_t vport;
    };
    const Case cases[] = {
        {"endpoint 5", 5, 0x5000},
        {"endpoint 6, VF", 6, 0x6803},
        {"endpoint 7", 7, 0x7100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // The function is taken from vport bits 8..10, for example 0x6803 gives 0 and 0x7100 gives
        // 1.
        Pf &p = add_pf(0, c.epid, static_cast<uint8_t>((c.vport >> 8) & 7));
        uint32_t q = 0;
        ASSERT_EQ(dpp_dtb_queue_requst(&p.dev, DPP_DTB_QUEUE_NAME, c.vport, &q), DPP_OK);
        uint32_t vport_before = dpp_dtb_mgr_get(0, 0)->queue_info[q].vport;
        fresh();
        EXPECT_EQ(dpp_dtb_user_info_set(&p.dev, q, c.vport, 0), 0x1205u);
        char line[96];
        // The error print names the endpoint index and the accepted range 0..4.
        std::snprintf(line, sizeof(line), "[Error:VALUE[0x%x] INVALID] [min=0x0,max=0x4]", c.epid);
        EXPECT_TRUE(np_log_contains(line)) << line;
        EXPECT_EQ(reg821(0, q), kQueueEn) << "the binding is not written";
        EXPECT_EQ(bar_writes_to(q, 4), 0u);
        EXPECT_EQ(dpp_dtb_mgr_get(0, 0)->queue_info[q].vport, vport_before);
        EXPECT_EQ(dpp_dtb_queue_release(&p.dev, DPP_DTB_QUEUE_NAME, q), DPP_OK);
    }
}

// Indices 0..4 map to endpoint numbers 5..9. A refused index leaves the output at its 0xAA seed,
// and a null output pointer gets a status of its own.
TEST_F(Dtbq, EndpointNumbersByIndex)
{
    const uint32_t want[] = {5, 6, 7, 8, 9};
    for (uint32_t i = 0; i < 5; i++) {
        uint32_t ep = 0;
        EXPECT_EQ(dpp_dtb_ep_id_get(i, &ep), DPP_OK);
        EXPECT_EQ(ep, want[i]) << "index " << i;
    }
    for (uint32_t i : {5u, 7u, 8u}) {
        uint32_t ep = 0xAA;
        EXPECT_EQ(dpp_dtb_ep_id_get(i, &ep), 0x1205u) << "index " << i;
        EXPECT_EQ(ep, 0xAAu);
    }
    EXPECT_EQ(dpp_dtb_ep_id_get(0, nullptr), 0x1201u);
}

TEST_F(Dtbq, UserInfoWithoutAManagerTouchesNothing)
{
    Pf &p = add_pf(0, 0, 0);
    // The copy differs from the PF's handle only in its slot, so the failure can come only from
    // the missing manager.
    DPP_DEV_T other = p.dev;
    other.pcie_channel.slot = 3;   // no manager was ever made for slot 3
    fresh();
    EXPECT_EQ(dpp_dtb_user_info_set(&other, 0, 0x0000, 0), 0xd01u);
    EXPECT_TRUE(np_log_contains("ErrorCode[0xd01]: DTB Manager is not exist!!!\n"));
    // An empty event list shows the manager check runs before any register is touched.
    EXPECT_TRUE(bed().events().empty()) << "no register access";
    // Queue 128 is one past the last index that dpp_dtb_dump_addr_rb_get accepts (127) in the
    // registry tests.
    EXPECT_EQ(dpp_dtb_user_info_set(&p.dev, 128, 0x0000, 0), 0x1205u);
    EXPECT_EQ(dpp_dtb_user_info_set(nullptr, 0, 0x0000, 0), 0x1201u);
}

} // namespace
