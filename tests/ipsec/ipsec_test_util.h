// Shared pieces of the IPsec and RDMA translation tests: the module loaded
// on the emulated adapter with its PFs registered (and the search
// configuration the firmware powers up with), and the tables as the
// adapter's own verifiers see them, described here from the table plan
// (not taken from the module):
//
//   RDMA translation   hash table id 28, 128-bit entries, 8 key bytes
//                      (00 00 and the MAC), a 32-bit result: hit_flag bit
//                      31, rdma_vhca_id bits 9..0
//   IPsec rules        eTCAM block 6, key mode 1 (40-byte key: rsv1, rsv2,
//                      sip[16], dip[16]), 256 rules; 64-bit AS results
//                      from eRAM row 0x38B00 (bytes 0..3 hit_flag bit 31,
//                      bytes 4..7 sa_id)
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dpp_cmd_shell.h"
#include "dpp_dtb.h"
#include "dpp_np_api.h"
#include "np_emu_hash.h"
#include "np_module_bed.h"

namespace ipsec_test {

using namespace np_test;

const np_emu::HashTableDesc kRdmaTable{1, 28, 8, 0};

// The key the NP searches for a MAC: two zero bytes, then the MAC.
inline std::vector<uint8_t> rdma_key(const std::vector<uint8_t> &mac)
{
    std::vector<uint8_t> k = {0, 0};
    k.insert(k.end(), mac.begin(), mac.end());
    return k;
}

// The 32-bit result of an entry: rdma_vhca_id in bits 9..0, hit flag 0.
inline std::vector<uint8_t> rdma_result(uint32_t vhca_id)
{
    return {0, 0, static_cast<uint8_t>((vhca_id >> 8) & 0x03), static_cast<uint8_t>(vhca_id)};
}

// The module loaded, `pfs` PFs registered on each of `slots` slots, the
// hash search configuration of the plan in every adapter; DTB completions
// immediate.
class IpsecBed : public ModuleBed {
protected:
    explicit IpsecBed(uint16_t slots = 1, uint16_t pfs = 2) : ModuleBed(pfs, slots) {}

    void SetUp() override
    {
        Fixture::SetUp();
        for (uint16_t s = 0; s < options().slots; s++) {
            np_emu::hash_search_config_preset(bed(), s);
        }
    }

    np_emu::HashHit rdma_lookup(const std::vector<uint8_t> &mac, uint16_t slot = 0) const
    {
        return np_emu::HashVerifier(bed(), slot, 0).lookup(kRdmaTable, rdma_key(mac));
    }
    std::vector<std::string> rdma_audit(const std::vector<np_emu::HashExpected> *expected = nullptr,
                                        uint16_t slot = 0) const
    {
        return np_emu::HashVerifier(bed(), slot, 0).audit({kRdmaTable}, expected);
    }
};

} // namespace ipsec_test
