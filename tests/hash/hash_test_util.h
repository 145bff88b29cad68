// Shared pieces of the hash tests: a device with DTB queues on the emulated
// adapter, a search-engine configuration with hash functions, bulks and
// tables built through the module's own calls, and the same plan written
// into the adapter's search registers so that its verifier searches the
// ZCAM the way the NP would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dpp_agent_channel.h"
#include "dpp_dev.h"
#include "dpp_dtb.h"
#include "dpp_dtb_cfg.h"
#include "dpp_dtb_table.h"
#include "dpp_hash.h"
#include "dpp_hash_crc.h"
#include "dpp_hash_dtb.h"
#include "dpp_init.h"
#include "dpp_kernel_init.h"
#include "dpp_sdt.h"
#include "dpp_se_cfg.h"
#include "np_emu.h"
#include "np_emu_hash.h"
#include "np_test_bed.h"
#include "np_test_support.h"
#include "vexa_comm_print.h"

namespace hash_test {

using Bytes = std::vector<uint8_t>;

// Counts log records whose text contains the needle anywhere, one per record even if the needle
// occurs twice in it, so tests count messages and a short needle also matches longer messages that
// contain it.
inline size_t log_count(const std::string &needle)
{
    size_t n = 0;
    for (const auto &r : np_log_records()) {
        if (std::string(r.text).find(needle) != std::string::npos) {
            n++;
        }
    }
    return n;
}

// A table as the tests plan it: SDT number and hash descriptor fields.
struct Table {
    // SDT number under which build() writes the hash table entry; table() looks tables up by it.
    uint32_t sdt;
    uint32_t fun;
    uint32_t key_type;
    uint32_t table_id;
    // Key length in bytes, without the header byte that record() and mirror_find() put in front.
    uint32_t key_size;
    uint32_t rsp_mode;

    np_emu::HashTableDesc desc() const { return {key_type, table_id, key_size, rsp_mode}; }
    uint8_t header() const { return dpp_hash_key_header(key_type, table_id); }
    // Entry width in bytes from the key type: type 1 gives 16, type 2 gives 32, type 3 gives 64.
    uint32_t width() const { return 16u << (key_type - 1); }
    // Result bytes an entry of this shape can hold: width less the header byte and the key, capped
    // at 32. Type 1 with an 8-byte key leaves 16 - 1 - 8 = 7; type 2 leaves 23.
    uint32_t rst_bytes() const { return std::min(width() - 1 - key_size, 32u); }
    // header, then the key (sized once: GCC 12 at -O3 misreads a range insert)
    Bytes record(const Bytes &key) const
    {
        // Sized to 1 + key length before the copy, so the copy writes into existing bytes.
        Bytes r(1 + key.size());
        r[0] = header();
        std::copy(key.begin(), key.end(), r.begin() + 1);
        return r;
    }
};

// A bulk of a hash function: reserved zcells and zregs, and a DDR area.
struct Bulk {
    uint32_t fun;
    uint32_t bulk;
    uint32_t zcells;
    uint32_t zregs;
    // The default gives only the width and zeros the rest; ddr_areas() still lists a bulk only
    // when the module recorded DDR info for it.
    DPP_HASH_DDR_RESC_CFG_T ddr{DDR_WIDTH_512b, 0, 0, 0, 0};
};

struct Func {
    uint32_t fun;
    std::vector<uint32_t> zblocks;
    // Passed unchanged as the last argument of dpp_hash_init; the DDR fixture sets it to 0 for
    // function 1.
    uint32_t ddr_dis = 1;
};

// Device 0 on the shared test bed with `pf_num` PFs of slot 0 (vports
// 0x0000, 0x0100, ...), each with its own DTB queue and its dump-address
// registry; completions immediate.  On top: the slot's search-engine
// configuration, its hash mutexes, and what build() plans.
class HashBed : public np_test::Fixture {
protected:
    // Immediate DTB timing makes each queued job complete within the call that queued it.
    explicit HashBed(uint16_t pf_num = 1)
        : Fixture({.load = np_test::Load::device,
                   .slots = 1,
                   .pfs = pf_num,
                   .dtb_manager = true,
                   .queue = true,
                   .timing = np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0}})
    {
    }

    struct Pf {
        DPP_PF_INFO_T pf;
        DPP_DEV_T dev;
        uint32_t q;
    };
    // One entry per PF; dev and q below are copies of the first, and the insert, remove and get
    // helpers choose a PF by index.
    std::vector<Pf> pfs;
    DPP_DEV_T dev{};
    uint32_t q = 0;
    // Allocated in SetUp and freed in TearDown; TearDown skips the hash teardown while it is null.
    DPP_SE_CFG *se = nullptr;
    std::vector<Func> funcs;
    std::vector<Bulk> bulks;
    std::vector<Table> tables;

    void SetUp() override
    {
        Fixture::SetUp();
        // A fatal failure in the base fixture leaves no devices, so the setup below stops here.
        if (HasFatalFailure()) {
            return;
        }
        for (size_t i = 0; i < pf_count(); i++) {
            Pf p{pf_info(i), Fixture::dev(i), queue(i)};
            // whole-table dumps register their buffers here
            ASSERT_EQ(dpp_dtb_dump_addr_rb_init(&p.dev, p.q), DPP_OK);
            pfs.push_back(p);
        }
        // Helpers that take no PF index act on PF 0 through these copies.
        dev = pfs[0].dev;
        q = pfs[0].q;
        se = static_cast<DPP_SE_CFG *>(ic_comm_malloc_memory(sizeof(DPP_SE_CFG)));
        ASSERT_NE(se, nullptr);
        ASSERT_EQ(dpp_se_init(&dev, se), DPP_OK);
        ASSERT_EQ(dpp_se_client_init(se, nullptr), DPP_OK);
        ASSERT_EQ(dpp_dev_hash_opr_mutex_create(&dev), DPP_OK);
        fresh();
    }

    void TearDown() override
    {
        // Hash state is uninstalled while the configuration is still set, then the configuration
        // is cleared before its memory is freed.
        if (se != nullptr) {
            EXPECT_EQ(dpp_hash_soft_uninstall(&dev), DPP_OK);
            EXPECT_EQ(dpp_se_cfg_set(&dev, nullptr), DPP_OK);
            vexa_comm_free(se);
            EXPECT_EQ(dpp_dev_hash_opr_mutex_destroy(&dev), DPP_OK);
        }
        // These run even when setup stopped before allocating the configuration.
        EXPECT_EQ(dpp_hash_tbl_clr(0), DPP_OK);
        for (Pf &p : pfs) {
            EXPECT_EQ(dpp_dtb_dump_addr_rb_destroy(&p.dev, p.q), DPP_OK);
        }
        Fixture::TearDown();
    }

    // Build the plan through the module and write it into the search registers.
    void build(const std::vector<Func> &f, const std::vector<Bulk> &b, const std::vector<Table> &t)
    {
        // The plan is kept so that table(), descs(), ddr_areas() and mirror() can match module
        // state back to it; functions are built first, then bulks, then tables, since later
        // entries name earlier ones.
        funcs = f;
        bulks = b;
        tables = t;
        for (const Func &fn : funcs) {
            ASSERT_EQ(dpp_hash_init(se, fn.fun, static_cast<uint32_t>(fn.zblocks.size()), fn.zblocks.data(),
                                    fn.ddr_dis),
                      DPP_OK);
        }
        for (const Bulk &bk : bulks) {
            ASSERT_EQ(dpp_hash_bulk_init(se, bk.fun, bk.bulk, &bk.ddr, bk.zcells, bk.zregs), DPP_OK);
        }
        for (const Table &tb : tables) {
            // Zeroed first so fields not set below go in as 0.
            DPP_SDTTBL_HASH_T h{};
            h.table_type = DPP_SDT_TBLT_HASH;
            h.hash_id = tb.fun;
            h.hash_table_width = tb.key_type;
            h.key_size = tb.key_size;
            h.hash_table_id = tb.table_id;
            h.rsp_mode = tb.rsp_mode;
            ASSERT_EQ(dpp_sdt_tbl_write(&dev, tb.sdt, DPP_SDT_TBLT_HASH, &h, DPP_SDT_OPER_ADD), DPP_OK);
            ASSERT_EQ(dpp_hash_tbl_id_info_init(se, tb.fun, tb.table_id, 0, tb.key_type, tb.key_size), DPP_OK);
        }
        // Runs after all reservations, since it reads what the module recorded.
        program_search_registers();
    }

    // The reservations the module made, as the firmware programs them.
    void program_search_registers()
    {
        np_emu::HashSearchConfig c;
        for (const Func &fn : funcs) {
            DPP_HASH_CFG *h = hash_cfg(fn.fun);
            for (uint32_t z : fn.zblocks) {
                // The whole zblock goes to the function; zcell and zreg slots are numbered 4 per
                // zblock, so zblock 2's third zcell is slot 10, and bit 0 of the flag is read as
                // its reserved bit.
                c.zblock[z] = {true, fn.fun, 0};
                for (uint32_t j = 0; j < 4; j++) {
                    const SE_ZCELL_CFG &zc = se->zblk_info[z].zcell_info[j];
                    c.zcell[4 * z + j] = {(zc.flag & 1) != 0, zc.bulk_id};
                    const SE_ZREG_CFG &zr = se->zblk_info[z].zreg_info[j];
                    c.zreg[4 * z + j] = {(zr.flag & 1) != 0, zr.bulk_id};
                }
            }
            // One bit per bulk with a nonzero bulk_ram_mono; bulks 0 and 3 alone would give 0x09.
            for (uint32_t b = 0; b < 8; b++) {
                if (h->bulk_ram_mono[b] != 0) {
                    c.mono_flags[fn.fun] |= static_cast<uint8_t>(1u << b);
                }
            }
        }
        np_emu::hash_search_config_write(bed(), 0, c);
    }

    DPP_HASH_CFG *hash_cfg(uint32_t fun) const
    {
        return static_cast<DPP_HASH_CFG *>(se->fun_info[fun].fun_ptr);
    }

    const Table &table(uint32_t sdt) const
    {
        for (const Table &t : tables) {
            if (t.sdt == sdt) {
                return t;
            }
        }
        // An unknown SDT is recorded as a failure, but the first planned table is returned so the
        // caller keeps running.
        ADD_FAILURE() << "no table " << sdt;
        return tables.front();
    }

    // The DDR areas the module recorded for a function, as the verifier needs them.
    std::vector<np_emu::HashDdrArea> ddr_areas(uint32_t fun) const
    {
        std::vector<np_emu::HashDdrArea> out;
        DPP_HASH_CFG *h = hash_cfg(fun);
        for (const Bulk &bk : bulks) {
            // Functions without DDR and bulks the module recorded no DDR info for are left out.
            if (bk.fun != fun || h->ddr_valid == 0 || h->p_bulk_ddr_info[bk.bulk] == nullptr) {
                continue;
            }
            const HASH_DDR_CFG *a = h->p_bulk_ddr_info[bk.bulk];
            // The CRC selection comes from the plan; base, width and item count come from what the
            // module recorded.
            out.push_back({bk.bulk, a->ddr_baddr, bk.ddr.ddr_crc_sel,
                           a->width_mode == DDR_WIDTH_512b ? 512u : 256u, a->item_num});
        }
        return out;
    }

    std::vector<np_emu::HashTableDesc> descs(uint32_t fun) const
    {
        std::vector<np_emu::HashTableDesc> out;
        for (const Table &t : tables) {
            if (t.fun == fun) {
                out.push_back(t.desc());
            }
        }
        return out;
    }

    // The mirror of a function, walked through the model's own records.
    std::vector<np_emu::HashExpected> mirror(uint32_t fun) const
    {
        std::vector<np_emu::HashExpected> out;
        DPP_HASH_CFG *h = hash_cfg(fun);
        // Walks the tree's node list in list order; each list node holds a tree node whose key is
        // the stored entry.
        for (D_NODE *p = h->hash_rb.tn_list.p_next; p != nullptr; p = p->next) {
            auto *e = static_cast<DPP_HASH_RBKEY_INFO *>(static_cast<VEXA_RB_TN *>(p->data)->p_key);
            // The table id is the low 5 bits of the header byte: 0xCD & 0x1F = 13.
            uint32_t tid = e->key[0] & 0x1F;
            const Table *t = nullptr;
            for (const Table &x : tables) {
                if (x.fun == fun && x.table_id == tid) {
                    // With no break, the last planned table with that id wins.
                    t = &x;
                }
            }
            if (t == nullptr) {
                ADD_FAILURE() << "mirror entry of unknown table " << tid;
                continue;
            }
            // The key is cut to the table's key size after the header; the result is always taken
            // as 32 bytes.
            out.push_back({t->desc(), Bytes(e->key + 1, e->key + 1 + t->key_size), Bytes(e->rst, e->rst + 32)});
        }
        return out;
    }

    // Reads the list's used count rather than walking it.
    uint32_t mirror_count(uint32_t fun) const { return hash_cfg(fun)->hash_rb.tn_list.used; }

    const DPP_HASH_RBKEY_INFO *mirror_find(const Table &t, const Bytes &key) const
    {
        // The probe carries the same header-plus-key bytes the mirror stores, so the tree's
        // compare can find it; the returned pointer points into the mirror itself.
        DPP_HASH_RBKEY_INFO probe{};
        probe.key[0] = t.header();
        std::memcpy(probe.key + 1, key.data(), t.key_size);
        VEXA_RB_TN *tn = nullptr;
        if (vexa_comm_rb_search(&hash_cfg(t.fun)->hash_rb, &probe, &tn) != DPP_OK) {
            return nullptr;
        }
        return static_cast<const DPP_HASH_RBKEY_INFO *>(tn->p_key);
    }

    // Audit clean, and the NP's search finds exactly what the mirror holds.
    void expect_agreement(uint32_t fun, const std::string &when = "")
    {
        std::vector<np_emu::HashExpected> m = mirror(fun);
        np_emu::HashVerifier v(bed(), 0, fun, ddr_areas(fun));
        // The audit gets both the planned tables and the mirror and returns its findings as text;
        // any finding fails.
        std::vector<std::string> faults = v.audit(descs(fun), &m);
        EXPECT_EQ(faults, std::vector<std::string>{}) << when;
        for (const np_emu::HashExpected &e : m) {
            np_emu::HashHit h = v.lookup(e.table, e.key);
            // ASSERT stops at the first entry the search misses, so later entries go unchecked.
            ASSERT_TRUE(h.hit) << when;
            // the NP hands back 4 << rsp_mode bytes; the entry holds fewer when its key is long
            uint32_t own = std::min<uint32_t>((16u << (e.table.key_type - 1)) - 1 - e.table.key_size, 32);
            size_t n = std::min<size_t>(h.result.size(), own);
            EXPECT_EQ(Bytes(h.result.begin(), h.result.begin() + n), Bytes(e.result.begin(), e.result.begin() + n))
                << when;
        }
    }

public:
    static Bytes key_of(const Table &t, uint32_t n, uint32_t salt = 0)
    {
        Bytes k(t.key_size, 0);
        // Same n and salt always give the same key; different salts keep the keys of tables filled
        // in one test apart. Each byte is bits 16 to 23 of a linear congruential step.
        uint32_t x = n * 2654435761u + salt * 40503u + 0x9E3779B9u;
        for (uint32_t i = 0; i < t.key_size; i++) {
            x = x * 1103515245u + 12345u;
            k[i] = static_cast<uint8_t>(x >> 16);
        }
        return k;
    }

    static Bytes rst_of(const Table &t, uint32_t n, uint8_t salt = 0)
    {
        Bytes r(32, 0);
        // Only rst_bytes() are set and the rest stay 0; n = 0 with salt 0 gives 1, 14, 27 and so
        // on.
        for (uint32_t i = 0; i < t.rst_bytes(); i++) {
            r[i] = static_cast<uint8_t>(n * 7 + i * 13 + salt + 1);
        }
        return r;
    }

protected:
    DPP_STATUS insert(const Table &t, const std::vector<Bytes> &keys, const std::vector<Bytes> &rsts,
                      uint32_t pf = 0)
    {
        std::vector<DPP_DTB_HASH_ENTRY_INFO_T> arr(keys.size());
        for (size_t i = 0; i < keys.size(); i++) {
            // The array holds pointers into keys and rsts, so both vectors must outlive the call
            // and rsts needs at least as many entries as keys.
            arr[i] = {const_cast<uint8_t *>(keys[i].data()), const_cast<uint8_t *>(rsts[i].data())};
        }
        uint32_t element = 0;
        return dpp_dtb_hash_dma_insert(&pfs[pf].dev, pfs[pf].q, t.sdt, static_cast<uint32_t>(arr.size()), arr.data(),
                                       &element);
    }

    DPP_STATUS insert_one(const Table &t, const Bytes &key, const Bytes &rst, uint32_t pf = 0)
    {
        return insert(t, {key}, {rst}, pf);
    }

    DPP_STATUS remove(const Table &t, const std::vector<Bytes> &keys, uint32_t pf = 0)
    {
        // The delete call is handed zeroed 32-byte result buffers next to the keys.
        std::vector<Bytes> rsts(keys.size(), Bytes(32, 0));
        std::vector<DPP_DTB_HASH_ENTRY_INFO_T> arr(keys.size());
        for (size_t i = 0; i < keys.size(); i++) {
            arr[i] = {const_cast<uint8_t *>(keys[i].data()), rsts[i].data()};
        }
        uint32_t element = 0;
        return dpp_dtb_hash_dma_delete(&pfs[pf].dev, pfs[pf].q, t.sdt, static_cast<uint32_t>(arr.size()), arr.data(),
                                       &element);
    }

    DPP_STATUS get(const Table &t, const Bytes &key, Bytes *rst, uint32_t mode, uint32_t pf = 0)
    {
        // Sized to 32 bytes before its data pointer is handed to the module.
        rst->assign(32, 0);
        DPP_DTB_HASH_ENTRY_INFO_T e = {const_cast<uint8_t *>(key.data()), rst->data()};
        return dpp_dtb_hash_data_get(&pfs[pf].dev, pfs[pf].q, t.sdt, &e, mode);
    }

    size_t down_jobs() const
    {
        size_t n = 0;
        for (const auto &j : bed().dtb_jobs(0)) {
            // Jobs not marked up are counted as down, and each counts once whatever its unit
            // count.
            n += j.up ? 0 : 1;
        }
        return n;
    }
    // Jobs on device 0 that are not down.
    size_t up_jobs() const { return bed().dtb_jobs(0).size() - down_jobs(); }
    std::vector<uint32_t> down_units() const
    {
        std::vector<uint32_t> u;
        for (const auto &j : bed().dtb_jobs(0)) {
            if (!j.up) {
                // Unit counts of down jobs, in the order the bed recorded them.
                u.push_back(j.units);
            }
        }
        return u;
    }
};

// The fixed plan of the product: function 0 over zblocks 0..9, bulks 0, 3,
// 5, 6, 7 reserving all 40 zcells and zregs, the nine planned tables.
inline std::vector<Func> plan_funcs()
{
    return {{0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1}};
}
inline std::vector<Bulk> plan_bulks()
{
    // The zcell counts 11 + 22 + 3 + 2 + 2 = 40 cover all 4 zcells of each of the 10 zblocks, and
    // the zregs likewise.
    return {{0, 0, 11, 11}, {0, 3, 22, 22}, {0, 5, 3, 3}, {0, 6, 2, 2}, {0, 7, 2, 2}};
}
inline std::vector<Table> plan_tables()
{
    // SDTs 64 to 67 and 90 are type 1 with ids 0 to 3 and 28; 76 to 79 are type 2 with ids 12 to
    // 15 and rsp_mode 2; every key is 8 bytes.
    return {{64, 0, 1, 0, 8, 0},  {65, 0, 1, 1, 8, 0},  {66, 0, 1, 2, 8, 0},
            {67, 0, 1, 3, 8, 0},  {76, 0, 2, 12, 8, 2}, {77, 0, 2, 13, 8, 2},
            {78, 0, 2, 14, 8, 2}, {79, 0, 2, 15, 8, 2}, {90, 0, 1, 28, 8, 0}};
}

} // namespace hash_test
