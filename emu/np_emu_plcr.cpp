// Policer firmware effects: a CAR rate message is written unchanged into
// the level's profile register, the way the hardware lays the profile out.
// Byte mode (722, 739, 756): profile_wr 224, random_discard_en_e 218 and
// _c 217 (levels B and C), pkt_sign 216, cd 215..214, cf 213, cm 212,
// eir 211..188, cir 187..164, ebs_pbs 163..137, cbs 136..110, c_pri1..7
// from 109, e_g_pri1..7 from 74, e_y_pri0..7 from 39, 5 bits each.
// Packet mode (797, the packet view of 722): pkt_sign 216, pkt_cir
// 189..160, pkt_cbs 150..137, pri0..7 from 39.
#include "np_emu_firmware.h"
#include "np_emu_util.h"

namespace np_emu {

namespace {

constexpr uint32_t kProfileWords = 8;   // 32-byte entries
constexpr uint32_t kProfileReg[3] = {722, 739, 756};
constexpr uint32_t kProfileBase[3] = {0x20040000, 0x20140000, 0x20240000};
constexpr uint32_t kPktProfileReg = 797;

// five-bit priorities, the first at `msb`, each next one five bits lower
void put_pris(std::vector<uint32_t> &img, uint32_t msb, const uint32_t *pri, uint32_t n)
{
    for (uint32_t i = 0; i < n; i++) {
        set_image_field(img, msb - 5 * i, 5, pri[i]);
    }
}

} // namespace

void Firmware::car_rate_apply(const CarRate &s)
{
    std::vector<uint32_t> img(kProfileWords, 0);
    if (s.car_level != 0) {
        set_image_field(img, 218, 1, s.random_disc_e);
        set_image_field(img, 217, 1, s.random_disc_c);
    }
    set_image_field(img, 216, 1, s.pkt_sign);
    set_image_field(img, 215, 2, s.cd);
    set_image_field(img, 213, 1, s.cf);
    set_image_field(img, 212, 1, s.cm);
    set_image_field(img, 211, 24, s.eir);
    set_image_field(img, 187, 24, s.cir);
    set_image_field(img, 163, 27, s.ebs);
    set_image_field(img, 136, 27, s.cbs);
    // the hardware has no c_pri0 and no e_g_pri0
    put_pris(img, 109, &s.c_pri[1], 7);
    put_pris(img, 74, &s.e_green_pri[1], 7);
    put_pris(img, 39, s.e_yellow_pri, 8);
    np_.regs.bus_write(kProfileReg[s.car_level], kProfileBase[s.car_level] + s.profile_id, img);
}

void Firmware::car_pkt_rate_apply(const CarPktRate &s)
{
    std::vector<uint32_t> img(kProfileWords, 0);
    set_image_field(img, 216, 1, s.pkt_sign);
    set_image_field(img, 189, 30, s.cir);
    set_image_field(img, 150, 14, s.cbs);
    put_pris(img, 39, s.pri, 8);
    np_.regs.bus_write(kPktProfileReg, kProfileBase[0] + s.profile_id, img);
}

} // namespace np_emu
