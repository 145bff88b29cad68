// The direct-table images as they reach the NP: a record packed by its
// table's function and written through the direct-table engine lands in
// the emulated eRAM with every field at its entry bits (a 128-bit entry is
// one row, word 0 in bytes 0..3; a 64-bit entry is half index & 1 of row
// index >> 1, half 1 in bytes 0..7), and reads back to the same record.
// The tables sit where the product's table plan puts them.
#include "layouts_test_util.h"

#include "dpp_dtb_table_api.h"
#include "dpp_sdt.h"

namespace layouts_test {
namespace {

class LayoutsOnAdapter : public np_test::Fixture {
protected:
    LayoutsOnAdapter()
        : Fixture({.load = np_test::Load::device,
                   .slots = 1,
                   .pfs = 1,
                   .dtb_manager = true,
                   .queue_registry = true,
                   .timing = np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0}})
    {
    }

    void SetUp() override
    {
        std::memset(g_sdt_info, 0, sizeof(g_sdt_info));
        Fixture::SetUp();
    }

    void TearDown() override
    {
        EXPECT_EQ(bed().dtb_pending(0, queue()), 0u);
        Fixture::TearDown();
        std::memset(g_sdt_info, 0, sizeof(g_sdt_info));
    }
};

constexpr uint32_t kMode64 = 2;
constexpr uint32_t kMode128 = 3;

uint64_t pattern(uint64_t seed, size_t field, unsigned bits)
{
    uint64_t x = (seed + 7) * 0x9E3779B97F4A7C15ull ^ (field + 3) * 0xC2B2AE3D27D4EB4Full;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    return x & ones(bits);
}

TEST_F(LayoutsOnAdapter, PackedEntriesReachTheirEramBits)
{
    struct Case {
        const char *layout;
        uint32_t sdt_no, mode, base, depth;
    };
    // SDT number, width, base row and depth of each table of the plan
    const Case cases[] = {
        {"vport", 1, kMode128, 0x8001, 1280},
        {"uplink_phy_port", 2, kMode128, 0x87F9, 16},
        {"rss_to_vqid", 3, kMode128, 0x8809, 38144},
        {"vlan_filter", 4, kMode128, 0x11D09, 71680},
        {"lag", 5, kMode64, 0x23509, 8},
        {"bc", 6, kMode128, 0x2350D, 256},
        {"dscp_to_up", 7, kMode64, 0x2370D, 1024},
        {"up_to_tc", 8, kMode64, 0x2390D, 128},
        {"promisc", 10, kMode128, 0x2398E, 256},
        {"network_attr", 14, kMode64, 0x23E4E, 2},
        {"vport_traffic_attr", 15, kMode64, 0x23E4F, 1280},
        {"vqm_vfid_vlan", 16, kMode64, 0x240CF, 1280},
        {"vhca", 50, kMode64, 0x40000, 2048},
    };
    for (const Case &c : cases) {
        const TLayout &l = layout_named(c.layout);
        DPP_SDTTBL_ERAM_T sdt = {DPP_SDT_TBLT_eRAM, c.mode, c.base, c.depth, 0};
        ASSERT_EQ(dpp_sdt_tbl_write(&dev(), c.sdt_no, DPP_SDT_TBLT_eRAM, &sdt, DPP_SDT_OPER_ADD), DPP_OK);

        // the first entry, the last, and (64-bit) an odd one beside an even one
        std::vector<uint32_t> indexes = {0, c.depth - 1};
        if (c.mode == kMode64 && c.depth > 2) {
            indexes.push_back(c.depth - 2);
        }
        uint64_t seed = 0;
        for (uint32_t index : indexes) {
            SCOPED_TRACE(std::string(c.layout) + " index " + std::to_string(index));
            Bytes rec = record(l);
            std::vector<uint64_t> values;
            for (size_t i = 0; i < l.fields.size(); i++) {
                values.push_back(pattern(seed, i, l.fields[i].width()));
                l.fields[i].set(rec.data(), values.back());
            }
            seed++;
            std::vector<Words> img = l.zero_areas();
            ASSERT_EQ(l.pack(rec.data(), img), DPP_OK);

            uint32_t buf[4] = {};
            std::copy(img[0].begin(), img[0].end(), buf);
            DPP_DTB_ERAM_ENTRY_INFO_T entry = {index, buf};
            uint32_t element = 0;
            const uint32_t row = c.mode == kMode128 ? c.base + index : c.base + index / 2;
            const Bytes before = bed().eram_row(0, row);
            ASSERT_EQ(dpp_dtb_eram_dma_write(&dev(), queue(), c.sdt_no, 1, &entry, &element), DPP_OK);

            // the entry as the NP holds it, decoded field by field
            const Bytes got_row = bed().eram_row(0, row);
            ASSERT_EQ(got_row.size(), 16u);
            Words entry_img;
            if (c.mode == kMode128) {
                entry_img = be_image(got_row.data(), 16);
            } else {
                const size_t at = (index & 1) != 0 ? 0 : 8;
                entry_img = be_image(got_row.data() + at, 8);
                EXPECT_TRUE(std::equal(got_row.begin() + (8 - at), got_row.begin() + (16 - at),
                                       before.begin() + (8 - at)))
                    << "the other half of the row is untouched";
            }
            for (size_t i = 0; i < l.fields.size(); i++) {
                const TField &f = l.fields[i];
                EXPECT_EQ(bits(entry_img, f.hi, f.lo), values[i]) << f.name;
            }

            // and back through a read of the entry
            uint32_t rd[4] = {};
            DPP_DTB_ERAM_ENTRY_INFO_T dump = {index, rd};
            ASSERT_EQ(dpp_dtb_eram_data_get(&dev(), queue(), c.sdt_no, &dump), DPP_OK);
            Bytes back = record(l, 0xA5);
            std::vector<Words> rd_img = {Words(rd, rd + l.area_bits[0] / 32)};
            ASSERT_EQ(l.unpack(back.data(), rd_img), DPP_OK);
            for (size_t i = 0; i < l.fields.size(); i++) {
                EXPECT_EQ(l.fields[i].get(back.data()), values[i]) << l.fields[i].name;
            }
        }
    }
    EXPECT_EQ(log_count("Fail!"), 0u);
}

} // namespace
} // namespace layouts_test
