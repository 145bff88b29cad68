// The indirect registers and the DTB engine reach one eRAM: an entry
// written one way reads back the other way, in every width both share.
#include <vector>

#include "dpp_dtb_table_api.h"
#include "dpp_sdt.h"
#include "se_test_util.h"

namespace se_test {
namespace {

class Smmu0Dtb : public SeBed {
protected:
    Smmu0Dtb()
        : SeBed({.load = np_test::Load::module,
                 .slots = 1,
                 .pfs = 1,
                 .dtb_manager = true,
                 .queue = true,
                 .timing = np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0}})
    {
    }

    DPP_STATUS dtb_write(uint32_t base, uint32_t mode, uint32_t index, std::vector<uint32_t> data)
    {
        DPP_DTB_ERAM_ENTRY_INFO_T e = {index, data.data()};
        uint32_t element = 0;
        return dpp_dtb_smmu0_data_write(&dev(), queue(), base, mode, 1, &e, &element);
    }
};

TEST_F(Smmu0Dtb, OneEramBothWays)
{
    struct Case {
        const char *desc;
        uint32_t base, index;
        uint32_t opr_mode;    // write and indirect read width code
        uint32_t tbl_mode;    // the DTB read's table mode of that width
        std::vector<uint32_t> data;
    } cases[] = {
        {"128 bits", 0x7000, 2, 0, ERAM128_TBL_128b, {0x01234567, 0x89ABCDEF, 0xDEADBEEF, 0xFEEDFACE}},
        {"64 bits, odd index", 0x7100, 9, 1, ERAM128_TBL_64b, {0x11112222, 0x33334444}},
        {"64 bits, even index", 0x7100, 8, 1, ERAM128_TBL_64b, {0x55556666, 0x77778888}},
        {"1 bit", 0x7200, 300, 2, ERAM128_TBL_1b, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        size_t n = c.data.size();
        // DTB in, indirect out
        ASSERT_EQ(dtb_write(c.base, c.opr_mode, c.index, c.data), DPP_OK);
        std::vector<uint32_t> got(4, 0xEEEEEEEEu);
        ASSERT_EQ(dpp_se_smmu0_ind_read(&dev(), c.base, c.index, c.opr_mode, RD_MODE_HOLD, got.data()), DPP_OK);
        EXPECT_EQ(std::vector<uint32_t>(got.begin(), got.begin() + static_cast<long>(n)), c.data);

        // indirect in (the words turned around), DTB out
        std::vector<uint32_t> other(c.data.rbegin(), c.data.rend());
        if (c.opr_mode == 2) {
            other = {0};
        }
        ASSERT_EQ(dpp_se_smmu0_ind_write(&dev(), c.base, c.index, c.opr_mode, other.data()), DPP_OK);
        std::vector<uint32_t> back(4, 0xEEEEEEEEu);
        ASSERT_EQ(dpp_dtb_eram_stat_data_get(&dev(), queue(), c.base, c.tbl_mode, c.index, back.data()), DPP_OK);
        EXPECT_EQ(std::vector<uint32_t>(back.begin(), back.begin() + static_cast<long>(n)), other);
    }
    // the odd and even 64-bit entries share row 0x7104 without touching each other
    EXPECT_EQ(row(0x7104), be_bytes({0x33334444, 0x11112222, 0x77778888, 0x55556666}));
}

} // namespace
} // namespace se_test
