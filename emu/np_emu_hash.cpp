// Hash placement verifier: the NP's hash search over the emulated ZCAM and
// DDR, and the audit of every stored entry.  See np_emu_hash.h.
#include "np_emu_hash.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace np_emu {

namespace {

// Register numbers paired with their base addresses. Each per-zblock register is read and written
// at the address that zblock_reg_addr derives from its base. The mono-flag register sits at a
// single address.
constexpr uint32_t kRegZblockService = 661;
constexpr uint32_t kRegZcellMono = 662;
constexpr uint32_t kRegZregMono = 663;
constexpr uint32_t kRegMonoFlag = 658;
constexpr uint32_t kAddrZblockService = 0x10000;
constexpr uint32_t kAddrZcellMono = 0x10014;
constexpr uint32_t kAddrZregMono = 0x10015;
constexpr uint32_t kAddrMonoFlag = 0x2801C8;
// Register stride: eight zblocks share one group. For example, zblock 10 lands at base + 1 *
// 0x4000 + 2 * 0x800, which is base + 0x5000.
constexpr uint32_t kZgroupStep = 0x4000;
constexpr uint32_t kZblockStep = 0x800;
// Images built by hash_search_config_images are 16 words (512 bits) per zblock register. The
// mono-flag image is a single word.
constexpr uint32_t kZblockImageWords = 16;   // 512-bit registers
// A row or zreg is 64 bytes, which is kUnits units of kUnit bytes. lookup ignores any row that the
// bed returns in another size.
constexpr uint32_t kRowBytes = 64;
constexpr uint32_t kUnit = 16;
constexpr uint32_t kUnits = 4;

// The CRC polynomial is chosen by zblock modulo 8 for the ZCAM, and by the low two bits of crc_sel
// for DDR.
constexpr uint16_t kZblockPoly[8] = {0x1021, 0x8005, 0x3D65, 0xAB47, 0x3453, 0x0357, 0x0589, 0xA02B};
constexpr uint32_t kDdrPoly[4] = {0x04C11DB7, 0xF4ACFB13, 0x20044009, 0x00210801};

uint32_t zblock_reg_addr(uint32_t base, uint32_t z)
{
    // For example, z = 10 gives group 1, slot 2.
    return base + (z / 8) * kZgroupStep + (z % 8) * kZblockStep;
}

// Field of a register image: bit p counts from bit 0 of the last word.
uint32_t image_bits(const std::vector<uint32_t> &img, uint32_t lsb, uint32_t len)
{
    // Bits are gathered LSB first into the result. Bit 33 of a two-word image is bit 1 of img[0].
    uint32_t v = 0;
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = lsb + i;
        // Bits beyond the image stop the loop and read as zero. A short or empty register read
        // therefore yields zero for those fields.
        if (bit / 32 >= img.size()) {
            break;
        }
        v |= ((img[img.size() - 1 - bit / 32] >> (bit % 32)) & 1u) << i;
    }
    return v;
}

void image_set(std::vector<uint32_t> &img, uint32_t lsb, uint32_t len, uint32_t value)
{
    // The inverse of image_bits, using the same numbering. The caller must size img so that lsb +
    // len bits fit. Only the low len bits of value are written; the other bits of each word are
    // kept.
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = lsb + i;
        uint32_t &w = img[img.size() - 1 - bit / 32];
        w = (w & ~(1u << (bit % 32))) | (((value >> i) & 1u) << (bit % 32));
    }
}

uint32_t entry_bytes(uint32_t key_type)
{
    // Entry width by key type: 1 gives 16 bytes, 2 gives 32, 3 gives 64. Type 0 gives 0, which
    // callers treat as "no entry".
    return key_type >= 1 && key_type <= 3 ? 16u << (key_type - 1) : 0;
}

std::string hex_bytes(const std::vector<uint8_t> &b)
{
    // Two lowercase hex digits per byte with no separator. Empty input gives an empty string.
    std::string s;
    char t[4];
    for (uint8_t x : b) {
        std::snprintf(t, sizeof(t), "%02x", x);
        s += t;
    }
    return s;
}

std::string hex32(uint32_t v)
{
    char t[16];
    std::snprintf(t, sizeof(t), "0x%x", v);
    return t;
}

std::vector<uint8_t> make_record(const HashTableDesc &t, const std::vector<uint8_t> &key)
{
    // Header byte followed by the key: the exact byte sequence that row_search compares against
    // and that audit uses as its map key.
    std::vector<uint8_t> r;
    r.reserve(key.size() + 1);
    r.push_back(hash_key_header(t));
    r.insert(r.end(), key.begin(), key.end());
    return r;
}

const HashTableDesc *table_of(const std::vector<HashTableDesc> &tables, uint32_t table_id)
{
    // Returns the first table with a matching id, or null if none matches.
    for (const HashTableDesc &t : tables) {
        if (t.table_id == table_id) {
            return &t;
        }
    }
    return nullptr;
}

// The NP's row parse: an entry of the searched type is compared over its
// header and key; others are stepped over by their width, empty units by 16.
bool row_search(const uint8_t *row, uint32_t len, const std::vector<uint8_t> &record, uint32_t rsp_bytes,
                uint32_t *p_unit, std::vector<uint8_t> *p_result)
{
    // The key type is taken from bits 6-5 of the record's header byte.
    uint32_t type = (record[0] >> 5) & 3u;
    uint32_t off = 0;
    while (off < len) {
        uint8_t b = row[off];
        uint32_t w = entry_bytes((b >> 5) & 3u);
        // A unit without the valid bit (0x80), or with key type 0, is skipped as a single 16-byte
        // unit.
        if ((b & 0x80) == 0 || w == 0) {
            off += kUnit;
            continue;
        }
        // The comparison covers the header byte too, so the table id must also match. A candidate
        // whose record would run past len is stepped over.
        if (((b >> 5) & 3u) == type && off + record.size() <= len &&
            std::equal(record.begin(), record.end(), row + off)) {
            uint32_t from = off + static_cast<uint32_t>(record.size());
            // The result is the rsp_bytes that follow the record, clipped to the row. For example,
            // a 9-byte record at offset 32 with rsp_bytes 16 returns bytes 41..56 and unit 2.
            uint32_t to = std::min(len, from + rsp_bytes);
            p_result->assign(row + from, row + to);
            *p_unit = off / kUnit;
            return true;
        }
        // A non-matching valid entry is skipped by its own width, not by one unit.
        off += w;
    }
    return false;
}

} // namespace

// ---- configuration ----------------------------------------------------------------------

HashSearchConfig hash_search_config_read(const Bed &bed, uint16_t slot)
{
    // For each zblock the code reads three registers. In the service register, bit 0 is enable,
    // bits 2-1 are fun and bit 3 is service. The cell and reg registers hold four byte-wide fields
    // (j = 0..3), each with mono in bit 3 and bulk in bits 2-0.
    HashSearchConfig c;
    for (uint32_t z = 0; z < kZcamZblocks; z++) {
        std::vector<uint32_t> svc = bed.agent_reg(slot, kRegZblockService, zblock_reg_addr(kAddrZblockService, z));
        std::vector<uint32_t> zc = bed.agent_reg(slot, kRegZcellMono, zblock_reg_addr(kAddrZcellMono, z));
        std::vector<uint32_t> zr = bed.agent_reg(slot, kRegZregMono, zblock_reg_addr(kAddrZregMono, z));
        c.zblock[z].enabled = image_bits(svc, 0, 1) != 0;
        c.zblock[z].fun = image_bits(svc, 1, 2);
        c.zblock[z].service = image_bits(svc, 3, 1);
        for (uint32_t j = 0; j < 4; j++) {
            c.zcell[4 * z + j] = {image_bits(zc, 8 * j + 3, 1) != 0, image_bits(zc, 8 * j, 3)};
            c.zreg[4 * z + j] = {image_bits(zr, 8 * j + 3, 1) != 0, image_bits(zr, 8 * j, 3)};
        }
    }
    // One mono-flag byte per fun, taken from the four bytes of the register. lookup and audit
    // index it by fun & 3.
    std::vector<uint32_t> mono = bed.agent_reg(slot, kRegMonoFlag, kAddrMonoFlag);
    for (uint32_t f = 0; f < 4; f++) {
        c.mono_flags[f] = static_cast<uint8_t>(image_bits(mono, 8 * f, 8));
    }
    return c;
}

std::vector<HashSearchRegImage> hash_search_config_images(const HashSearchConfig &c)
{
    // Builds images in the same layout that hash_search_config_read decodes. The order is three
    // images per zblock in ascending zblock order, with the mono-flag image last.
    std::vector<HashSearchRegImage> out;
    for (uint32_t z = 0; z < kZcamZblocks; z++) {
        std::vector<uint32_t> svc(kZblockImageWords, 0), zc(kZblockImageWords, 0), zr(kZblockImageWords, 0);
        image_set(svc, 0, 1, c.zblock[z].enabled ? 1 : 0);
        image_set(svc, 1, 2, c.zblock[z].fun);
        image_set(svc, 3, 1, c.zblock[z].service);
        for (uint32_t j = 0; j < 4; j++) {
            image_set(zc, 8 * j + 3, 1, c.zcell[4 * z + j].mono ? 1 : 0);
            image_set(zc, 8 * j, 3, c.zcell[4 * z + j].bulk);
            image_set(zr, 8 * j + 3, 1, c.zreg[4 * z + j].mono ? 1 : 0);
            image_set(zr, 8 * j, 3, c.zreg[4 * z + j].bulk);
        }
        out.push_back({kRegZblockService, zblock_reg_addr(kAddrZblockService, z), svc});
        out.push_back({kRegZcellMono, zblock_reg_addr(kAddrZcellMono, z), zc});
        out.push_back({kRegZregMono, zblock_reg_addr(kAddrZregMono, z), zr});
    }
    std::vector<uint32_t> mono(1, 0);
    for (uint32_t f = 0; f < 4; f++) {
        image_set(mono, 8 * f, 8, c.mono_flags[f]);
    }
    out.push_back({kRegMonoFlag, kAddrMonoFlag, mono});
    return out;
}

void hash_search_config_write(Bed &bed, uint16_t slot, const HashSearchConfig &c)
{
    // Writes each image in the order hash_search_config_images produced them.
    for (const HashSearchRegImage &r : hash_search_config_images(c)) {
        bed.set_agent_reg(slot, r.reg_no, r.addr, r.words);
    }
}

HashSearchConfig hash_search_config_plan()
{
    HashSearchConfig c;
    // Only zblocks 0-9 are set here: enabled, fun 0, service 0. The others keep HashSearchConfig's
    // defaults.
    for (uint32_t z = 0; z < 10; z++) {
        c.zblock[z] = {true, 0, 0};
    }
    struct Span {
        uint32_t bulk, first, last;
    };
    // The spans cover zcells and zregs 0..39, which are all four cells of zblocks 0-9. Each span
    // gets a mono owner with its bulk. For example, zcell 20 (zblock 5, cell 0) gets bulk 3.
    constexpr Span spans[] = {{0, 0, 10}, {3, 11, 32}, {5, 33, 35}, {6, 36, 37}, {7, 38, 39}};
    for (const Span &s : spans) {
        for (uint32_t i = s.first; i <= s.last; i++) {
            c.zcell[i] = {true, s.bulk};
            c.zreg[i] = {true, s.bulk};
        }
    }
    c.mono_flags[0] = 0xE9;
    return c;
}

void hash_search_config_preset(Bed &bed, uint16_t slot)
{
    hash_search_config_write(bed, slot, hash_search_config_plan());
}

// ---- formats -------------------------------------------------------------------------------

uint8_t hash_key_header(const HashTableDesc &t)
{
    // Bit 7 is valid, bits 6-5 are the key type and bits 4-0 are the table id. audit recovers the
    // bulk from bits 4-2, which equals table_id / 4, as lookup computes it.
    return static_cast<uint8_t>(0x80u | ((t.key_type & 3u) << 5) | (t.table_id & 0x1Fu));
}

uint16_t hash_zblock_poly(uint32_t zblock)
{
    return kZblockPoly[zblock % 8];
}

uint32_t hash_ddr_poly(uint32_t crc_sel)
{
    return kDdrPoly[crc_sel & 3u];
}

uint16_t hash_crc16(const uint8_t *p, size_t n, uint16_t poly)
{
    // MSB-first CRC with a zero initial value and no reflection or final XOR. Each input bit is
    // compared with the register's top bit before the shift result is XORed with poly. Empty input
    // returns 0.
    uint16_t crc = 0;
    for (size_t i = 0; i < n; i++) {
        for (int bit = 7; bit >= 0; bit--) {
            bool in = ((p[i] >> bit) & 1u) != 0;
            bool top = (crc & 0x8000u) != 0;
            crc = static_cast<uint16_t>(crc << 1);
            if (in != top) {
                crc ^= poly;
            }
        }
    }
    return crc;
}

uint32_t hash_crc32(const uint8_t *p, size_t n, uint32_t poly)
{
    // The same bitwise scheme as hash_crc16, at 32-bit width.
    uint32_t crc = 0;
    for (size_t i = 0; i < n; i++) {
        for (int bit = 7; bit >= 0; bit--) {
            bool in = ((p[i] >> bit) & 1u) != 0;
            bool top = (crc & 0x80000000u) != 0;
            crc <<= 1;
            if (in != top) {
                crc ^= poly;
            }
        }
    }
    return crc;
}

std::vector<uint8_t> hash_crc_input(const std::vector<uint8_t> &record)
{
    // The CRC input is the key bytes followed by the table id, which is the header's low five
    // bits. The valid and key-type bits are left out. The record must not be empty.
    std::vector<uint8_t> in(record.begin() + 1, record.end());
    in.push_back(static_cast<uint8_t>(record[0] & 0x1Fu));
    return in;
}

uint32_t hash_candidate_row(const std::vector<uint8_t> &record, uint32_t zcell)
{
    // A 9-bit window of the zblock's CRC16, starting at bit cell = zcell % 4. For example, zcell 6
    // uses zblock 1's polynomial and takes (crc >> 2) & 0x1FF. lookup computes the same row.
    std::vector<uint8_t> in = hash_crc_input(record);
    uint16_t crc = hash_crc16(in.data(), in.size(), hash_zblock_poly(zcell / 4));
    return (static_cast<uint32_t>(crc) >> (zcell % 4)) & 0x1FFu;
}

std::string HashLocation::str() const
{
    // The text is cut at 95 characters by snprintf. Kinds other than the three listed print
    // "nowhere".
    char t[96];
    switch (kind) {
    case Kind::zcell:
        std::snprintf(t, sizeof(t), "zcell %u (zblock %u cell %u) row 0x%x unit %u", zblock * 4 + cell, zblock, cell,
                      row, unit);
        break;
    case Kind::zreg:
        std::snprintf(t, sizeof(t), "zreg %u of zblock %u unit %u", cell, zblock, unit);
        break;
    case Kind::ddr:
        std::snprintf(t, sizeof(t), "DDR bucket 0x%x unit %u", row, unit);
        break;
    default:
        std::snprintf(t, sizeof(t), "nowhere");
        break;
    }
    return t;
}

// ---- verifier ------------------------------------------------------------------------------------

struct HashVerifier::Found {
    HashLocation where;
    std::vector<uint8_t> record;   // header + key
    std::vector<uint8_t> result;   // the result bytes the entry holds
    const HashTableDesc *table;
};

// The search configuration is read once here. Later register changes are only seen after reload().
HashVerifier::HashVerifier(const Bed &bed, uint16_t slot, uint32_t fun, std::vector<HashDdrArea> ddr)
    : bed_(bed), slot_(slot), fun_(fun), ddr_(std::move(ddr)), cfg_(hash_search_config_read(bed, slot))
{
}

void HashVerifier::reload()
{
    cfg_ = hash_search_config_read(bed_, slot_);
}

bool HashVerifier::usable(uint8_t mono_flags, const HashSearchConfig::Owner &o, uint32_t bulk) const
{
    // If the bulk's bit is set in this fun's mono byte, the owner must be mono and of that same
    // bulk. Otherwise any non-mono owner serves. For example, with flags 0x08, bulk 3 needs {mono,
    // 3} and bulk 2 needs a non-mono owner.
    if (((mono_flags >> bulk) & 1u) != 0) {
        return o.mono && o.bulk == bulk;
    }
    return !o.mono;
}

std::vector<uint32_t> HashVerifier::zblocks() const
{
    // The zblocks that are enabled, belong to this fun and have service 0, in ascending order.
    // Both lookup and audit search only these.
    std::vector<uint32_t> out;
    for (uint32_t z = 0; z < kZcamZblocks; z++) {
        if (cfg_.zblock[z].enabled && cfg_.zblock[z].fun == fun_ && cfg_.zblock[z].service == 0) {
            out.push_back(z);
        }
    }
    return out;
}

const HashDdrArea *HashVerifier::area_of(uint32_t bulk) const
{
    // The first DDR area for the bulk, or null if none matches.
    for (const HashDdrArea &a : ddr_) {
        if (a.bulk == bulk) {
            return &a;
        }
    }
    return nullptr;
}

HashHit HashVerifier::lookup(const HashTableDesc &t, const std::vector<uint8_t> &key) const
{
    // The search order is every usable zcell of every zblock, then every usable zreg, then the
    // bulk's DDR area. The first hit wins. rsp_bytes is 4, 8, 16 or 32.
    HashHit h;
    std::vector<uint8_t> record = make_record(t, key);
    std::vector<uint8_t> in = hash_crc_input(record);
    uint32_t bulk = t.table_id / 4;
    uint8_t mono = cfg_.mono_flags[fun_ & 3u];
    uint32_t rsp_bytes = 4u << (t.rsp_mode & 3u);
    std::vector<uint32_t> zbs = zblocks();
    for (uint32_t z : zbs) {
        uint16_t crc = hash_crc16(in.data(), in.size(), hash_zblock_poly(z));
        for (uint32_t j = 0; j < kZcamCells; j++) {
            if (!usable(mono, cfg_.zcell[4 * z + j], bulk)) {
                continue;
            }
            uint32_t row = (static_cast<uint32_t>(crc) >> j) & 0x1FFu;
            std::vector<uint8_t> bytes = bed_.zcam_row(slot_, z, j, row);
            uint32_t unit = 0;
            // The hit location records the row and unit, so str() can print both.
            if (bytes.size() == kRowBytes && row_search(bytes.data(), kRowBytes, record, rsp_bytes, &unit, &h.result)) {
                h.hit = true;
                h.where = {HashLocation::Kind::zcell, z, j, row, unit};
                return h;
            }
        }
    }
    for (uint32_t z : zbs) {
        for (uint32_t i = 0; i < kZcamRegs; i++) {
            if (!usable(mono, cfg_.zreg[4 * z + i], bulk)) {
                continue;
            }
            // zregs have no hashed row; every usable zreg is searched whole.
            std::vector<uint8_t> bytes = bed_.zreg(slot_, z, i);
            uint32_t unit = 0;
            if (bytes.size() == kRowBytes && row_search(bytes.data(), kRowBytes, record, rsp_bytes, &unit, &h.result)) {
                h.hit = true;
                h.where = {HashLocation::Kind::zreg, z, i, 0, unit};
                return h;
            }
        }
    }
    if (const HashDdrArea *a = area_of(bulk); a != nullptr && a->item_num != 0) {
        // The bucket index is CRC32 modulo item_num, and base is in 64 KiB units. For example,
        // base 2, bucket 3 and a 256-bit width give byte 131168, which is DDR row 2049 at offset
        // 32.
        uint32_t bucket = hash_crc32(in.data(), in.size(), hash_ddr_poly(a->crc_sel)) % a->item_num;
        uint32_t bucket_bytes = a->width_bits / 8;
        uint64_t byte = static_cast<uint64_t>(a->base) * 65536 + static_cast<uint64_t>(bucket) * bucket_bytes;
        std::vector<uint8_t> bytes = bed_.ddr_row(slot_, byte / kRowBytes);
        uint32_t at = static_cast<uint32_t>(byte % kRowBytes);
        uint32_t unit = 0;
        if (bytes.size() == kRowBytes &&
            row_search(bytes.data() + at, bucket_bytes, record, rsp_bytes, &unit, &h.result)) {
            h.hit = true;
            h.where = {HashLocation::Kind::ddr, 0, 0, bucket, unit};
            return h;
        }
    }
    // A miss returns hit false with an empty result.
    h.result.clear();
    return h;
}

std::vector<std::string> HashVerifier::audit(const std::vector<HashTableDesc> &tables,
                                             const std::vector<HashExpected> *expected) const
{
    // Each finding is one line of text; an empty vector means nothing was found wrong. The steps
    // are: parse every row, check each entry's placement, check for duplicates, then optionally
    // compare against the expected entries.
    std::vector<std::string> out;
    std::vector<Found> found;
    uint8_t mono = cfg_.mono_flags[fun_ & 3u];

    // Entries of one row (or bucket) of `units` units; layout faults go to out.
    auto parse = [&](const uint8_t *row, uint32_t units, const HashLocation &base) {
        // Walks the units of one row. A unit that has its valid bit starts an entry spanning
        // entry_bytes / 16 units; every other unit is checked and skipped alone.
        uint32_t u = 0;
        while (u < units) {
            HashLocation loc = base;
            loc.unit = u;
            const uint8_t *p = row + u * kUnit;
            // A unit that no entry covers must be all zero.
            if ((p[0] & 0x80) == 0) {
                if (std::any_of(p, p + kUnit, [](uint8_t b) { return b != 0; })) {
                    out.push_back(loc.str() + ": non-zero bytes in a unit no entry covers");
                }
                u++;
                continue;
            }
            uint32_t type = (p[0] >> 5) & 3u;
            uint32_t n = entry_bytes(type) / kUnit;
            if (n == 0) {
                out.push_back(loc.str() + ": valid header " + hex32(p[0]) + " with key type 0");
                u++;
                continue;
            }
            // Misalignment is reported but the entry is still parsed. For example, a 64-byte entry
            // starting at unit 1 is flagged here.
            if (u % n != 0) {
                out.push_back(loc.str() + ": " + std::to_string(n * 128) + "-bit entry at a misaligned unit");
            }
            // An entry that overruns the row ends the parse of that row.
            if (u + n > units) {
                out.push_back(loc.str() + ": entry runs past the end of its row");
                break;
            }
            const HashTableDesc *t = table_of(tables, p[0] & 0x1Fu);
            if (t == nullptr) {
                out.push_back(loc.str() + ": entry of unknown table id " + std::to_string(p[0] & 0x1Fu));
            } else if (t->key_type != type) {
                out.push_back(loc.str() + ": table " + std::to_string(t->table_id) + " has key type " +
                              std::to_string(t->key_type) + " but its entry says " + std::to_string(type));
            } else {
                uint32_t w = n * kUnit;
                // kb is the header plus the key. The result is whatever follows, at most 32 bytes,
                // and any bytes after that must be zero. For example, a 64-byte entry with a
                // 16-byte key has kb 17 and rb 32, so bytes 49..63 must be zero.
                uint32_t kb = t->key_size + 1;
                if (kb > w) {
                    out.push_back(loc.str() + ": key does not fit the entry");
                } else {
                    uint32_t rb = std::min(w - kb, 32u);
                    Found f{loc, std::vector<uint8_t>(p, p + kb), std::vector<uint8_t>(p + kb, p + kb + rb), t};
                    if (std::any_of(p + kb + rb, p + w, [](uint8_t b) { return b != 0; })) {
                        out.push_back(loc.str() + ": non-zero bytes behind the result");
                    }
                    found.push_back(std::move(f));
                }
            }
            // The parse advances past the whole entry even after a reported fault, so its units
            // are not parsed again.
            u += n;
        }
    };

    std::vector<uint32_t> zbs = zblocks();
    for (uint32_t z : zbs) {
        for (uint32_t j = 0; j < kZcamCells; j++) {
            for (uint32_t r = 0; r < kZcamRows; r++) {
                std::vector<uint8_t> bytes = bed_.zcam_row(slot_, z, j, r);
                // All-zero ZCAM rows are skipped without parsing. zregs are always parsed.
                if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; })) {
                    continue;
                }
                parse(bytes.data(), kUnits, {HashLocation::Kind::zcell, z, j, r, 0});
            }
        }
        for (uint32_t i = 0; i < kZcamRegs; i++) {
            std::vector<uint8_t> bytes = bed_.zreg(slot_, z, i);
            parse(bytes.data(), kUnits, {HashLocation::Kind::zreg, z, i, 0, 0});
        }
    }
    for (const HashDdrArea &a : ddr_) {
        uint32_t bucket_bytes = a.width_bits / 8;
        // Only 32- or 64-byte buckets are accepted, which gives 2 or 4 units. Buckets are
        // addressed as in lookup.
        if (bucket_bytes != 32 && bucket_bytes != 64) {
            out.push_back("DDR area of bulk " + std::to_string(a.bulk) + ": width must be 256 or 512 bits");
            continue;
        }
        for (uint32_t b = 0; b < a.item_num; b++) {
            uint64_t byte = static_cast<uint64_t>(a.base) * 65536 + static_cast<uint64_t>(b) * bucket_bytes;
            std::vector<uint8_t> bytes = bed_.ddr_row(slot_, byte / kRowBytes);
            const uint8_t *p = bytes.data() + byte % kRowBytes;
            if (std::all_of(p, p + bucket_bytes, [](uint8_t x) { return x == 0; })) {
                continue;
            }
            parse(p, bucket_bytes / kUnit, {HashLocation::Kind::ddr, 0, 0, b, 0});
        }
    }

    // placement of every entry found
    // keyed by the record's bytes as a string (vector keys trip GCC 12 at -O3)
    auto as_key = [](const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); };
    // Maps each record's bytes to every location where it was found; used for the duplicate and
    // expected checks.
    std::map<std::string, std::vector<HashLocation>> seen;
    for (const Found &f : found) {
        // Bits 4-2 of the header's table id, which is table_id / 4, the same bulk that lookup
        // uses.
        uint32_t bulk = (f.record[0] >> 2) & 7u;
        const HashLocation &l = f.where;
        std::string who = l.str() + " key " + hex_bytes(f.record);
        // A zcell entry must sit in the row that lookup would hash to, in a cell its bulk may use.
        // A zreg entry only needs usability. A DDR entry must be in the bucket that its bulk's
        // area would hash to.
        if (l.kind == HashLocation::Kind::zcell) {
            uint32_t c = 4 * l.zblock + l.cell;
            uint32_t want = hash_candidate_row(f.record, c);
            if (want != l.row) {
                out.push_back(who + ": the search looks in row " + hex32(want));
            }
            if (!usable(mono, cfg_.zcell[c], bulk)) {
                out.push_back(who + ": zcell not available to bulk " + std::to_string(bulk));
            }
        } else if (l.kind == HashLocation::Kind::zreg) {
            if (!usable(mono, cfg_.zreg[4 * l.zblock + l.cell], bulk)) {
                out.push_back(who + ": zreg not available to bulk " + std::to_string(bulk));
            }
        } else if (l.kind == HashLocation::Kind::ddr) {
            const HashDdrArea *a = area_of(bulk);
            if (a == nullptr || a->item_num == 0) {
                out.push_back(who + ": bulk " + std::to_string(bulk) + " has no DDR area");
            } else {
                std::vector<uint8_t> in = hash_crc_input(f.record);
                uint32_t want = hash_crc32(in.data(), in.size(), hash_ddr_poly(a->crc_sel)) % a->item_num;
                if (want != l.row) {
                    out.push_back(who + ": the search looks in bucket " + hex32(want));
                }
            }
        }
        seen[as_key(f.record)].push_back(l);
    }
    for (const auto &kv : seen) {
        // The same record found at more than one location, whatever the kinds, is reported once
        // with every location listed.
        if (kv.second.size() > 1) {
            std::string s = "key " + hex_bytes(std::vector<uint8_t>(kv.first.begin(), kv.first.end())) + " stored " +
                            std::to_string(kv.second.size()) + " times:";
            for (const HashLocation &l : kv.second) {
                s += " [" + l.str() + "]";
            }
            out.push_back(s);
        }
    }

    if (expected != nullptr) {
        std::map<std::string, const HashExpected *> want;
        for (const HashExpected &e : *expected) {
            // A later expected entry with the same record replaces an earlier one.
            want[as_key(make_record(e.table, e.key))] = &e;
        }
        for (const Found &f : found) {
            auto it = want.find(as_key(f.record));
            if (it == want.end()) {
                out.push_back(f.where.str() + " key " + hex_bytes(f.record) + ": not expected");
                continue;
            }
            std::vector<uint8_t> exp = it->second->result;
            // The expected result is zero-padded or truncated to the stored length. For example, 4
            // expected bytes against a 23-byte stored result are compared with 19 trailing zero
            // bytes.
            exp.resize(f.result.size(), 0);
            if (exp != f.result) {
                out.push_back(f.where.str() + " key " + hex_bytes(f.record) + ": result " + hex_bytes(f.result) +
                              ", expected " + hex_bytes(exp));
            }
        }
        // Reports expected records that were never found in any row, zreg or bucket.
        for (const auto &kv : want) {
            if (seen.find(kv.first) == seen.end()) {
                out.push_back("key " + hex_bytes(std::vector<uint8_t>(kv.first.begin(), kv.first.end())) +
                              ": expected, not in any row");
            }
        }
    }
    return out;
}

HashHit hash_lookup(const Bed &bed, uint16_t slot, uint32_t fun, const HashTableDesc &t,
                    const std::vector<uint8_t> &key, const std::vector<HashDdrArea> &ddr)
{
    // A one-shot verifier, so the register configuration is read again on each call.
    return HashVerifier(bed, slot, fun, ddr).lookup(t, key);
}

std::vector<std::string> hash_audit(const Bed &bed, uint16_t slot, uint32_t fun, const std::vector<HashTableDesc> &tables,
                                    const std::vector<HashExpected> *expected, const std::vector<HashDdrArea> &ddr)
{
    // Like hash_lookup, this reads the configuration once for a single audit.
    return HashVerifier(bed, slot, fun, ddr).audit(tables, expected);
}

} // namespace np_emu
