// Every entry layout as the entry formats give it, field by field, and how
// the tests call each pair of packing functions.
//
// Direct-table fields are written as word.bit (w0.31 is the top bit of
// word 0); hash keys as key byte.bit (byte 1 bit 7 is the key's first bit
// after the header); ACL keys as buffer byte.bit; results as result
// word.bit.  Each is turned into the image bit numbering of bits().
#include "layouts_test_util.h"

namespace layouts_test {

namespace {

// word `w`, bit `b` of a 128-bit or 64-bit direct entry
constexpr unsigned w128(unsigned w, unsigned b) { return (3 - w) * 32 + b; }
// Word 0 is the high word of the image, as in w128: w64(0, 31) is image bit 63 and w64(1, 0) is
// bit 0. So a range from word 0 down into word 1 stays contiguous in the image.
constexpr unsigned w64(unsigned w, unsigned b) { return (1 - w) * 32 + b; }
// key byte k (1..8) bit b of a hash key, in the image of bytes 1..8
constexpr unsigned kb(unsigned k, unsigned b) { return (8 - k) * 8 + b; }
// byte k bit b of a 40-byte ACL key
constexpr unsigned ab(unsigned k, unsigned b) { return (39 - k) * 8 + b; }

// A canary around every buffer handed to the module: what the packing must
// not touch.
constexpr uint32_t kWordCanary = 0xC3A55A3Cu;
// Byte buffers for hash and ACL entries are filled with this canary past the image's bytes. After
// a set call, every such byte must still hold it.
constexpr uint8_t kByteCanary = 0x5A;

// ---- direct tables: the adapter's 16-byte word image ----------------------------------------

TLayout direct(const char *name, size_t rec_size, unsigned bits, std::vector<TField> f, DPP_APT_ERAM_SET_FUNC set,
               DPP_APT_ERAM_GET_FUNC get)
{
    // The entry's word count: 128 bits gives 4 words, 64 bits gives 2. The 6-word buffer below
    // always leaves at least two canary words past the longest entry.
    const size_t n = bits / 32;
    // Starts from the current image, not zeros. The set routine therefore sees whatever the test
    // put there: all ones in PackingTouchesOnlyTheFieldsBits, so bits that set leaves alone stay
    // set and show up in the comparison.
    PackFn pack = [n, set](const void *rec, std::vector<Words> &areas) {
        uint32_t buf[4 + 2];
        std::fill(std::begin(buf), std::end(buf), kWordCanary);
        std::copy(areas.at(0).begin(), areas.at(0).end(), buf);
        DPP_STATUS rc = set(rec, buf);
        // The check starts at n, so a 64-bit entry must leave words 2 to 5 as canary. A set that
        // wrote a 128-bit entry here would fail on word 2.
        for (size_t i = n; i < 6; i++) {
            EXPECT_EQ(buf[i], kWordCanary) << "word " << i << " lies beyond the entry";
        }
        // Only the entry's own n words go back into the image, so the canaries never reach the
        // comparison against a zero_areas image.
        areas.at(0).assign(buf, buf + n);
        return rc;
    };
    // The same buffer shape as pack. Words past the entry hold the canary, not zeros, so a get
    // that read beyond the entry would pick up that pattern in some field.
    UnpackFn unpack = [n, get](void *rec, const std::vector<Words> &areas) {
        uint32_t buf[4 + 2];
        std::fill(std::begin(buf), std::end(buf), kWordCanary);
        std::copy(areas.at(0).begin(), areas.at(0).end(), buf);
        return get(rec, buf);
    };
    // The image has one area of `bits` bits. The final true marks the direct layouts as the ones
    // UnpackReadsEachFieldFromAnyImage packs again after unpacking, because their records are
    // cleared before fields are read.
    return TLayout{name, rec_size, {bits}, std::move(f), pack, unpack, true};
}

// ---- hash tables: a 49-byte key (header + key bytes) and a 32-byte result --------------------

constexpr uint8_t kKeyHeader = 0xCD;

// Area 0 is the key bytes after the header byte, DPP_APT_HASH_KEY_BYTES of them. Area 1 is a
// result of rst_bits bits, 32 or 128 in the tables below.
TLayout hash(const char *name, size_t rec_size, unsigned rst_bits, std::vector<TField> f, DPP_APT_HASH_SET_FUNC set,
             DPP_APT_HASH_GET_FUNC get)
{
    // For example, 32 result bits give 4 bytes and 128 give 16. Pack checks every byte from here
    // to HASH_RST_MAX for the canary.
    const size_t rst_bytes = rst_bits / 8;
    // Both buffers are canary-filled to their full maximum sizes. The fixed header goes in key[0],
    // the key image is stored from key[1] on, and the result image from rst[0]. The capture of
    // rst_bytes is unused inside fill.
    auto fill = [rst_bytes](const std::vector<Words> &areas, uint8_t *key, uint8_t *rst) {
        std::memset(key, kByteCanary, HASH_KEY_MAX);
        std::memset(rst, kByteCanary, HASH_RST_MAX);
        key[0] = kKeyHeader;
        be_store(areas.at(0), key + 1);
        be_store(areas.at(1), rst);
        (void)rst_bytes;
    };
    // After set, three checks run: the header is unchanged, every key byte past the key is canary,
    // and every result byte past rst_bytes is canary. Only then are both areas rebuilt from the
    // bytes the entry owns.
    PackFn pack = [rst_bytes, set, fill](const void *rec, std::vector<Words> &areas) {
        uint8_t key[HASH_KEY_MAX];
        uint8_t rst[HASH_RST_MAX];
        fill(areas, key, rst);
        DPP_HASH_ENTRY e = {key, rst};
        DPP_STATUS rc = set(rec, &e);
        // A set that wrote the record into key[0] instead of key[1] would trip this check and the
        // canary check on the key's last byte.
        EXPECT_EQ(key[0], kKeyHeader) << "the header byte is the adapter's";
        for (size_t i = 1 + DPP_APT_HASH_KEY_BYTES; i < HASH_KEY_MAX; i++) {
            EXPECT_EQ(key[i], kByteCanary) << "key byte " << i << " lies beyond the key";
        }
        for (size_t i = rst_bytes; i < HASH_RST_MAX; i++) {
            EXPECT_EQ(rst[i], kByteCanary) << "result byte " << i << " lies beyond the result";
        }
        areas.at(0) = be_image(key + 1, DPP_APT_HASH_KEY_BYTES);
        areas.at(1) = be_image(rst, rst_bytes);
        return rc;
    };
    // Unpack sees exactly the bytes pack would have started from, header and canaries included, so
    // get must find the key at key[1].
    UnpackFn unpack = [get, fill](void *rec, const std::vector<Words> &areas) {
        uint8_t key[HASH_KEY_MAX];
        uint8_t rst[HASH_RST_MAX];
        fill(areas, key, rst);
        DPP_HASH_ENTRY e = {key, rst};
        return get(rec, &e);
    };
    // The false marks hash layouts as not clearing their record before unpacking. Fields get does
    // not write keep the 0xA5 or 0x3C fill, so UnpackReadsEachFieldFromAnyImage does not pack them
    // again.
    return TLayout{name, rec_size, {DPP_APT_HASH_KEY_BYTES * 8, rst_bits}, std::move(f), pack, unpack, false};
}

// ---- the ACL rule: 80-byte key and mask buffers, a 16-byte result ----------------------------

constexpr size_t kAclKeyBuf = 80;
// The result buffer is twice the 8 result bytes. Pack checks the bytes from
// DPP_APT_IPSEC_ENC_AS_BYTES to the end for the canary.
constexpr size_t kAclAsBuf = 16;

// A single rule type with three areas. Key and mask are 40-byte, 320-bit images, and the result is
// 64 bits. Each sits at the start of a larger canary-filled buffer.
TLayout acl()
{
    using R = crvx_ipsec_enc_t;
    // Byte 0 of the buffer is the image's top byte. For example, ab(0, 7) = 39*8 + 7 = 319 and
    // ab(3, 0) = 36*8 = 288, so rsv1 is the 32 bits 319..288.
    std::vector<TField> f = {
        TF(R, key.rsv1, 0, ab(0, 7), ab(3, 0)),
        TF(R, key.rsv2, 0, ab(4, 7), ab(7, 0)),
        TF(R, mask.rsv1, 1, ab(0, 7), ab(3, 0)),
        TF(R, mask.rsv2, 1, ab(4, 7), ab(7, 0)),
        // result word 0 bit 31 hit_flag, bits 30..0 rsv; word 1 sa_id
        TF(R, entry.hit_flag, 2, 63, 63),
        TF(R, entry.rsv, 2, 62, 32),
        TF(R, entry.sa_id, 2, 31, 0),
    };
    // Each address byte is its own 8-bit field, 64 in all. For example, sip[0] is buffer byte 8,
    // image bits 255..248, and dip[15] is byte 39, bits 7..0. With rsv1 and rsv2 they cover all
    // 320 bits of key and mask.
    for (unsigned i = 0; i < 16; i++) {
        // sip at bytes 8..23, dip at bytes 24..39, byte 0 of the address first
        f.push_back(TField{"key.sip[" + std::to_string(i) + "]", 0, ab(8 + i, 7), ab(8 + i, 0), 8,
                           [i](void *r, uint64_t v) { static_cast<R *>(r)->key.sip[i] = static_cast<uint8_t>(v); },
                           [i](const void *r) { return uint64_t{static_cast<const R *>(r)->key.sip[i]}; }});
        // dip[i] sits 16 bytes after sip[i]. This TField is written out in full because the array
        // member is inside the nested key struct.
        f.push_back(TField{"key.dip[" + std::to_string(i) + "]", 0, ab(24 + i, 7), ab(24 + i, 0), 8,
                           [i](void *r, uint64_t v) { static_cast<R *>(r)->key.dip[i] = static_cast<uint8_t>(v); },
                           [i](const void *r) { return uint64_t{static_cast<const R *>(r)->key.dip[i]}; }});
        f.push_back(TField{"mask.sip[" + std::to_string(i) + "]", 1, ab(8 + i, 7), ab(8 + i, 0), 8,
                           [i](void *r, uint64_t v) { static_cast<R *>(r)->mask.sip[i] = static_cast<uint8_t>(v); },
                           [i](const void *r) { return uint64_t{static_cast<const R *>(r)->mask.sip[i]}; }});
        f.push_back(TField{"mask.dip[" + std::to_string(i) + "]", 1, ab(24 + i, 7), ab(24 + i, 0), 8,
                           [i](void *r, uint64_t v) { static_cast<R *>(r)->mask.dip[i] = static_cast<uint8_t>(v); },
                           [i](const void *r) { return uint64_t{static_cast<const R *>(r)->mask.dip[i]}; }});
    }
    // Key and mask are filled to all 80 bytes and the result to 16, then each area image is stored
    // from the start of its buffer.
    auto fill = [](const std::vector<Words> &areas, uint8_t *key, uint8_t *mask, uint8_t *as) {
        std::memset(key, kByteCanary, kAclKeyBuf);
        std::memset(mask, kByteCanary, kAclKeyBuf);
        std::memset(as, kByteCanary, kAclAsBuf);
        be_store(areas.at(0), key);
        be_store(areas.at(1), mask);
        be_store(areas.at(2), as);
    };
    // The rule data has no per-table function pointer: pack and unpack call the ipsec_enc routines
    // directly.
    PackFn pack = [fill](const void *rec, std::vector<Words> &areas) {
        uint8_t key[kAclKeyBuf], mask[kAclKeyBuf], as[kAclAsBuf];
        fill(areas, key, mask, as);
        // Value-initialised, so every member but the three buffer pointers set below is zero.
        DPP_ACL_ENTRY_EX_T e{};
        e.key_data = key;
        e.key_mask = mask;
        e.p_as_rslt = as;
        DPP_STATUS rc = dpp_apt_set_ipsec_enc_data(rec, &e);
        // Bytes 40 to 79 of both key and mask must still be canary after set.
        for (size_t i = DPP_APT_IPSEC_ENC_KEY_BYTES; i < kAclKeyBuf; i++) {
            EXPECT_EQ(key[i], kByteCanary) << "key byte " << i;
            EXPECT_EQ(mask[i], kByteCanary) << "mask byte " << i;
        }
        for (size_t i = DPP_APT_IPSEC_ENC_AS_BYTES; i < kAclAsBuf; i++) {
            EXPECT_EQ(as[i], kByteCanary) << "result byte " << i;
        }
        // Only the entry's bytes return to the images, 40, 40 and 8, matching the area sizes 320,
        // 320 and 64.
        areas.at(0) = be_image(key, DPP_APT_IPSEC_ENC_KEY_BYTES);
        areas.at(1) = be_image(mask, DPP_APT_IPSEC_ENC_KEY_BYTES);
        areas.at(2) = be_image(as, DPP_APT_IPSEC_ENC_AS_BYTES);
        return rc;
    };
    UnpackFn unpack = [fill](void *rec, const std::vector<Words> &areas) {
        uint8_t key[kAclKeyBuf], mask[kAclKeyBuf], as[kAclAsBuf];
        fill(areas, key, mask, as);
        DPP_ACL_ENTRY_EX_T e{};
        e.key_data = key;
        e.key_mask = mask;
        e.p_as_rslt = as;
        return dpp_apt_get_ipsec_enc_data(rec, &e);
    };
    return TLayout{"ipsec_enc", sizeof(R), {320, 320, 64}, std::move(f), pack, unpack, false};
}

// An array member of R, element i at the bits the caller computes.
template <typename R, typename Elem, size_t N>
void array_fields(std::vector<TField> &f, const char *name, Elem (R::*member)[N], int area,
                  const std::function<std::pair<unsigned, unsigned>(unsigned)> &pos)
{
    // Each element i becomes a field named "name[i]", with the bits pos(i) gives. Its member width
    // is 8 * sizeof(Elem), so a uint8_t element is never offered a value wider than 8 bits.
    for (unsigned i = 0; i < N; i++) {
        auto [hi, lo] = pos(i);
        f.push_back(TField{std::string(name) + "[" + std::to_string(i) + "]", area, hi, lo, 8 * sizeof(Elem),
                           [member, i](void *r, uint64_t v) { (static_cast<R *>(r)->*member)[i] = static_cast<Elem>(v); },
                           [member, i](const void *r) { return static_cast<uint64_t>((static_cast<const R *>(r)->*member)[i]); }});
    }
}

// The layouts are built in a fixed order: the 13 direct tables, then the three hash tables, then
// the ACL rule.
std::vector<TLayout> build()
{
    std::vector<TLayout> all;

    {
        using R = crvx_sriov_vport_t;
        // Fields run from word 3, the image's low bits, up to word 0. For example, w128(3, 0) is
        // bit 0 and hit_flag at w128(0, 31) is bit 127.
        all.push_back(direct("vport", sizeof(R), 128,
                             {
                                 TF(R, rsv6, 0, w128(3, 15), w128(3, 0)),
                                 TF(R, vhca, 0, w128(3, 25), w128(3, 16)),
                                 TF(R, rsv5, 0, w128(3, 31), w128(3, 26)),
                                 TF(R, rss_hash_factor, 0, w128(2, 7), w128(2, 0)),
                                 TF(R, hash_alg, 0, w128(2, 11), w128(2, 8)),
                                 TF(R, uplink_phy_port_id, 0, w128(2, 15), w128(2, 12)),
                                 TF(R, lag_id, 0, w128(2, 18), w128(2, 16)),
                                 TF(R, rsv4, 0, w128(2, 19), w128(2, 19)),
                                 TF(R, pf_vqm_vfid, 0, w128(2, 30), w128(2, 20)),
                                 TF(R, rsv3, 0, w128(2, 31), w128(2, 31)),
                                 TF(R, mtu, 0, w128(1, 15), w128(1, 0)),
                                 TF(R, port_base_qid, 0, w128(1, 27), w128(1, 16)),
                                 TF(R, hash_search_index, 0, w128(1, 30), w128(1, 28)),
                                 TF(R, rsv2, 0, w128(1, 31), w128(1, 31)),
                                 TF(R, np_egress_meter_enable, 0, w128(0, 0), w128(0, 0)),
                                 TF(R, np_ingress_meter_enable, 0, w128(0, 1), w128(0, 1)),
                                 TF(R, np_egress_meter_mode, 0, w128(0, 2), w128(0, 2)),
                                 TF(R, np_ingress_meter_mode, 0, w128(0, 3), w128(0, 3)),
                                 TF(R, np_egress_tm_enable, 0, w128(0, 4), w128(0, 4)),
                                 TF(R, np_ingress_tm_enable, 0, w128(0, 5), w128(0, 5)),
                                 TF(R, rsv1, 0, w128(0, 6), w128(0, 6)),
                                 TF(R, spoof_check_enable, 0, w128(0, 7), w128(0, 7)),
                                 TF(R, inline_sec_offload, 0, w128(0, 8), w128(0, 8)),
                                 TF(R, fd_enable, 0, w128(0, 9), w128(0, 9)),
                                 TF(R, lag_enable, 0, w128(0, 10), w128(0, 10)),
                                 TF(R, vepa_enable, 0, w128(0, 11), w128(0, 11)),
                                 TF(R, is_vf, 0, w128(0, 12), w128(0, 12)),
                                 TF(R, virtio_version, 0, w128(0, 14), w128(0, 13)),
                                 TF(R, virtio_enable, 0, w128(0, 15), w128(0, 15)),
                                 TF(R, accelerator_offload_flag, 0, w128(0, 16), w128(0, 16)),
                                 TF(R, lro_offload, 0, w128(0, 17), w128(0, 17)),
                                 TF(R, ip_recombine_offload, 0, w128(0, 18), w128(0, 18)),
                                 TF(R, tcp_udp_checksum_offload, 0, w128(0, 19), w128(0, 19)),
                                 TF(R, ip_checksum_offload, 0, w128(0, 20), w128(0, 20)),
                                 TF(R, outer_ip_checksum_offload, 0, w128(0, 21), w128(0, 21)),
                                 TF(R, is_up, 0, w128(0, 22), w128(0, 22)),
                                 TF(R, business_enable, 0, w128(0, 23), w128(0, 23)),
                                 TF(R, hw_bond_enable, 0, w128(0, 24), w128(0, 24)),
                                 TF(R, rdma_offload_enable, 0, w128(0, 25), w128(0, 25)),
                                 TF(R, promisc_enable, 0, w128(0, 26), w128(0, 26)),
                                 TF(R, sriov_vlan_offload_enable, 0, w128(0, 27), w128(0, 27)),
                                 TF(R, sriov_business_vlan_offload_enable, 0, w128(0, 28), w128(0, 28)),
                                 TF(R, rss_enable, 0, w128(0, 29), w128(0, 29)),
                                 TF(R, mtu_offload_enable, 0, w128(0, 30), w128(0, 30)),
                                 TF(R, hit_flag, 0, w128(0, 31), w128(0, 31)),
                             },
                             dpp_apt_set_vport_data, dpp_apt_get_vport_data));
    }
    {
        using R = crvx_uplink_phy_port_t;
        all.push_back(direct("uplink_phy_port", sizeof(R), 128,
                             {
                                 TF(R, rsv6, 0, w128(3, 15), w128(3, 0)),
                                 TF(R, pf_vqm_vfid, 0, w128(3, 26), w128(3, 16)),
                                 TF(R, rsv5, 0, w128(3, 31), w128(3, 27)),
                                 TF(R, lacp_pf_memport_qid, 0, w128(2, 11), w128(2, 0)),
                                 TF(R, rsv4, 0, w128(2, 15), w128(2, 12)),
                                 TF(R, lacp_pf_vqm_vfid, 0, w128(2, 26), w128(2, 16)),
                                 TF(R, rsv3, 0, w128(2, 28), w128(2, 27)),
                                 TF(R, is_up, 0, w128(2, 29), w128(2, 29)),
                                 TF(R, bond_link_up, 0, w128(2, 30), w128(2, 30)),
                                 TF(R, hw_bond_enable, 0, w128(2, 31), w128(2, 31)),
                                 TF(R, mtu, 0, w128(1, 15), w128(1, 0)),
                                 TF(R, mtu_offload_enable, 0, w128(1, 16), w128(1, 16)),
                                 TF(R, rsv2, 0, w128(1, 19), w128(1, 17)),
                                 TF(R, tm_base_queue, 0, w128(1, 31), w128(1, 20)),
                                 TF(R, ptp_port_vfid, 0, w128(0, 10), w128(0, 0)),
                                 TF(R, rsv1, 0, w128(0, 25), w128(0, 11)),
                                 TF(R, magic_packet_enable, 0, w128(0, 26), w128(0, 26)),
                                 TF(R, tm_shape_enable, 0, w128(0, 27), w128(0, 27)),
                                 TF(R, ptp_tc_enable, 0, w128(0, 29), w128(0, 28)),
                                 TF(R, trust_mode, 0, w128(0, 30), w128(0, 30)),
                                 TF(R, hit_flag, 0, w128(0, 31), w128(0, 31)),
                             },
                             dpp_apt_set_uplink_phy_port_data, dpp_apt_get_uplink_phy_port_data));
    }
    {
        using R = crvx_rss_to_vqid_t;
        // queue id 0 is w0.30..16 (15 bits); ids 1..7 the next half-words down
        std::vector<TField> f = {TF(R, hit_flag, 0, w128(0, 31), w128(0, 31)),
                                 TF(R, vqm_qid[0], 0, w128(0, 30), w128(0, 16))};
        // Each row is {word, top bit} for queue id i. Row 0 is a placeholder, because id 0 is the
        // 15-bit field above. For example, id 1 is w0.15..0, id 2 is w1.31..16, and id 7 is
        // w3.15..0.
        const unsigned half[8][2] = {{0, 0}, {0, 15}, {1, 31}, {1, 15}, {2, 31}, {2, 15}, {3, 31}, {3, 15}};
        for (unsigned i = 1; i < 8; i++) {
            unsigned w = half[i][0], top = half[i][1];
            // Each id takes 16 bits, top down to top - 15. Its member is 32 bits wide, so
            // WiderValuesLoseTheirUpperBits tries values past bit 15 on each one.
            f.push_back(TField{"vqm_qid[" + std::to_string(i) + "]", 0, w128(w, top), w128(w, top - 15), 32,
                               [i](void *r, uint64_t v) { static_cast<R *>(r)->vqm_qid[i] = static_cast<uint32_t>(v); },
                               [i](const void *r) { return uint64_t{static_cast<const R *>(r)->vqm_qid[i]}; }});
        }
        all.push_back(direct("rss_to_vqid", sizeof(R), 128, f, dpp_apt_set_rss_to_vqid_data,
                             dpp_apt_get_rss_to_vqid_data));
    }
    {
        using R = crvx_vlan_filter_t;
        std::vector<TField> f = {TF_BITS(R, hit_flag, 0, w128(0, 31), w128(0, 31)),
                                 TF_BITS(R, rsv, 0, w128(0, 30), w128(0, 24))};
        // byte 0..2 in w0.23..0, 3..6 in w1, 7..10 in w2, 11..14 in w3, the lower index higher
        array_fields<R, uint8_t, 15>(f, "vport_bitmap", &R::vport_bitmap, 0, [](unsigned k) {
            // The word is (k + 1) / 4 and the byte slot within it is (k + 1) % 4. For example, k =
            // 0 gives w0.23..16, k = 2 gives w0.7..0, k = 3 gives w1.31..24, and k = 14 gives
            // w3.7..0.
            unsigned w = (k + 1) / 4;
            unsigned top = 31 - 8 * ((k + 1) % 4);
            return std::pair<unsigned, unsigned>{w128(w, top), w128(w, top - 7)};
        });
        all.push_back(direct("vlan_filter", sizeof(R), 128, f, dpp_apt_set_vlan_filter_data,
                             dpp_apt_get_vlan_filter_data));
    }
    {
        using R = crvx_lag_t;
        // Word 0 is above word 1, so rsv2 from w64(0, 7) = 39 down to w64(1, 16) = 16 is one
        // 24-bit run.
        all.push_back(direct("lag", sizeof(R), 64,
                             {
                                 TF(R, member_bitmap, 0, w64(1, 15), w64(1, 0)),
                                 // w1.31..16 and w0.7..0: one 24-bit field across the words
                                 TF(R, rsv2, 0, w64(0, 7), w64(1, 16)),
                                 TF(R, hash_factor, 0, w64(0, 15), w64(0, 8)),
                                 TF(R, bond_mode, 0, w64(0, 23), w64(0, 16)),
                                 TF(R, member_num, 0, w64(0, 26), w64(0, 24)),
                                 TF(R, rsv1, 0, w64(0, 30), w64(0, 27)),
                                 TF(R, hit_flag, 0, w64(0, 31), w64(0, 31)),
                             },
                             dpp_apt_set_lag_data, dpp_apt_get_lag_data));
    }
    {
        using R = crvx_bc_t;
        // bc_bitmap runs from w128(2, 31) = 63 down to w128(3, 0) = 0, the low 64 bits, as one
        // field.
        all.push_back(direct("bc", sizeof(R), 128,
                             {
                                 TF(R, bc_bitmap, 0, w128(2, 31), w128(3, 0)),
                                 TF(R, rsv2, 0, w128(1, 31), w128(1, 0)),
                                 TF(R, rsv1, 0, w128(0, 30), w128(0, 0)),
                                 TF(R, hit_flag, 0, w128(0, 31), w128(0, 31)),
                             },
                             dpp_apt_set_bc_data, dpp_apt_get_bc_data));
    }
    {
        using R = crvx_dscp_to_up_t;
        // The layouts of dscp_to_up and up_to_tc are the same: a 3-bit value in w0.2..0, with
        // words 1 and the rest of word 0 reserved.
        all.push_back(direct("dscp_to_up", sizeof(R), 64,
                             {
                                 TF(R, rsv2, 0, w64(1, 31), w64(1, 0)),
                                 TF(R, up, 0, w64(0, 2), w64(0, 0)),
                                 TF(R, rsv1, 0, w64(0, 30), w64(0, 3)),
                                 TF(R, hit_flag, 0, w64(0, 31), w64(0, 31)),
                             },
                             dpp_apt_set_dscp_to_up_data, dpp_apt_get_dscp_to_up_data));
    }
    {
        using R = crvx_up_to_tc_t;
        all.push_back(direct("up_to_tc", sizeof(R), 64,
                             {
                                 TF(R, rsv2, 0, w64(1, 31), w64(1, 0)),
                                 TF(R, tc, 0, w64(0, 2), w64(0, 0)),
                                 TF(R, rsv1, 0, w64(0, 30), w64(0, 3)),
                                 TF(R, hit_flag, 0, w64(0, 31), w64(0, 31)),
                             },
                             dpp_apt_set_up_to_tc_data, dpp_apt_get_up_to_tc_data));
    }
    {
        using R = crvx_promisc_t;
        // Like bc, the bitmap takes the low 64 image bits. pf_enable takes w0.30, leaving rsv1 at
        // 30 bits.
        all.push_back(direct("promisc", sizeof(R), 128,
                             {
                                 TF(R, bitmap, 0, w128(2, 31), w128(3, 0)),
                                 TF(R, rsv2, 0, w128(1, 31), w128(1, 0)),
                                 TF(R, rsv1, 0, w128(0, 29), w128(0, 0)),
                                 TF(R, pf_enable, 0, w128(0, 30), w128(0, 30)),
                                 TF(R, hit_flag, 0, w128(0, 31), w128(0, 31)),
                             },
                             dpp_apt_set_promisc_data, dpp_apt_get_promisc_data));
    }
    {
        using R = crvx_network_attr_t;
        // Only w0.31..27, image bits 63..59, are named. The rest of the entry has no field, which
        // the coverage test expects as 0xF8000000 in the image's first word.
        all.push_back(direct("network_attr", sizeof(R), 64,
                             {
                                 TF(R, upf, 0, w64(0, 27), w64(0, 27)),
                                 TF(R, sdn_dyn_sriov_cni, 0, w64(0, 28), w64(0, 28)),
                                 TF(R, three_plane_aggr, 0, w64(0, 29), w64(0, 29)),
                                 TF(R, single_pipe, 0, w64(0, 30), w64(0, 30)),
                                 TF(R, hit_flag, 0, w64(0, 31), w64(0, 31)),
                             },
                             dpp_apt_set_network_attr_data, dpp_apt_get_network_attr_data));
    }
    {
        using R = crvx_vport_traffic_attr_t;
        // the union's second word from w0.15 up to w0.29, its fourth at w0.30
        all.push_back(direct("vport_traffic_attr", sizeof(R), 64,
                             {
                                 TF(R, hit_flag, 0, w64(0, 31), w64(0, 31)),
                                 TF(R, ovs_attr.is_passthrough, 0, w64(0, 30), w64(0, 30)),
                                 TF(R, ovs_attr.uplink_vqm_vfid, 0, w64(0, 29), w64(0, 15)),
                             },
                             dpp_apt_set_vport_traffic_attr_data, dpp_apt_get_vport_traffic_attr_data));
    }
    {
        using R = crvx_vqm_vfid_vlan_t;
        // vqm_vfid_vlan names every bit of its 64: word 1 holds two 16-bit values, and word 0
        // holds a 16-bit TPID, reserved bits and four flags.
        all.push_back(direct("vqm_vfid_vlan", sizeof(R), 64,
                             {
                                 TF(R, sriov_vlan_tci, 0, w64(1, 15), w64(1, 0)),
                                 TF(R, sriov_vlan_tpid, 0, w64(1, 31), w64(1, 16)),
                                 TF(R, sriov_business_vlan_tpid, 0, w64(0, 15), w64(0, 0)),
                                 TF(R, rsv, 0, w64(0, 27), w64(0, 16)),
                                 TF(R, sriov_business_vlan_strip_offload, 0, w64(0, 28), w64(0, 28)),
                                 TF(R, sriov_business_qinq_vlan_strip_offload, 0, w64(0, 29), w64(0, 29)),
                                 TF(R, sriov_business_vlan_filter, 0, w64(0, 30), w64(0, 30)),
                                 TF(R, hit_flag, 0, w64(0, 31), w64(0, 31)),
                             },
                             dpp_apt_set_vqm_vfid_vlan_data, dpp_apt_get_vqm_vfid_vlan_data));
    }
    {
        using R = crvx_vhca_t;
        // The top bit here is named valid, not hit_flag.
        all.push_back(direct("vhca", sizeof(R), 64,
                             {
                                 TF(R, rsv2, 0, w64(1, 31), w64(1, 0)),
                                 TF(R, vqm_vfid, 0, w64(0, 10), w64(0, 0)),
                                 TF(R, rsv1, 0, w64(0, 30), w64(0, 11)),
                                 TF(R, valid, 0, w64(0, 31), w64(0, 31)),
                             },
                             dpp_apt_set_vhca_data, dpp_apt_get_vhca_data));
    }

    // ---- hash tables ----
    {
        using R = crvx_l2_fwd_t;
        // The key is bytes 1 to 8 after the header. For example, kb(1, 7) = 63 and kb(2, 0) = 48,
        // so key.rsv is the 16 bits of bytes 1 and 2. The MAC bytes 3 to 8 below fill bits 47..0.
        std::vector<TField> f = {
            TF(R, key.rsv, 0, kb(1, 7), kb(2, 0)),
            TF(R, entry.hit_flag, 1, 31, 31),
            TF(R, entry.rsv, 1, 30, 11),
            TF(R, entry.vqm_vfid, 1, 10, 0),
        };
        // The member pointer is into the key struct, not R. The setter and getter therefore cast
        // the record itself to crvx_l2_fwd_key, which reaches the key only if key is R's first
        // member.
        array_fields<crvx_l2_fwd_key, uint8_t, 6>(f, "key.dmac_addr", &crvx_l2_fwd_key::dmac_addr, 0, [](unsigned i) {
            return std::pair<unsigned, unsigned>{kb(3 + i, 7), kb(3 + i, 0)};
        });
        all.push_back(hash("l2entry", sizeof(R), 32, f, dpp_apt_set_l2entry_data, dpp_apt_get_l2entry_data));
    }
    {
        using R = crvx_mc_t;
        // group_id takes the low two bits of key byte 2, and rsv the 14 bits above it. Result bits
        // 127..96 are word 0, so hit_flag is bit 127 of the 128-bit result.
        std::vector<TField> f = {
            TF(R, key.rsv, 0, kb(1, 7), kb(2, 2)),
            TF(R, key.group_id, 0, kb(2, 1), kb(2, 0)),
            // result word 0: hit_flag 31, mc_pf_enable 30, rsv1 29..0; word 1 rsv2; words 2..3 the bitmap
            TF(R, entry.hit_flag, 1, 127, 127),
            TF(R, entry.mc_pf_enable, 1, 126, 126),
            TF(R, entry.rsv1, 1, 125, 96),
            TF(R, entry.rsv2, 1, 95, 64),
            TF(R, entry.mc_bitmap, 1, 63, 0),
        };
        array_fields<crvx_mc_key, uint8_t, 6>(f, "key.mc_mac", &crvx_mc_key::mc_mac, 0, [](unsigned i) {
            return std::pair<unsigned, unsigned>{kb(3 + i, 7), kb(3 + i, 0)};
        });
        all.push_back(hash("mc", sizeof(R), 128, f, dpp_apt_set_mc_data, dpp_apt_get_mc_data));
    }
    {
        using R = crvx_rdma_trans_t;
        // The key bytes 1 and 2 have no field. They are instead listed as zero bits after the
        // layout is built.
        std::vector<TField> f = {
            TF(R, entry.hit_flag, 1, 31, 31),
            TF(R, entry.rsv, 1, 30, 10),
            TF(R, entry.rdma_vhca_id, 1, 9, 0),
        };
        array_fields<crvx_rdma_trans_key, uint8_t, 6>(f, "key.mac_addr", &crvx_rdma_trans_key::mac_addr, 0,
                                                      [](unsigned i) {
                                                          return std::pair<unsigned, unsigned>{kb(3 + i, 7), kb(3 + i, 0)};
                                                      });
        TLayout l = hash("rdma_trans", sizeof(R), 32, f, dpp_apt_set_rdma_trans_data, dpp_apt_get_rdma_trans_data);
        // One range per entry, as {area, hi, lo}: key bits 63..48. The coverage test counts them
        // as covered, and PackingTouchesOnlyTheFieldsBits expects pack to write them as 0.
        l.zero_bits = {{0, kb(1, 7), kb(2, 0)}};
        all.push_back(std::move(l));
    }

    // The ACL rule is the only layout with three areas, and it is always last.
    all.push_back(acl());
    return all;
}

} // namespace

// Built once, on the first call, as a function-local static whose initialisation C++ makes
// thread-safe. Later calls return the same vector, and references into it stay valid to program
// end.
const std::vector<TLayout> &all_layouts()
{
    static const std::vector<TLayout> all = build();
    return all;
}

// This is a linear search comparing each layout's C-string name with the std::string.
const TLayout &layout_named(const std::string &name)
{
    for (const TLayout &l : all_layouts()) {
        if (name == l.name) {
            return l;
        }
    }
    // A missing name is a non-fatal gtest failure. The first layout is returned so the caller
    // still gets a valid reference, and the test goes on to report further mismatches against it.
    ADD_FAILURE() << "no layout " << name;
    return all_layouts().front();
}

} // namespace layouts_test
