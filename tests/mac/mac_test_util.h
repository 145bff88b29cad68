// Shared pieces of the MAC table tests: the module loaded on the emulated
// adapter with its PFs registered, vport entries created with a hash search
// index, and the adapter's own view of the hash tables: its lookup and
// audit over the ZCAM (emu/np_emu_hash.h), with the key and result bytes of
// the unicast and multicast entries written down here from the entry
// layouts (not taken from the module).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dpp_cmd_shell.h"
#include "dpp_dtb.h"
#include "dpp_hash_dtb.h"
#include "dpp_np_api.h"
#include "dpp_tbl_mac.h"
#include "dpp_tbl_vport.h"
#include "np_emu_hash.h"
#include "np_module_bed.h"
#include "vexa_comm_print.h"

namespace mac_test {

using namespace np_test;
using Mac = std::array<uint8_t, 6>;

constexpr uint32_t kUcSdt = 64;    // + hash search index
constexpr uint32_t kMcSdt = 76;
constexpr uint32_t kHashFun = 0;

inline Mac mac_of(uint32_t n, uint8_t first = 0x02)
{
    return Mac{first, static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
               static_cast<uint8_t>(n), 0x5A};
}

inline std::string mac_text(const Mac &m)
{
    return strf("%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
}

// Function index of a vport, from the vport id's fields.
inline uint32_t vqm_vfid_of(uint16_t vport)
{
    uint32_t epid = (vport >> 12) & 7, func = (vport >> 8) & 7, vf = vport & 0xFF;
    return (vport & 0x800) != 0 ? (epid * 256 + vf) : (0x480 + epid * 8 + func);
}

// ---- the tables as the adapter's verifier sees them ---------------------------------------------------
// unicast: 128-bit entries, table id = index, 32-bit result
inline np_emu::HashTableDesc uc_desc(uint32_t index)
{
    return {1, index, 8, 0};
}
// multicast: 256-bit entries, table id 12 + index, 128-bit result
inline np_emu::HashTableDesc mc_desc(uint32_t index)
{
    return {2, 12 + index, 8, 2};
}
// every hash table of the plan (the RDMA table: 128-bit, id 28)
inline std::vector<np_emu::HashTableDesc> all_descs()
{
    std::vector<np_emu::HashTableDesc> d;
    for (uint32_t i = 0; i < 4; i++) {
        d.push_back(uc_desc(i));
        d.push_back(mc_desc(i));
    }
    d.push_back({1, 28, 8, 0});
    return d;
}

// unicast key: rsv (16 bits, 0), then the MAC
inline std::vector<uint8_t> uc_key(const Mac &m)
{
    return {0, 0, m[0], m[1], m[2], m[3], m[4], m[5]};
}
// unicast result word: hit_flag bit 31 (0 as written), vqm_vfid bits 10..0
inline std::vector<uint8_t> uc_result(uint32_t vqm_vfid)
{
    return {0, 0, static_cast<uint8_t>((vqm_vfid >> 8) & 7), static_cast<uint8_t>(vqm_vfid)};
}
// multicast key: rsv (14 bits, 0) above group (2 bits), then the MAC
inline std::vector<uint8_t> mc_key(const Mac &m, uint32_t group)
{
    return {0, static_cast<uint8_t>(group & 3), m[0], m[1], m[2], m[3], m[4], m[5]};
}
// multicast result: word 0 hit_flag 31 (0), pf_enable 30; word 1 rsv2; words 2..3 the bitmap
inline std::vector<uint8_t> mc_result(uint64_t bitmap, uint32_t pf_enable)
{
    std::vector<uint8_t> r(16, 0);
    r[0] = static_cast<uint8_t>(pf_enable != 0 ? 0x40 : 0);
    for (int i = 0; i < 8; i++) {
        r[8 + i] = static_cast<uint8_t>(bitmap >> (56 - 8 * i));
    }
    return r;
}

// The member word and bit of VF number n.
inline uint32_t vf_group(uint32_t n)
{
    return n / 64;
}
inline uint64_t vf_bit(uint32_t n)
{
    return uint64_t{1} << (63 - n % 64);
}

inline std::string join(const std::vector<std::string> &v)
{
    std::string s;
    for (const auto &x : v) {
        s += x + "\n";
    }
    return s;
}

// The module loaded, `pfs` PFs of slot 0 registered (vports 0x0000, 0x0100,
// ...); DTB completions immediate.
class MacBed : public ModuleBed {
protected:
    explicit MacBed(uint16_t pfs = 2) : ModuleBed(pfs) {}

    // The vport's attribute entry with its hash search index.
    void make_vport(uint16_t vport, uint32_t index, uint16_t slot = 0)
    {
        DPP_PF_INFO_T pf{slot, vport};
        ASSERT_EQ(dpp_vport_create(&pf), DPP_OK) << std::hex << vport;
        ASSERT_EQ(dpp_vport_attr_set(&pf, 12, index), DPP_OK) << std::hex << vport;
    }

    np_emu::HashHit uc_lookup(const Mac &m, uint32_t index, uint16_t slot = 0) const
    {
        return np_emu::hash_lookup(bed(), slot, kHashFun, uc_desc(index), uc_key(m));
    }
    np_emu::HashHit mc_lookup(const Mac &m, uint32_t group, uint32_t index, uint16_t slot = 0) const
    {
        return np_emu::hash_lookup(bed(), slot, kHashFun, mc_desc(index), mc_key(m, group));
    }
    std::vector<std::string> audit(uint16_t slot = 0) const
    {
        return np_emu::hash_audit(bed(), slot, kHashFun, all_descs());
    }

    // The unicast entry of m in table `index` names function vqm_vfid.
    void expect_uc(const Mac &m, uint32_t index, uint32_t vqm_vfid, uint16_t slot = 0) const
    {
        np_emu::HashHit hit = uc_lookup(m, index, slot);
        EXPECT_TRUE(hit.hit) << mac_text(m) << " not where the NP searches";
        EXPECT_EQ(hit.result, uc_result(vqm_vfid)) << mac_text(m);
    }
    void expect_no_uc(const Mac &m, uint32_t index, uint16_t slot = 0) const
    {
        EXPECT_FALSE(uc_lookup(m, index, slot).hit) << mac_text(m) << " still in the NP at " << uc_lookup(m, index, slot).where.str();
    }
    // The four multicast entries of m: bitmaps and PF flag.
    void expect_mc(const Mac &m, uint32_t index, const std::array<uint64_t, 4> &words, uint32_t pf) const
    {
        for (uint32_t g = 0; g < 4; g++) {
            np_emu::HashHit hit = mc_lookup(m, g, index);
            EXPECT_TRUE(hit.hit) << mac_text(m) << " group " << g;
            EXPECT_EQ(hit.result, mc_result(words[g], pf)) << mac_text(m) << " group " << g;
        }
    }
    void expect_no_mc(const Mac &m, uint32_t index) const
    {
        for (uint32_t g = 0; g < 4; g++) {
            EXPECT_FALSE(mc_lookup(m, g, index).hit) << mac_text(m) << " group " << g;
        }
    }

    // entries straight into a hash table through the hash engine (a table
    // filled in batches, as set-up for the dumps)
    void hash_fill(uint32_t sdt, const std::vector<std::vector<uint8_t>> &keys,
                   const std::vector<std::vector<uint8_t>> &rsts, size_t pf = 0)
    {
        DPP_DEV_T d = dev(pf);
        for (size_t at = 0; at < keys.size(); at += DPP_DTB_HASH_CHUNK_ENTRY_NUM) {
            size_t n = std::min<size_t>(DPP_DTB_HASH_CHUNK_ENTRY_NUM, keys.size() - at);
            std::vector<std::vector<uint8_t>> k(keys.begin() + at, keys.begin() + at + n);
            std::vector<std::vector<uint8_t>> r(rsts.begin() + at, rsts.begin() + at + n);
            std::vector<DPP_DTB_HASH_ENTRY_INFO_T> arr(n);
            for (size_t i = 0; i < n; i++) {
                r[i].resize(32, 0);
                arr[i] = {k[i].data(), r[i].data()};
            }
            uint32_t element = 0;
            ASSERT_EQ(dpp_dtb_hash_dma_insert(&d, queue(pf), sdt, static_cast<uint32_t>(n), arr.data(), &element),
                      DPP_OK);
        }
    }
};

} // namespace mac_test
