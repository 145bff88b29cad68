// The emulated adapter's own view of hash placement: where the NP searches
// a key, what it finds there, and whether every entry in the ZCAM (and in
// DDR buckets) sits where that search would find it.
//
// Written from the row, key-header and CRC formats alone; it reads only the
// adapter's memories and its search configuration registers (through the
// Bed's backend API) and never the driver's mirror.  Tests hand it the
// tables they expect (key type, table id, key size, result width) and, for
// DDR, the bucket areas, which exist only as driver software records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "np_emu.h"

namespace np_emu {

// ---- search configuration (SE4K registers 661, 662, 663 and 658) ------------------
struct HashSearchConfig {
    struct Zblock {
        bool enabled = false;      // st_en
        uint32_t fun = 0;          // hash_channel_sel: the hash function
        uint32_t service = 0;      // service_sel (0: hash)
    };
    struct Owner {
        bool mono = false;         // reserved by a bulk
        uint32_t bulk = 0;
    };
    std::array<Zblock, kZcamZblocks> zblock{};
    std::array<Owner, kZcamZblocks * kZcamCells> zcell{};   // global index 4z + cell
    std::array<Owner, kZcamZblocks * kZcamRegs> zreg{};     // 4z + reg
    std::array<uint8_t, 4> mono_flags{};                     // per function, bit b: bulk b reserved space
};

// What the registers of the adapter hold now.
HashSearchConfig hash_search_config_read(const Bed &bed, uint16_t slot);
// Program the registers (as the firmware does at power-up).
void hash_search_config_write(Bed &bed, uint16_t slot, const HashSearchConfig &cfg);
// The register images that hold a configuration: one per zblock of 661,
// 662 and 663, and 658.
struct HashSearchRegImage {
    uint32_t reg_no;
    uint32_t addr;
    std::vector<uint32_t> words;   // word 0 most significant
};
std::vector<HashSearchRegImage> hash_search_config_images(const HashSearchConfig &cfg);
// The values the adapter powers up with, for the driver's fixed table plan: zblocks 0..9 serve
// hash function 0; bulk 0 owns zcells and zregs 0..10, bulk 3 11..32, bulk 5
// 33..35, bulk 6 36..37, bulk 7 38..39; hash0 mono flags 0xE9.
HashSearchConfig hash_search_config_plan();
void hash_search_config_preset(Bed &bed, uint16_t slot);

// ---- formats ----------------------------------------------------------------------------
struct HashTableDesc {
    uint32_t key_type = 1;     // 1: 128-bit entry, 2: 256-bit, 3: 512-bit
    uint32_t table_id = 0;     // 0..31; bulk = table_id / 4
    uint32_t key_size = 8;     // key bytes behind the header
    uint32_t rsp_mode = 0;     // result of a lookup: 4 << rsp_mode bytes
};

// A DDR bucket area of a bulk: bucket b of a key is CRC-32 mod item_num,
// stored at byte base * 65536 + b * (width_bits / 8).
struct HashDdrArea {
    uint32_t bulk = 0;
    uint32_t base = 0;         // 20-bit DDR base
    uint32_t crc_sel = 0;      // 0..3
    uint32_t width_bits = 512; // 256 or 512
    uint32_t item_num = 0;     // buckets
};

uint8_t hash_key_header(const HashTableDesc &t);
uint16_t hash_zblock_poly(uint32_t zblock);
uint32_t hash_ddr_poly(uint32_t crc_sel);
// Non-reflected, initial value 0, no final XOR.
uint16_t hash_crc16(const uint8_t *p, size_t n, uint16_t poly);
uint32_t hash_crc32(const uint8_t *p, size_t n, uint32_t poly);
// The hash input of a key record: key bytes, then the header's table id.
std::vector<uint8_t> hash_crc_input(const std::vector<uint8_t> &record);
// Candidate row of a key in global zcell c.
uint32_t hash_candidate_row(const std::vector<uint8_t> &record, uint32_t zcell);

struct HashLocation {
    enum class Kind { none, zcell, zreg, ddr } kind = Kind::none;
    uint32_t zblock = 0;
    uint32_t cell = 0;         // zcell within the zblock, or zreg id
    uint32_t row = 0;          // zcell row; DDR bucket
    uint32_t unit = 0;         // first 128-bit unit of the entry
    std::string str() const;
};

struct HashHit {
    bool hit = false;
    HashLocation where;
    std::vector<uint8_t> result;   // 4 << rsp_mode bytes behind the key
};

// An entry the test expects in the hardware: key bytes without the header.
struct HashExpected {
    HashTableDesc table;
    std::vector<uint8_t> key;
    std::vector<uint8_t> result;   // compared over the result bytes the entry holds
};

// One hash function of one adapter, with its search configuration read once.
class HashVerifier {
public:
    HashVerifier(const Bed &bed, uint16_t slot, uint32_t fun, std::vector<HashDdrArea> ddr = {});
    void reload();   // read the search configuration again

    // The NP's search: the candidate rows of the function's zcells in
    // ascending order (under the reservation rule), then its zregs, then the
    // key's DDR bucket when its bulk has an area.
    HashHit lookup(const HashTableDesc &t, const std::vector<uint8_t> &key) const;

    // Every valid slot of every row of the function checked against the
    // placement rules; with `expected`, also against that list.  One line
    // per difference; empty when clean.
    std::vector<std::string> audit(const std::vector<HashTableDesc> &tables,
                                   const std::vector<HashExpected> *expected = nullptr) const;

    const HashSearchConfig &config() const { return cfg_; }

private:
    struct Found;
    bool usable(uint8_t mono_flags, const HashSearchConfig::Owner &o, uint32_t bulk) const;
    std::vector<uint32_t> zblocks() const;
    const HashDdrArea *area_of(uint32_t bulk) const;

    const Bed &bed_;
    uint16_t slot_;
    uint32_t fun_;
    std::vector<HashDdrArea> ddr_;
    HashSearchConfig cfg_;
};

HashHit hash_lookup(const Bed &bed, uint16_t slot, uint32_t fun, const HashTableDesc &t,
                    const std::vector<uint8_t> &key, const std::vector<HashDdrArea> &ddr = {});
std::vector<std::string> hash_audit(const Bed &bed, uint16_t slot, uint32_t fun, const std::vector<HashTableDesc> &tables,
                                    const std::vector<HashExpected> *expected = nullptr,
                                    const std::vector<HashDdrArea> &ddr = {});

} // namespace np_emu
