// The SE4K register families: each set lands in the register the adapter
// holds, bit for bit, and its get reads it back; values outside a field
// are refused before any register is touched.
#include <functional>
#include <string>
#include <vector>

#include "se_test_util.h"

namespace se_test {
namespace {

// SeBed unchanged: tests here call the dpp_se register sets and gets directly on dev(), without a
// DPP_SE_CFG.
class SeRegs : public SeBed {};

// element address of zblock z's register of a family
constexpr uint32_t zblock_addr(uint32_t base, uint32_t z)
{
    // Example: zblock 13 of the service family is 0x10000 + (13 / 8) * 0x4000 + (13 % 8) * 0x800 =
    // 0x16800.
    return base + (z / 8) * 0x4000 + (z % 8) * 0x800;
}

// a 512-bit zblock register image: the fields sit in the last word
std::vector<uint32_t> zimg(uint32_t last)
{
    std::vector<uint32_t> v(16, 0);
    v.back() = last;
    return v;
}

using Words = std::vector<uint32_t>;

TEST_F(SeRegs, EachFamilySetsItsBitsAndReadsThemBack)
{
    // Each case pairs a set with the get that reads the same fields back. It lists the values the
    // get must return and every register write the set must make, in order, with the image each
    // register then holds.
    struct Case {
        const char *desc;
        std::function<DPP_STATUS()> set;
        std::function<DPP_STATUS(Words *)> get;
        Words got_want;                                    // what the get returns
        std::vector<std::pair<uint32_t, uint32_t>> regs;   // (reg_no, addr), in write order
        std::vector<Words> images;
    } cases[] = {
        {"zblock service, zblock 13 (zgroup 1, zblock 5)",
         [&] { return dpp_se_zblk_serv_cfg_set(&dev(), 13, 1, 2, 1); },
         [&](Words *w) {
             w->assign(3, 0);
             // The service image packs select at bit 3, function at bits 2..1 and enable at bit 0,
             // so (1, 2, 1) gives 0b1101 = 0xD.
             return dpp_se_zblk_serv_cfg_get(&dev(), 13, &(*w)[0], &(*w)[1], &(*w)[2]);
         },
         {1, 2, 1}, {{661, zblock_addr(0x10000, 13)}}, {zimg(0xD)}},
        {"zcell reservations, zblock 31",
         [&] { return dpp_se_zcell_mono_cfg_set(&dev(), 31, 5, 1, 2, 0, 7, 1, 0, 1); },
         [&](Words *w) {
             w->assign(8, 0);
             // The arguments are (bulk, flag) pairs for units 0..3. Each unit byte is bulk | flag
             // << 3, with unit 0 lowest: (5,1), (2,0), (7,1) and (0,1) give 0x080F020D.
             return dpp_se_zcell_mono_cfg_get(&dev(), 31, &(*w)[0], &(*w)[1], &(*w)[2], &(*w)[3], &(*w)[4], &(*w)[5],
                                              &(*w)[6], &(*w)[7]);
         },
         {5, 1, 2, 0, 7, 1, 0, 1}, {{662, zblock_addr(0x10014, 31)}}, {zimg(0x080F020D)}},
        {"zreg reservations, zblock 0",
         [&] { return dpp_se_zreg_mono_cfg_set(&dev(), 0, 1, 1, 3, 1, 0, 0, 6, 1); },
         [&](Words *w) {
             w->assign(8, 0);
             // Zregs use the same packing: (1,1), (3,1), (0,0) and (6,1) give 0x0E000B09. Zblock
             // 0's element address is the base 0x10015 itself.
             return dpp_se_zreg_mono_cfg_get(&dev(), 0, &(*w)[0], &(*w)[1], &(*w)[2], &(*w)[3], &(*w)[4], &(*w)[5],
                                             &(*w)[6], &(*w)[7]);
         },
         {1, 1, 3, 1, 0, 0, 6, 1}, {{663, 0x10015}}, {zimg(0x0E000B09)}},
        {"mono flags of the four functions",
         [&] { return dpp_se_hash_zcam_mono_flags_set(&dev(), 0x01, 0x80, 0x5A, 0xFF); },
         [&](Words *w) {
             w->assign(4, 0);
             // One byte per function, function 0 lowest: 0x01, 0x80, 0x5A and 0xFF give
             // 0xFF5A8001.
             return dpp_se_hash_zcam_mono_flags_get(&dev(), &(*w)[0], &(*w)[1], &(*w)[2], &(*w)[3]);
         },
         {0x01, 0x80, 0x5A, 0xFF}, {{658, 0x2801C8}}, {{0xFF5A8001}}},
        {"DDR extension of function 2",
         [&] { return dpp_se_hash_ext_cfg_set(&dev(), 2, 0xA5, 0); },
         [&](Words *w) {
             w->assign(2, 0);
             // Register 647 belongs to function 2, and the mode sits above the flag bit: 0xA5 << 1
             // | 0 = 0x14A.
             return dpp_se_hash_ext_cfg_get(&dev(), 2, &(*w)[0], &(*w)[1]);
         },
         {0xA5, 0}, {{647, 0x2800C4}}, {{0x14A}}},
        {"table depths of function 3: tables 3..0 first",
         [&] { return dpp_se_hash_tbl_depth_set(&dev(), 3, 1, 2, 3, 4, 5, 6, 7, 8); },
         [&](Words *w) {
             w->assign(8, 0);
             // Each function uses two registers, tables 3..0 in the first and 7..4 in the second,
             // with tables 0 and 4 in the low bytes.
             return dpp_se_hash_tbl_depth_get(&dev(), 3, &(*w)[0], &(*w)[1], &(*w)[2], &(*w)[3], &(*w)[4], &(*w)[5],
                                              &(*w)[6], &(*w)[7]);
         },
         {1, 2, 3, 4, 5, 6, 7, 8}, {{655, 0x2801BC}, {656, 0x2801C0}}, {{0x04030201}, {0x08070605}}},
        {"CRC selectors of function 0 keep function 1's",
         [&] { return dpp_se_hash_crc_cfg_set(&dev(), 0, 0x1234); },
         [&](Words *w) {
             w->assign(1, 0);
             // Functions 0 and 1 share register 659, function 0 in the low half, so function 1's
             // power-up 0x5555 survives.
             return dpp_se_hash_crc_cfg_get(&dev(), 0, &(*w)[0]);
         },
         {0x1234}, {{659, 0x2801CC}}, {{0x55551234}}},
        {"CRC selectors of function 3 keep function 2's",
         [&] { return dpp_se_hash_crc_cfg_set(&dev(), 3, 0x0F0F); },
         [&](Words *w) {
             w->assign(1, 0);
             // Function 3 takes the high half of register 660, and function 2's 0xAAAA stays in
             // the low half.
             return dpp_se_hash_crc_cfg_get(&dev(), 3, &(*w)[0]);
         },
         {0x0F0F}, {{660, 0x2801D0}}, {{0x0F0FAAAA}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // Cleared per case, so reg_writes lists this set's writes alone and the count compares
        // exactly.
        bed().clear_agent_messages();
        ASSERT_EQ(c.set(), DPP_OK);
        std::vector<np_test::RegAccess> writes = np_test::reg_writes(bed());
        ASSERT_EQ(writes.size(), c.regs.size());
        for (size_t i = 0; i < c.regs.size(); i++) {
            EXPECT_EQ(writes[i].reg_no, c.regs[i].first) << "write " << i;
            EXPECT_EQ(writes[i].addr, c.regs[i].second) << "write " << i;
            EXPECT_EQ(reg(c.regs[i].first, c.regs[i].second), c.images[i]);
        }
        Words got;
        ASSERT_EQ(c.get(&got), DPP_OK);
        EXPECT_EQ(got, c.got_want);
    }
}

TEST_F(SeRegs, GettersReadThePowerUpConfiguration)
{
    // zblock 9 serves function 0; its zcells 36, 37 belong to bulk 6, 38, 39 to bulk 7
    uint32_t serv = 9, fun = 9, en = 9;
    // Outputs are preset to 9, a value none of the expected results holds, so an output the getter
    // leaves untouched fails.
    ASSERT_EQ(dpp_se_zblk_serv_cfg_get(&dev(), 9, &serv, &fun, &en), DPP_OK);
    EXPECT_EQ(std::vector<uint32_t>({serv, fun, en}), std::vector<uint32_t>({0, 0, 1}));
    Words z(8, 9);
    ASSERT_EQ(dpp_se_zcell_mono_cfg_get(&dev(), 9, &z[0], &z[1], &z[2], &z[3], &z[4], &z[5], &z[6], &z[7]), DPP_OK);
    EXPECT_EQ(z, Words({6, 1, 6, 1, 7, 1, 7, 1}));
    Words f(4, 9);
    ASSERT_EQ(dpp_se_hash_zcam_mono_flags_get(&dev(), &f[0], &f[1], &f[2], &f[3]), DPP_OK);
    EXPECT_EQ(f, Words({0xE9, 0, 0, 0}));
    Words d(8, 9);
    // Function 1's eight table depths all read the power-up 18.
    ASSERT_EQ(dpp_se_hash_tbl_depth_get(&dev(), 1, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], &d[7]), DPP_OK);
    EXPECT_EQ(d, Words(8, 18));
    uint32_t mode = 9, flag = 9, crc = 9;
    // Function 3's DDR extension reads mode 0 and flag 1 at power-up.
    ASSERT_EQ(dpp_se_hash_ext_cfg_get(&dev(), 3, &mode, &flag), DPP_OK);
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(flag, 1u);
    ASSERT_EQ(dpp_se_hash_crc_cfg_get(&dev(), 2, &crc), DPP_OK);
    EXPECT_EQ(crc, 0xAAAAu);
}

TEST_F(SeRegs, ValuesOutsideTheirFieldsAreRefused)
{
    // Cleared first: the calls run while cases is initialised, and reg_messages at the end must
    // count none of them.
    bed().clear_agent_messages();
    // A copy of dev() that differs only in device_id, so its refusals come from the id alone.
    DPP_DEV_T other = dev();
    other.device_id = 2;
    uint32_t a = 0, b = 0, c0 = 0;
    // The refused values mark each field's width: select, enable and zcell flags take one bit,
    // mono flags, extension mode and depths eight bits, and CRC selectors sixteen.
    struct Case {
        const char *desc;
        DPP_STATUS rc, want;
    } cases[] = {
        {"service: zblock 32", dpp_se_zblk_serv_cfg_set(&dev(), 32, 0, 0, 1), VEXA_RC_VALUE_INVALID},
        {"service: hash 4", dpp_se_zblk_serv_cfg_set(&dev(), 0, 0, 4, 1), VEXA_RC_VALUE_INVALID},
        {"service: enable 2", dpp_se_zblk_serv_cfg_set(&dev(), 0, 0, 0, 2), VEXA_RC_VALUE_INVALID},
        {"service: select 2", dpp_se_zblk_serv_cfg_set(&dev(), 0, 2, 0, 1), VEXA_RC_VALUE_INVALID},
        {"service: device 2", dpp_se_zblk_serv_cfg_set(&other, 0, 0, 0, 1), VEXA_RC_VALUE_INVALID},
        {"service get: zblock 32", dpp_se_zblk_serv_cfg_get(&dev(), 32, &a, &b, &c0), VEXA_RC_VALUE_INVALID},
        {"service get: no output", dpp_se_zblk_serv_cfg_get(&dev(), 0, &a, nullptr, &c0), VEXA_RC_POINT_NULL},
        {"zcell: bulk 8", dpp_se_zcell_mono_cfg_set(&dev(), 0, 0, 1, 0, 1, 8, 1, 0, 1), VEXA_RC_VALUE_INVALID},
        {"zcell: flag 2", dpp_se_zcell_mono_cfg_set(&dev(), 0, 0, 1, 0, 1, 0, 1, 0, 2), VEXA_RC_VALUE_INVALID},
        {"zreg: zblock 0x20", dpp_se_zreg_mono_cfg_set(&dev(), 0x20, 0, 1, 0, 1, 0, 1, 0, 1), VEXA_RC_VALUE_INVALID},
        {"mono flags: 0x100", dpp_se_hash_zcam_mono_flags_set(&dev(), 0, 0, 0x100, 0), VEXA_RC_VALUE_INVALID},
        {"ext: hash 4", dpp_se_hash_ext_cfg_set(&dev(), 4, 0, 1), VEXA_RC_VALUE_INVALID},
        {"ext: mode 0x100", dpp_se_hash_ext_cfg_set(&dev(), 0, 0x100, 1), VEXA_RC_VALUE_INVALID},
        {"ext get: hash 4", dpp_se_hash_ext_cfg_get(&dev(), 4, &a, &b), VEXA_RC_VALUE_INVALID},
        {"depth: hash 4", dpp_se_hash_tbl_depth_set(&dev(), 4, 0, 0, 0, 0, 0, 0, 0, 0), VEXA_RC_VALUE_INVALID},
        {"depth: 0x100", dpp_se_hash_tbl_depth_set(&dev(), 0, 0, 0, 0, 0, 0, 0, 0, 0x100), VEXA_RC_VALUE_INVALID},
        {"crc: hash 4", dpp_se_hash_crc_cfg_set(&dev(), 4, 0), VEXA_RC_VALUE_INVALID},
        {"crc: 0x10000", dpp_se_hash_crc_cfg_set(&dev(), 1, 0x10000), VEXA_RC_VALUE_INVALID},
        {"crc get: device 2", dpp_se_hash_crc_cfg_get(&other, 0, &a), VEXA_RC_VALUE_INVALID},
        {"crc: no device", dpp_se_hash_crc_cfg_set(nullptr, 0, 0), VEXA_RC_POINT_NULL},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.rc, c.want) << c.desc;
    }
    EXPECT_EQ(reg_messages(), 0u);
}

TEST_F(SeRegs, RefusedRegisterAccessIsReturned)
{
    np_emu::AgentFault f;
    f.type = np_test::kMsgReg;
    f.reg_no = 650;   // the second depth register
    f.effect = np_emu::AgentFault::Effect::force_result;
    f.value = 1;
    // Forces result 1 on every access to register 650. Register 649 is not faulted.
    bed().add_agent_fault(f);
    vxp_user_log_clear();
    // The set writes 649 before 650, so it fails on its second write. Any status other than DPP_OK
    // passes.
    EXPECT_NE(dpp_se_hash_tbl_depth_set(&dev(), 0, 1, 1, 1, 1, 1, 1, 1, 1), DPP_OK);
    EXPECT_EQ(log_count("dpp_se_hash_tbl_depth_set Call dpp_reg_write Fail!"), 1u) << np_test::log_messages();
    // the first register was written before the refusal
    EXPECT_EQ(reg(649, 0x2801A4), Words({0x01010101}));
}

} // namespace
} // namespace se_test
