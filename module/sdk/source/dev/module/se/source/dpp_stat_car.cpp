/*
 * CAR policer block.  Every access is one register record through the
 * catalogue (agent path); the three levels share one set of routines
 * driven by a per-level table, the named per-level functions only pick
 * their row.  Check and callee lines name the function the caller called.
 */
#include "dpp_stat_car.h"

#include "dpp_reg_api.h"

extern "C" {
// Reads and writes the registers of the three CAR policer levels (A, B and C): per-flow entries,
// byte-mode and packet-mode profiles, random-discard curves for B and C, the maps from A and B
// flows to next-level flows, and several one-field registers. The private routines take a level
// number and look up that level's register ids and limits in a per-level table, while each named
// per-level function passes its own level and its __func__ so that errors name the public entry
// point. The dispatchers that take car_type check the device index and the level first, then call
// the named functions. g_car_store_data keeps, per device, a log of flow bindings and which
// level-A profiles were last written in packet mode. The dispatchers update it only after a
// successful write and under the device's car0 mutex, and dpp_stat_car_glb_size_get reads it under
// that mutex to size a saved configuration.
DPP_CAR_SOFT_RESET_DATA_T g_car_store_data[DPP_DEV_CHANNEL_MAX] = {};
}

namespace {

// One row per level, giving the register ids and counts that the shared routines need. Counts are
// exclusive: the checks use count - 1 as the largest index they accept.
struct CarLevelInfo {
    // Number of flow entries at this level. It bounds flow_id in the queue and map routines.
    uint32_t flow_num;
    // Number of byte-mode profiles at this level. It bounds the profile index that a flow refers
    // to and the index of a profile record.
    uint32_t profile_num;
    uint32_t queue_reg;
    uint32_t profile_reg;
    uint32_t qovs_reg;
    uint32_t max_pkt_reg;
    // Besides bounding curve profile ids, a non-zero value tells the profile packer to add the two
    // random-discard enable words.
    uint32_t random_num;     /* curves of the level, 0: none */
    uint32_t random_reg;
    // A zero here makes the map dispatchers return DPP_OK without touching any register, which is
    // what happens for level C.
    uint32_t map_reg;        /* next-level map, 0: none */
    // Upper bound for the map target, taken from the next level's flow count: A's row holds B's
    // count and B's row holds C's count.
    uint32_t map_flow_num;   /* flows of the next level */
};

// Rows are indexed by the level constant, A then B then C. Level A has no curves (random_num 0)
// and level C has no next-level map (map_reg 0).
constexpr CarLevelInfo k_car_level[] = {
    {DPP_CAR_A_FLOW_NUM, DPP_CAR_A_PROFILE_NUM, STAT_CAR0_CARA_QUEUE_RAM0_159_0r, STAT_CAR0_CARA_PROFILE_RAM1_255_0r,
     STAT_CAR0_CARA_QOVS_RAM_RAM2r, STAT_CAR0_MAX_PKT_SIZE_Ar, 0, 0, STAT_CAR0_LOOK_UP_TABLE1r, DPP_CAR_B_FLOW_NUM},
    {DPP_CAR_B_FLOW_NUM, DPP_CAR_B_PROFILE_NUM, STAT_CAR0_CARB_QUEUE_RAM0_159_0r, STAT_CAR0_CARB_PROFILE_RAM1_255_0r,
     STAT_CAR0_CARB_QOVS_RAM_RAM2r, STAT_CAR0_MAX_PKT_SIZE_Br, DPP_CAR_B_RANDOM_NUM, STAT_CAR0_CARB_RANDOM_RAMr,
     STAT_CAR0_LOOK_UP_TABLE2r, DPP_CAR_C_FLOW_NUM},
    {DPP_CAR_C_FLOW_NUM, DPP_CAR_C_PROFILE_NUM, STAT_CAR0_CARC_QUEUE_RAM0_159_0r, STAT_CAR0_CARC_PROFILE_RAM1_255_0r,
     STAT_CAR0_CARC_QOVS_RAM_RAM2r, STAT_CAR0_MAX_PKT_SIZE_Cr, DPP_CAR_C_RANDOM_NUM, STAT_CAR0_CARC_RANDOM_RAMr, 0, 0},
};
// The largest valid level. car_dispatch_check accepts car_type only up to this value, which keeps
// the k_car_level index in range.
constexpr uint32_t k_car_type_max = STAT_CAR_C_TYPE;
// Ties the number of table rows to the level enum, so adding a level without adding a row fails to
// compile.
static_assert(sizeof(k_car_level) / sizeof(k_car_level[0]) == k_car_type_max + 1);

// Performs no bounds check. Callers pass either a constant level or a car_type that
// car_dispatch_check has already accepted.
const CarLevelInfo &car_level(uint32_t car_type) { return k_car_level[car_type]; }

/* ---- register records ------------------------------------------------------------ */
/* The flow entries of the three levels have one layout. */
using CarQueueRec = DPP_STAT_CAR0_CARA_QUEUE_RAM0_159_0_T;
// The shared flow routines read and write every level through the level-A record type. These
// asserts make sure the B and C entries have the same size and the same field placement, so one
// record layout serves all three registers.
static_assert(sizeof(DPP_STAT_CAR0_CARB_QUEUE_RAM0_159_0_T) == sizeof(CarQueueRec));
static_assert(sizeof(DPP_STAT_CAR0_CARC_QUEUE_RAM0_159_0_T) == sizeof(CarQueueRec));
static_assert(offsetof(DPP_STAT_CAR0_CARB_QUEUE_RAM0_159_0_T, carb_tci) == offsetof(CarQueueRec, cara_tci));
static_assert(offsetof(DPP_STAT_CAR0_CARC_QUEUE_RAM0_159_0_T, carc_tci) == offsetof(CarQueueRec, cara_tci));

/*
 * Byte-mode profile records, one word per field in catalogue order: level
 * A has 31 fields, B and C two more (the random-discard enables after
 * profile_wr).  The packer works on the word array; these pin its indexes.
 */
constexpr uint32_t k_prof_words_max = 33;
// Level A's byte-mode record has 31 words. With eight priorities per table, the packer's order
// (profile_wr, sign, cd, cf, cm, eir, cir, ebs, cbs, then 7 + 7 + 8 priorities) fills exactly 31
// words, or 33 with the two random-discard enables.
constexpr uint32_t k_prof_words_a = 31;
static_assert(sizeof(DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_T) == k_prof_words_a * 4);
static_assert(sizeof(DPP_STAT_CAR0_CARB_PROFILE_RAM1_255_0_T) == k_prof_words_max * 4);
static_assert(sizeof(DPP_STAT_CAR0_CARC_PROFILE_RAM1_255_0_T) == k_prof_words_max * 4);
// These pin the word index of fields in the packer's order. For level A: pkt_sign at word 1, eir
// at 5, the first c priority at 9, the first green priority at 16 and the first yellow priority at
// 23. For level B every index shifts by two, so pkt_sign is at 3 and the first yellow priority at
// 25.
static_assert(offsetof(DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_T, cara_pkt_sign) == 1 * 4);
static_assert(offsetof(DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_T, cara_eir) == 5 * 4);
static_assert(offsetof(DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_T, cara_c_pri1) == 9 * 4);
static_assert(offsetof(DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_T, cara_e_g_pri1) == 16 * 4);
static_assert(offsetof(DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_T, cara_e_y_pri0) == 23 * 4);
static_assert(offsetof(DPP_STAT_CAR0_CARB_PROFILE_RAM1_255_0_T, carb_random_discard_en_e) == 1 * 4);
static_assert(offsetof(DPP_STAT_CAR0_CARB_PROFILE_RAM1_255_0_T, carb_pkt_sign) == 3 * 4);
static_assert(offsetof(DPP_STAT_CAR0_CARB_PROFILE_RAM1_255_0_T, carb_e_y_pri0) == 25 * 4);
static_assert(offsetof(DPP_STAT_CAR0_CARC_PROFILE_RAM1_255_0_T, carc_random_discard_en_e) == 1 * 4);
static_assert(offsetof(DPP_STAT_CAR0_CARC_PROFILE_RAM1_255_0_T, carc_e_y_pri7) == 32 * 4);

/* The curve records of B and C: twelve words of colour e, then of c. */
using CarRandomRec = DPP_STAT_CAR0_CARB_RANDOM_RAM_T;
// Each colour takes twelve words, so one curve record is 24 words: colour e in words 0 to 11 and
// colour c in words 12 to 23.
constexpr uint32_t k_random_words = 12;
static_assert(sizeof(CarRandomRec) == 2 * k_random_words * 4);
static_assert(sizeof(DPP_STAT_CAR0_CARC_RANDOM_RAM_T) == sizeof(CarRandomRec));
// Confirms that the record begins with para8 and ends each colour with para0_l. The enum below
// uses the same order to index both halves.
static_assert(offsetof(CarRandomRec, para0_l_e) == 11 * 4 && offsetof(CarRandomRec, para8_c) == 12 * 4);
static_assert(offsetof(DPP_STAT_CAR0_CARC_RANDOM_RAM_T, para8_c) == 12 * 4);

/* word index of each field inside one colour's twelve */
enum CarRandomWord : uint32_t {
    // Word indexes within one colour's block. Adding 12 to an index addresses the same field in
    // colour c, which is how car_random_pack and car_random_unpack handle the second half.
    k_para8 = 0, k_para7, k_para6, k_para5, k_para4_h, k_para4_l, k_para3, k_para2_h, k_para2_l, k_para1,
    k_para0_h, k_para0_l,
};

/* the look-up tables of A and B: {flow_id, sp} */
static_assert(sizeof(DPP_STAT_CAR0_LOOK_UP_TABLE1_T) == 8 && sizeof(DPP_STAT_CAR0_LOOK_UP_TABLE2_T) == 8);

/* ---- check helpers naming the caller's function ------------------------------------ */
#define CAR_CHECK_INDEX(val, min, max) \
    vexa_check::index(dev_id, true, (val), (min), (max), __FILE__, __LINE__, func)
// Like CAR_CHECK_INDEX, this macro reads local variables named dev_id and func, so every function
// that uses it must declare both.
#define CAR_ERR_CALLEE(rc, callee_name) \
    vexa_check::callee(dev_id, true, "VEXA", (rc), __FILE__, __LINE__, func, (callee_name))
// Passes device 0 and does not read dev, because this macro reports the case where dev itself may
// be null.
#define CAR_ERR_POINT_NULL() vexa_check::point_null(0, false, "VEXA", __FILE__, __LINE__, func)

/* ---- the store's mutex ------------------------------------------------------------------ */
/*
 * g_car_store_data[dev_id] is shared by every PF of the device and guarded
 * by the device record's car0_mutex.  The dispatchers hold it across the
 * register write as well as the bookkeeping of that write: the flow lists
 * are a log of bindings to be replayed and car_pkt_sign mirrors the mode
 * each level-A profile was last written in, so the store must change in
 * the order the writes reached the NP.  Recording after an unlock would let
 * two PFs binding one flow, or writing one profile in both modes, leave a
 * store that disagrees with the hardware.  The write is one blocking agent
 * exchange that takes no lock of the module, so car0_mutex is a leaf:
 * nothing is locked inside it and it is never taken under another lock.
 */
[[nodiscard]] DPP_STATUS car_store_mutex_get(DPP_DEV_T *dev, VEXA_MUTEX_T **pp_mutex, const char *func)
{
    // Must be a local named dev_id, because the error macro reads it by name.
    uint32_t dev_id = dev->device_id;
    // Gets the CAR0 mutex from the device record. It only returns the pointer; the caller locks it
    // through VexaMutexGuard.
    DPP_STATUS rc = dpp_dev_opr_mutex_get(dev, DPP_DEV_MUTEX_T_CAR0, pp_mutex);
    if (rc != DPP_OK) {
        return CAR_ERR_CALLEE(rc, "dpp_dev_opr_mutex_get");
    }
    return DPP_OK;
}

/* ---- flows ------------------------------------------------------------------------------ */
[[nodiscard]] DPP_STATUS car_queue_cfg_write(DPP_DEV_T *dev, uint32_t car_type, uint32_t flow_id, uint32_t drop_flag,
                                             uint32_t plcr_en, uint32_t profile_id, const char *func)
{
    // Every pointer is checked before any field is read, because dev_id comes from dev.
    if (dev == nullptr) {
        return CAR_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    const CarLevelInfo &lv = car_level(car_type);
    // The check is inclusive, so for a level with N flows the valid ids run from 0 to N - 1.
    if (DPP_STATUS rc = CAR_CHECK_INDEX(flow_id, 0, lv.flow_num - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = CAR_CHECK_INDEX(drop_flag, 0, 1)) {
        return rc;
    }
    if (DPP_STATUS rc = CAR_CHECK_INDEX(plcr_en, 0, 1)) {
        return rc;
    }
    if (DPP_STATUS rc = CAR_CHECK_INDEX(profile_id, 0, lv.profile_num - 1)) {
        return rc;
    }
    /* the state fields are the hardware's: it keeps them whatever we write */
    CarQueueRec rec = {};
    // The drop flag, the policer enable and the profile index are the only fields taken from the
    // caller. Every other field of the zeroed record is written as 0.
    rec.cara_drop = drop_flag;
    rec.cara_plcr_en = plcr_en;
    rec.cara_profile_id = profile_id;
    // Writes one entry of the level's queue register at index flow_id. Each level's entry has the
    // layout that the static asserts above pin to the level-A layout.
    DPP_STATUS rc = dpp_reg_write(dev, lv.queue_reg, 0, flow_id, &rec);
    if (rc != DPP_OK) {
        return CAR_ERR_CALLEE(rc, "dpp_reg_write");
    }
    return DPP_OK;
}

// Reads the raw entry into p_rec and leaves the mapping to the caller. p_data is null-checked here
// only so that the caller can fill it once this returns DPP_OK.
[[nodiscard]] DPP_STATUS car_queue_state_read(DPP_DEV_T *dev, uint32_t car_type, uint32_t flow_id, void *p_data,
                                              CarQueueRec *p_rec, const char *func)
{
    // Both pointers are checked before dev_id is taken from dev.
    if (dev == nullptr || p_data == nullptr) {
        return CAR_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    const CarLevelInfo &lv = car_level(car_type);
    // The same inclusive flow bound that the write path uses.
    if (DPP_STATUS rc = CAR_CHECK_INDEX(flow_id, 0, lv.flow_num - 1)) {
        return rc;
    }
    // On success p_rec holds the whole entry, including the state fields that the hardware
    // maintains.
    DPP_STATUS rc = dpp_reg_read(dev, lv.queue_reg, 0, flow_id, p_rec);
    if (rc != DPP_OK) {
        return CAR_ERR_CALLEE(rc, "dpp_reg_read");
    }
    return DPP_OK;
}

/* levels B and C name the state fields after their meaning there */
template <typename T>
void car_bc_state_fill(uint32_t flow_id, const CarQueueRec &rec, T *p_data)
{
    // Works for both the B and C output structs, which share these member names. The level-A
    // fields map as follows: ted to tce_flag, tcd to tce, tci to tc and tei to te.
    p_data->flow_id = flow_id;
    p_data->drop_flag = rec.cara_drop;
    p_data->plcr_en = rec.cara_plcr_en;
    p_data->profile_id = rec.cara_profile_id;
    // The queue value is split across two record fields and joined here into one 64-bit value.
    p_data->tq = VEXA_COMM_COUNTER64_BUILD(rec.cara_tq_h, rec.cara_tq_l);
    p_data->tce_flag = rec.cara_ted;
    p_data->tce = rec.cara_tcd;
    p_data->tc = rec.cara_tci;
    p_data->te = rec.cara_tei;
}

/* Bindings are appended for a saved configuration; a full list keeps
 * what it has and the binding itself stands. */
void car_store_flow_add(DPP_CAR_SOFT_RESET_DATA_T &st, uint32_t car_type, uint32_t flow_id, uint32_t profile_id)
{
    // These stay null or zero unless car_type matches one of the three levels; for any other value
    // the function returns before touching the store.
    DPP_CAR_SOFT_RESET_ITEM_T *items = nullptr;
    uint32_t *p_num = nullptr;
    uint32_t cap = 0;
    switch (car_type) {
    case STAT_CAR_A_TYPE:
        items = st.cara_item;
        p_num = &st.cara_flow_num;
        cap = DPP_CAR_A_FLOW_NUM;
        break;
    case STAT_CAR_B_TYPE:
        items = st.carb_item;
        p_num = &st.carb_flow_num;
        cap = DPP_CAR_B_FLOW_NUM;
        break;
    case STAT_CAR_C_TYPE:
        items = st.carc_item;
        p_num = &st.carc_flow_num;
        cap = DPP_CAR_C_FLOW_NUM;
        break;
    default:
        return;
    }
    // When the list is full the binding is not logged, but the register write that came before has
    // already happened. Repeated bindings of one flow each take a new slot.
    if (*p_num >= cap) {
        return;
    }
    // Appends at the current count and then increments it, so entries keep the order in which they
    // were written.
    items[*p_num].flow_id = flow_id;
    items[*p_num].profile_id = profile_id;
    (*p_num)++;
}

/* ---- byte-mode profiles ----------------------------------------------------------------- */
void car_profile_trace(const char *func, uint32_t profile_id, const DPP_STAT_CAR_PROFILE_CFG_T *p)
{
    // Prints the caller's function name and then one table row of the byte-mode parameters. Values
    // are cast to int for the %d format.
    VEXA_COMM_TRACE_INFO("==> %s profile_id[%d]: \n", func, static_cast<int>(profile_id));
    VEXA_COMM_TRACE_INFO("| -------------------------------------------------------------- | \n");
    VEXA_COMM_TRACE_INFO("| %-5s | %-5s | %-5s | %-10s | %-10s | %-10s | %-10s | \n", "cd", "cf", "cm", "cir", "cbs",
                         "eir", "ebs");
    // Only the shaping fields are shown; the priorities and the random-discard enables are not
    // printed.
    VEXA_COMM_TRACE_INFO("| %-5d | %-5d | %-5d | %-10d | %-10d | %-10d | %-10d | \n", static_cast<int>(p->cd),
                         static_cast<int>(p->cf), static_cast<int>(p->cm), static_cast<int>(p->cir),
                         static_cast<int>(p->cbs), static_cast<int>(p->eir), static_cast<int>(p->ebs));
    VEXA_COMM_TRACE_INFO("| ----- | ----- | ----- | ---------- | ---------- | ---------- | ---------- | \n");
}

/* the dispatcher's lines before a byte-mode write */
void car_profile_set_trace(uint32_t profile_id, uint32_t car_type, uint32_t pkt_sign)
{
    // Always names the generic set dispatcher, whichever level is being written.
    VEXA_COMM_TRACE_INFO("==> dpp_stat_car_profile_cfg_set : \n");
    VEXA_COMM_TRACE_INFO("| %-10s | %-10s | %-10s | %-10s | \n", "profile_id", "car_id", "car_type", "pkt_sign");
    // The car_id column is always printed as 0.
    VEXA_COMM_TRACE_INFO("| %-10d | %-10d | %-10d | 0x%-8x | \n", static_cast<int>(profile_id), 0,
                         static_cast<int>(car_type), pkt_sign);
}

// Checks every entry of a priority table, including index 0, even though the packer does not write
// index 0 of the c and green tables.
[[nodiscard]] DPP_STATUS car_pri_check(uint32_t dev_id, const uint32_t (&pri)[DPP_CAR_PRI_NUM], const char *func)
{
    // Stops at the first out-of-range entry, and that entry's value is the one reported.
    for (uint32_t v : pri) {
        if (DPP_STATUS rc = CAR_CHECK_INDEX(v, 0, DPP_CAR_PRI_MAX)) {
            return rc;
        }
    }
    return DPP_OK;
}

[[nodiscard]] DPP_STATUS car_profile_write(DPP_DEV_T *dev, uint32_t car_type, uint32_t profile_id,
                                           const DPP_STAT_CAR_PROFILE_CFG_T *p, const char *func)
{
    if (dev == nullptr || p == nullptr) {
        return CAR_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    const CarLevelInfo &lv = car_level(car_type);
    // Levels B and C have curves. For them the record gains the two enable words, and their values
    // are checked.
    bool random = lv.random_num != 0;

    /* record order, first violation wins */
    struct Limit {
        uint32_t val, max;
    };
    // cd is bounded by CAR_CD_MODE_MEF10_1 as the largest accepted mode; cf, cm and pkt_sign are
    // single-bit flags.
    const Limit limits[] = {
        {profile_id, lv.profile_num - 1}, {p->profile_id, DPP_CAR_PROFILE_ID_MAX}, {p->pkt_sign, 1},
        {p->cd, CAR_CD_MODE_MEF10_1},     {p->cf, 1},                              {p->cm, 1},
        {p->cir, DPP_CAR_CIR_MAX},        {p->cbs, DPP_CAR_CBS_MAX},               {p->eir, DPP_CAR_CIR_MAX},
        {p->ebs, DPP_CAR_CBS_MAX},
    };
    // Each row goes through the same inclusive range check with a lower bound of 0.
    for (const Limit &l : limits) {
        if (DPP_STATUS rc = CAR_CHECK_INDEX(l.val, 0, l.max)) {
            return rc;
        }
    }
    // Skipped for level A, whose record has no random-discard enables.
    if (random) {
        if (DPP_STATUS rc = CAR_CHECK_INDEX(p->random_disc_e, 0, 1)) {
            return rc;
        }
        if (DPP_STATUS rc = CAR_CHECK_INDEX(p->random_disc_c, 0, 1)) {
            return rc;
        }
    }
    // The priority tables are checked in the order c, then green, then yellow, so any error refers
    // to the first bad table.
    if (DPP_STATUS rc = car_pri_check(dev_id, p->c_pri, func)) {
        return rc;
    }
    if (DPP_STATUS rc = car_pri_check(dev_id, p->e_green_pri, func)) {
        return rc;
    }
    if (DPP_STATUS rc = car_pri_check(dev_id, p->e_yellow_pri, func)) {
        return rc;
    }

    // Logs only after every check has passed, but before the write, so a failed write still leaves
    // a trace line.
    car_profile_trace(func, profile_id, p);

    /* c_pri[0] and e_green_pri[0] have no field */
    uint32_t rec[k_prof_words_max] = {};
    // n walks the word array in catalogue order. Every rec[n++] below must match one
    // static-asserted index, or all later fields would shift by one word.
    uint32_t n = 0;
    // The first word is always written as 0.
    rec[n++] = 0; /* profile_wr */
    // Only for B and C does this move pkt_sign from word 1 to word 3, in agreement with the static
    // asserts.
    if (random) {
        rec[n++] = p->random_disc_e;
        rec[n++] = p->random_disc_c;
    }
    rec[n++] = p->pkt_sign;
    rec[n++] = p->cd;
    rec[n++] = p->cf;
    rec[n++] = p->cm;
    // eir comes before cir, and ebs before cbs, because the catalogue orders them that way.
    // Swapping these lines would swap the rates in hardware.
    rec[n++] = p->eir;
    rec[n++] = p->cir;
    rec[n++] = p->ebs;
    rec[n++] = p->cbs;
    // Starts at 1 because c priority 0 has no field. Seven words go to the c table and seven to
    // the green table; the yellow table below takes all eight.
    for (uint32_t i = 1; i < DPP_CAR_PRI_NUM; i++) {
        rec[n++] = p->c_pri[i];
    }
    for (uint32_t i = 1; i < DPP_CAR_PRI_NUM; i++) {
        rec[n++] = p->e_green_pri[i];
    }
    for (uint32_t i = 0; i < DPP_CAR_PRI_NUM; i++) {
        rec[n++] = p->e_yellow_pri[i];
    }
    // The buffer is sized for B and C (33 words). For level A the packer fills 31 of them and the
    // rest stay zero.
    DPP_STATUS rc = dpp_reg_write(dev, lv.profile_reg, 0, profile_id, rec);
    if (rc != DPP_OK) {
        return CAR_ERR_CALLEE(rc, "dpp_reg_write");
    }
    return DPP_OK;
}

// The inverse of car_profile_write: it reads the word array and unpacks it in the same catalogue
// order.
[[nodiscard]] DPP_STATUS car_profile_read(DPP_DEV_T *dev, uint32_t car_type, uint32_t profile_id,
                                          DPP_STAT_CAR_PROFILE_CFG_T *p, const char *func)
{
    if (dev == nullptr || p == nullptr) {
        return CAR_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    const CarLevelInfo &lv = car_level(car_type);
    // Checks the profile index against this level's profile count before reading.
    if (DPP_STATUS rc = CAR_CHECK_INDEX(profile_id, 0, lv.profile_num - 1)) {
        return rc;
    }
    uint32_t rec[k_prof_words_max] = {};
    DPP_STATUS rc = dpp_reg_read(dev, lv.profile_reg, 0, profile_id, rec);
    if (rc != DPP_OK) {
        return CAR_ERR_CALLEE(rc, "dpp_reg_read");
    }

    // Starts zeroed, so c_pri[0] and e_green_pri[0], which have no field, come back as 0. For
    // level A the random-discard enables also stay 0.
    DPP_STAT_CAR_PROFILE_CFG_T out = {};
    // Starts at word 1, skipping the profile_wr word that the writer always sets to 0.
    uint32_t n = 1; /* profile_wr */
    // profile_id is reported as the index that was read, not as a word from the record.
    out.profile_id = profile_id;
    if (lv.random_num != 0) {
        out.random_disc_e = rec[n++];
        out.random_disc_c = rec[n++];
    }
    out.pkt_sign = rec[n++];
    out.cd = rec[n++];
    out.cf = rec[n++];
    out.cm = rec[n++];
    out.eir = rec[n++];
    out.cir = rec[n++];
    out.ebs = rec[n++];
    out.cbs = rec[n++];
    for (uint32_t i = 1; i < DPP_CAR_PRI_NUM; i++) {
        out.c_pri[i] = rec[n++];
    }
    for (uint32_t i = 1; i < DPP_CAR_PRI_NUM; i++) {
        out.e_green_pri[i] = rec[n++];
    }
    for (uint32_t i = 0; i < DPP_CAR_PRI_NUM; i++) {
        out.e_yellow_pri[i] = rec[n++];
    }
    *p = out;
    return DPP_OK;
}

/* ---- random-discard curves ------------------------------------------------------------ */
/* a * b * 128 / 100, formed as a * b * 32 / 25 */
constexpr uint64_t car_random_term(uint64_t a, uint64_t b) { return a * b * 32 / 25; }
// Worked values, with integer division truncating: 100 * 10 * 32 = 32000, and 32000 / 25 = 1280.
// For (40, 1), 40 * 32 / 25 = 51.2, which becomes 51.
static_assert(car_random_term(100, 10) == 1280 && car_random_term(40, 1) == 51 && car_random_term(10, 1) == 12);

/*
 * The curve terms are differences of neighbouring points: unordered input
 * would wrap into huge slopes, so the points must rise (p1 <= p2 <= p3 and
 * t1 <= t2 <= t3 <= tc).
 */
[[nodiscard]] DPP_STATUS car_random_order_check(uint32_t dev_id, const DPP_CAR_RANDOM_RAM_T *p, const char *func)
{
    // Each row holds {value, lower bound, upper bound}. For example, p1 = 30 with p2 = 20 fails on
    // the first row, because p2 is below its lower bound p1. The thresholds have no upper limit
    // here; the caller has already bounded them.
    const uint32_t pairs[][3] = {
        {p->p2, p->p1, DPP_CAR_RANDOM_PERCENT_MAX},
        {p->p3, p->p2, DPP_CAR_RANDOM_PERCENT_MAX},
        {p->t2, p->t1, UINT32_MAX},
        {p->t3, p->t2, UINT32_MAX},
        {p->tc, p->t3, UINT32_MAX},
    };
    // Rows are checked in order: the percentages first, then the thresholds from t2 through tc.
    for (const auto &c : pairs) {
        if (DPP_STATUS rc = CAR_CHECK_INDEX(c[0], c[1], c[2])) {
            return rc;
        }
    }
    return DPP_OK;
}

// Fills one colour's twelve words. It relies on car_random_order_check having passed, so every
// difference is non-negative.
void car_random_pack(const DPP_CAR_RANDOM_RAM_T *p, uint32_t *w)
{
    // The products are formed in 64 bits because a large threshold difference times a percentage
    // times 32 can exceed 32 bits. For example, t1 = 1000, t2 = 2000 and p1 = 10 give 1000 * 10 *
    // 32 / 25 = 12800, which makes para0_h 0 and para0_l 12800.
    uint64_t para0 = car_random_term(p->t2 - p->t1, p->p1);
    uint64_t para2 = car_random_term(p->t3 - p->t2, p->p2);
    uint64_t para4 = car_random_term(p->tc - p->t3, p->p3);
    w[k_para8] = p->t3;
    w[k_para7] = p->t2;
    w[k_para6] = p->t1;
    // The slope from p3 up to the maximum percentage. A gap of 40 gives 40 * 32 / 25 = 51.
    w[k_para5] = static_cast<uint32_t>(car_random_term(DPP_CAR_RANDOM_PERCENT_MAX - p->p3, 1));
    // Each 64-bit term is split into a high word and a low word, in the field order that the enum
    // gives.
    w[k_para4_h] = static_cast<uint32_t>(para4 >> 32);
    w[k_para4_l] = static_cast<uint32_t>(para4);
    // The slopes between neighbouring percentages. Each is a difference times 32 / 25, truncated,
    // which is why the percentages cannot be recovered exactly.
    w[k_para3] = static_cast<uint32_t>(car_random_term(p->p3 - p->p2, 1));
    w[k_para2_h] = static_cast<uint32_t>(para2 >> 32);
    w[k_para2_l] = static_cast<uint32_t>(para2);
    w[k_para1] = static_cast<uint32_t>(car_random_term(p->p2 - p->p1, 1));
    w[k_para0_h] = static_cast<uint32_t>(para0 >> 32);
    w[k_para0_l] = static_cast<uint32_t>(para0);
}

/* The percentages come back through the 7-bit slopes, so they are lossy;
 * tc has no field and is not returned. */
void car_random_unpack(const uint32_t *w, DPP_CAR_RANDOM_RAM_T *p)
{
    p->t1 = w[k_para6];
    p->t2 = w[k_para7];
    p->t3 = w[k_para8];
    // Shifting right by 7 divides by 128, which undoes the * 128 / 100 scaling. With a maximum
    // percentage of 100 and p3 = 60, para5 is 51, and 51 * 100 >> 7 = 39, so p3 comes back as 61.
    p->p3 = DPP_CAR_RANDOM_PERCENT_MAX - ((w[k_para5] * DPP_CAR_RANDOM_PERCENT_MAX) >> 7);
    // p2 and p1 are rebuilt downward from the rebuilt p3, so the rounding of each slope adds up
    // along the way.
    p->p2 = p->p3 - ((w[k_para3] * DPP_CAR_RANDOM_PERCENT_MAX) >> 7);
    p->p1 = p->p2 - ((w[k_para1] * DPP_CAR_RANDOM_PERCENT_MAX) >> 7);
}

[[nodiscard]] DPP_STATUS car_random_write(DPP_DEV_T *dev, uint32_t car_type, uint32_t profile_id,
                                          const DPP_CAR_RANDOM_RAM_T *p_e, const DPP_CAR_RANDOM_RAM_T *p_c,
                                          const char *func)
{
    if (dev == nullptr || p_e == nullptr || p_c == nullptr) {
        return CAR_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    const CarLevelInfo &lv = car_level(car_type);
    // Curve profile ids are bounded by the level's random_num, not by its byte-mode profile count.
    if (DPP_STATUS rc = CAR_CHECK_INDEX(profile_id, 0, lv.random_num - 1)) {
        return rc;
    }
    // Both colours pass every check before anything is packed, so a bad c curve means nothing is
    // written, not even the e half.
    const DPP_CAR_RANDOM_RAM_T *const colours[] = {p_e, p_c};
    for (const DPP_CAR_RANDOM_RAM_T *p : colours) {
        // Each percentage must lie between 0 and the maximum, and is checked before the ordering
        // is.
        const uint32_t percents[] = {p->p1, p->p2, p->p3};
        for (uint32_t v : percents) {
            if (DPP_STATUS rc = CAR_CHECK_INDEX(v, 0, DPP_CAR_RANDOM_PERCENT_MAX)) {
                return rc;
            }
        }
    }
    /*
     * t1..t3 land in the 27-bit para6..para8 fields, which the register
     * layer masks, while the slopes are formed from the full values: a wider
     * threshold would be stored cut down under slopes that do not match it.
     * tc has no field of its own; it only enters para4, which holds any
     * 32-bit tc.
     */
    for (const DPP_CAR_RANDOM_RAM_T *p : colours) {
        const uint32_t thresholds[] = {p->t1, p->t2, p->t3};
        for (uint32_t v : thresholds) {
            if (DPP_STATUS rc = CAR_CHECK_INDEX(v, 0, DPP_CAR_RANDOM_THRESHOLD_MAX)) {
                return rc;
            }
        }
    }
    // The ordering is checked last. By then each value is known to be in range, so only p1 <= p2
    // <= p3 and t1 <= t2 <= t3 <= tc remain to be checked.
    for (const DPP_CAR_RANDOM_RAM_T *p : colours) {
        if (DPP_STATUS rc = car_random_order_check(dev_id, p, func)) {
            return rc;
        }
    }
    // Colour e goes into words 0 to 11 and colour c into words 12 to 23, and both reach the
    // register in a single write.
    uint32_t rec[2 * k_random_words] = {};
    car_random_pack(p_e, &rec[0]);
    car_random_pack(p_c, &rec[k_random_words]);
    // The write index is the curve profile id at the level's random register.
    DPP_STATUS rc = dpp_reg_write(dev, lv.random_reg, 0, profile_id, rec);
    if (rc != DPP_OK) {
        return CAR_ERR_CALLEE(rc, "dpp_reg_write");
    }
    return DPP_OK;
}

[[nodiscard]] DPP_STATUS car_random_read(DPP_DEV_T *dev, uint32_t car_type, uint32_t profile_id,
                                         DPP_CAR_RANDOM_RAM_T *p_e, DPP_CAR_RANDOM_RAM_T *p_c, const char *func)
{
    if (dev == nullptr || p_e == nullptr || p_c == nullptr) {
        return CAR_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    const CarLevelInfo &lv = car_level(car_type);
    if (DPP_STATUS rc = CAR_CHECK_INDEX(profile_id, 0, lv.random_num - 1)) {
        return rc;
    }
    // The whole 24-word record is read at once and then split into the two colours.
    uint32_t rec[2 * k_random_words] = {};
    DPP_STATUS rc = dpp_reg_read(dev, lv.random_reg, 0, profile_id, rec);
    if (rc != DPP_OK) {
        return CAR_ERR_CALLEE(rc, "dpp_reg_read");
    }
    // The output structs are filled field by field. Their tc fields are never assigned here.
    car_random_unpack(&rec[0], p_e);
    car_random_unpack(&rec[k_random_words], p_c);
    return DPP_OK;
}

/* ---- one-field registers ------------------------------------------------------------------ */
[[nodiscard]] DPP_STATUS car_field_write(DPP_DEV_T *dev, uint32_t reg_no, uint32_t index, uint32_t index_max,
                                         uint32_t value, uint32_t value_max, const char *func)
{
    if (dev == nullptr) {
        return CAR_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // For a single-instance register the callers pass an index_max of 0, so only index 0 passes.
    if (DPP_STATUS rc = CAR_CHECK_INDEX(index, 0, index_max)) {
        return rc;
    }
    // The value is range-checked before the write. Callers that pass UINT32_MAX as value_max
    // accept every value.
    if (DPP_STATUS rc = CAR_CHECK_INDEX(value, 0, value_max)) {
        return rc;
    }
    // The single value is passed as a one-word record.
    DPP_STATUS rc = dpp_reg_write(dev, reg_no, 0, index, &value);
    if (rc != DPP_OK) {
        return CAR_ERR_CALLEE(rc, "dpp_reg_write");
    }
    return DPP_OK;
}

[[nodiscard]] DPP_STATUS car_field_read(DPP_DEV_T *dev, uint32_t reg_no, uint32_t index, uint32_t index_max,
                                        uint32_t *p_value, const char *func)
{
    if (dev == nullptr || p_value == nullptr) {
        return CAR_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = CAR_CHECK_INDEX(index, 0, index_max)) {
        return rc;
    }
    // The read lands in a local, so *p_value changes only when the read succeeds.
    uint32_t value = 0;
    DPP_STATUS rc = dpp_reg_read(dev, reg_no, 0, index, &value);
    if (rc != DPP_OK) {
        return CAR_ERR_CALLEE(rc, "dpp_reg_read");
    }
    *p_value = value;
    return DPP_OK;
}

/* dispatchers: a device the store can index, and a known level */
[[nodiscard]] DPP_STATUS car_dispatch_check(DPP_DEV_T *dev, uint32_t car_type, uint32_t min_type, const char *func)
{
    if (dev == nullptr) {
        return CAR_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // The device index must fit g_car_store_data, even for dispatchers that never touch the store,
    // so every dispatcher keeps the same rule.
    if (DPP_STATUS rc = CAR_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    // min_type lets the curve dispatchers pass level B and so turn away level A. An accepted
    // car_type is also a safe index into k_car_level.
    return CAR_CHECK_INDEX(car_type, min_type, k_car_type_max);
}

} // namespace

extern "C" {

/* ---- flows ------------------------------------------------------------------------------------ */

DPP_STATUS dpp_stat_cara_queue_cfg_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t drop_flag, uint32_t plcr_en,
                                       uint32_t profile_id)
{
    // Passing __func__ means any check or callee error reports this public name rather than the
    // shared routine's.
    return car_queue_cfg_write(dev, STAT_CAR_A_TYPE, flow_id, drop_flag, plcr_en, profile_id, __func__);
}

DPP_STATUS dpp_stat_carb_queue_cfg_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t drop_flag, uint32_t plcr_en,
                                       uint32_t profile_id)
{
    return car_queue_cfg_write(dev, STAT_CAR_B_TYPE, flow_id, drop_flag, plcr_en, profile_id, __func__);
}

DPP_STATUS dpp_stat_carc_queue_cfg_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t drop_flag, uint32_t plcr_en,
                                       uint32_t profile_id)
{
    return car_queue_cfg_write(dev, STAT_CAR_C_TYPE, flow_id, drop_flag, plcr_en, profile_id, __func__);
}

DPP_STATUS dpp_stat_cara_queue_get(DPP_DEV_T *dev, uint32_t flow_id, DPP_STAT_CAR_A_QUEUE_CFG_T *p_data)
{
    // The raw entry is read first; p_data is written only after that read returns DPP_OK.
    CarQueueRec rec = {};
    if (DPP_STATUS rc = car_queue_state_read(dev, STAT_CAR_A_TYPE, flow_id, p_data, &rec, __func__)) {
        return rc;
    }
    p_data->flow_id = flow_id;
    p_data->drop_flag = rec.cara_drop;
    p_data->plcr_en = rec.cara_plcr_en;
    p_data->profile_id = rec.cara_profile_id;
    // Level A exposes the state fields under their register names; B and C rename them in
    // car_bc_state_fill.
    p_data->tq = VEXA_COMM_COUNTER64_BUILD(rec.cara_tq_h, rec.cara_tq_l);
    p_data->ted = rec.cara_ted;
    p_data->tcd = rec.cara_tcd;
    p_data->tei = rec.cara_tei;
    p_data->tci = rec.cara_tci;
    return DPP_OK;
}

/* the packet-mode view of the same entry (796) */
DPP_STATUS dpp_stat_cara_pkt_queue_get(DPP_DEV_T *dev, uint32_t flow_id, DPP_STAT_CAR_A_PKT_QUEUE_CFG_T *p_data)
{
    // This routine uses the common check macros directly, since it is not built on the shared
    // level routines.
    if (dev == nullptr || p_data == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, flow_id, 0, DPP_CAR_A_FLOW_NUM - 1)) {
        return rc;
    }
    DPP_STAT_CAR0_CARA_QUEUE_RAM0_159_0_PKT_T rec = {};
    // This read uses the packet-mode register id for the same flow index, so the same entry comes
    // back with a different field layout.
    DPP_STATUS rc = dpp_reg_read(dev, STAT_CAR0_CARA_QUEUE_RAM0_159_0_PKTr, 0, flow_id, &rec);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    p_data->flow_id = flow_id;
    p_data->drop_flag = rec.cara_drop;
    p_data->plcr_en = rec.cara_plcr_en;
    p_data->profile_id = rec.cara_profile_id;
    p_data->tq = VEXA_COMM_COUNTER64_BUILD(rec.cara_tq_h, rec.cara_tq_l);
    // The dc counter is split across two fields and joined here into one 64-bit value.
    p_data->dc = VEXA_COMM_COUNTER64_BUILD(rec.cara_dc_high, rec.cara_dc_low);
    p_data->tc = rec.cara_tc;
    return DPP_OK;
}

DPP_STATUS dpp_stat_carb_queue_get(DPP_DEV_T *dev, uint32_t flow_id, DPP_STAT_CAR_B_QUEUE_CFG_T *p_data)
{
    CarQueueRec rec = {};
    if (DPP_STATUS rc = car_queue_state_read(dev, STAT_CAR_B_TYPE, flow_id, p_data, &rec, __func__)) {
        return rc;
    }
    // The mapping is the same for B and C; only the output struct type differs.
    car_bc_state_fill(flow_id, rec, p_data);
    return DPP_OK;
}

DPP_STATUS dpp_stat_carc_queue_get(DPP_DEV_T *dev, uint32_t flow_id, DPP_STAT_CAR_C_QUEUE_CFG_T *p_data)
{
    CarQueueRec rec = {};
    if (DPP_STATUS rc = car_queue_state_read(dev, STAT_CAR_C_TYPE, flow_id, p_data, &rec, __func__)) {
        return rc;
    }
    car_bc_state_fill(flow_id, rec, p_data);
    return DPP_OK;
}

DPP_STATUS dpp_stat_car_queue_cfg_set(DPP_DEV_T *dev, uint32_t car_type, uint32_t flow_id, uint32_t drop_flag,
                                      uint32_t plcr_en, uint32_t profile_id)
{
    // Runs before the lock is taken, so a bad device or level never reaches the mutex.
    if (DPP_STATUS rc = car_dispatch_check(dev, car_type, STAT_CAR_A_TYPE, __func__)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    /* the binding and its record in the store as one step (car_store_mutex_get) */
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = car_store_mutex_get(dev, &p_mutex, __func__)) {
        return rc;
    }
    // The guard stays held until the function returns, including every early error return, so the
    // register write and the store update happen inside one locked section.
    VexaMutexGuard guard(p_mutex);
    // If locking fails, the function returns before any register write.
    if (guard.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, guard.status(), "vexa_comm_mutex_lock");
    }
    DPP_STATUS rc = DPP_OK;
    // The default branch is level C, because car_dispatch_check has already limited car_type to A
    // through C.
    switch (car_type) {
    case STAT_CAR_A_TYPE:
        rc = dpp_stat_cara_queue_cfg_set(dev, flow_id, drop_flag, plcr_en, profile_id);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_cara_queue_cfg_set");
        }
        break;
    case STAT_CAR_B_TYPE:
        rc = dpp_stat_carb_queue_cfg_set(dev, flow_id, drop_flag, plcr_en, profile_id);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_carb_queue_cfg_set");
        }
        break;
    default:
        rc = dpp_stat_carc_queue_cfg_set(dev, flow_id, drop_flag, plcr_en, profile_id);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_carc_queue_cfg_set");
        }
        break;
    }
    // Runs only after the write succeeded, and still under the lock, so the log follows the order
    // in which bindings reached the hardware.
    car_store_flow_add(g_car_store_data[dev_id], car_type, flow_id, profile_id);
    return DPP_OK;
}

DPP_STATUS dpp_stat_car_queue_cfg_get(DPP_DEV_T *dev, uint32_t car_type, uint32_t flow_id, uint32_t *p_drop_flag,
                                      uint32_t *p_plcr_en, uint32_t *p_profile_id)
{
    if (DPP_STATUS rc = car_dispatch_check(dev, car_type, STAT_CAR_A_TYPE, __func__)) {
        return rc;
    }
    // Output pointers are checked after the dispatch check, so a bad level is reported ahead of a
    // null pointer.
    if (p_drop_flag == nullptr || p_plcr_en == nullptr || p_profile_id == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    DPP_STATUS rc = DPP_OK;
    // The values are collected in locals so that no output changes when the read fails.
    uint32_t drop = 0, en = 0, profile = 0;
    switch (car_type) {
    case STAT_CAR_A_TYPE: {
        DPP_STAT_CAR_A_QUEUE_CFG_T q = {};
        rc = dpp_stat_cara_queue_get(dev, flow_id, &q);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_cara_queue_get");
        }
        drop = q.drop_flag;
        en = q.plcr_en;
        profile = q.profile_id;
        break;
    }
    case STAT_CAR_B_TYPE: {
        DPP_STAT_CAR_B_QUEUE_CFG_T q = {};
        rc = dpp_stat_carb_queue_get(dev, flow_id, &q);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_carb_queue_get");
        }
        drop = q.drop_flag;
        en = q.plcr_en;
        profile = q.profile_id;
        break;
    }
    default: {
        DPP_STAT_CAR_C_QUEUE_CFG_T q = {};
        rc = dpp_stat_carc_queue_get(dev, flow_id, &q);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_carc_queue_get");
        }
        drop = q.drop_flag;
        en = q.plcr_en;
        profile = q.profile_id;
        break;
    }
    }
    *p_drop_flag = drop;
    *p_plcr_en = en;
    *p_profile_id = profile;
    return DPP_OK;
}

DPP_STATUS dpp_stat_car_queue_get(DPP_DEV_T *dev, uint32_t car_type, uint32_t pkt_sign, uint32_t flow_id,
                                  void *p_data)
{
    if (DPP_STATUS rc = car_dispatch_check(dev, car_type, STAT_CAR_A_TYPE, __func__)) {
        return rc;
    }
    if (p_data == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    DPP_STATUS rc = DPP_OK;
    const char *callee = nullptr;
    // pkt_sign is consulted only for level A. For B and C it is ignored, and p_data must point to
    // the byte-mode struct of that level.
    if (car_type == STAT_CAR_A_TYPE && pkt_sign == 1) {
        // The caller must pass the struct that matches the chosen view, because the pointer is
        // only cast.
        rc = dpp_stat_cara_pkt_queue_get(dev, flow_id, static_cast<DPP_STAT_CAR_A_PKT_QUEUE_CFG_T *>(p_data));
        callee = "dpp_stat_cara_pkt_queue_get";
    } else if (car_type == STAT_CAR_A_TYPE) {
        rc = dpp_stat_cara_queue_get(dev, flow_id, static_cast<DPP_STAT_CAR_A_QUEUE_CFG_T *>(p_data));
        callee = "dpp_stat_cara_queue_get";
    } else if (car_type == STAT_CAR_B_TYPE) {
        rc = dpp_stat_carb_queue_get(dev, flow_id, static_cast<DPP_STAT_CAR_B_QUEUE_CFG_T *>(p_data));
        callee = "dpp_stat_carb_queue_get";
    } else {
        rc = dpp_stat_carc_queue_get(dev, flow_id, static_cast<DPP_STAT_CAR_C_QUEUE_CFG_T *>(p_data));
        callee = "dpp_stat_carc_queue_get";
    }
    // The callee name recorded on the taken branch goes into the error report.
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, callee);
    }
    return DPP_OK;
}

/* ---- profiles ------------------------------------------------------------------------------------ */

DPP_STATUS dpp_stat_cara_profile_cfg_set(DPP_DEV_T *dev, uint32_t profile_id,
                                         DPP_STAT_CAR_PROFILE_CFG_T *p_car_profile_cfg)
{
    // All three level setters share car_profile_write and differ only in the level they pass.
    return car_profile_write(dev, STAT_CAR_A_TYPE, profile_id, p_car_profile_cfg, __func__);
}

DPP_STATUS dpp_stat_carb_profile_cfg_set(DPP_DEV_T *dev, uint32_t profile_id,
                                         DPP_STAT_CAR_PROFILE_CFG_T *p_car_profile_cfg)
{
    return car_profile_write(dev, STAT_CAR_B_TYPE, profile_id, p_car_profile_cfg, __func__);
}

DPP_STATUS dpp_stat_carc_profile_cfg_set(DPP_DEV_T *dev, uint32_t profile_id,
                                         DPP_STAT_CAR_PROFILE_CFG_T *p_car_profile_cfg)
{
    return car_profile_write(dev, STAT_CAR_C_TYPE, profile_id, p_car_profile_cfg, __func__);
}

DPP_STATUS dpp_stat_cara_profile_cfg_get(DPP_DEV_T *dev, uint32_t profile_id,
                                         DPP_STAT_CAR_PROFILE_CFG_T *p_car_profile_cfg)
{
    // The getters share car_profile_read and return byte-mode profiles only; level A's packet view
    // has a separate function.
    return car_profile_read(dev, STAT_CAR_A_TYPE, profile_id, p_car_profile_cfg, __func__);
}

DPP_STATUS dpp_stat_carb_profile_cfg_get(DPP_DEV_T *dev, uint32_t profile_id,
                                         DPP_STAT_CAR_PROFILE_CFG_T *p_car_profile_cfg)
{
    return car_profile_read(dev, STAT_CAR_B_TYPE, profile_id, p_car_profile_cfg, __func__);
}

DPP_STATUS dpp_stat_carc_profile_cfg_get(DPP_DEV_T *dev, uint32_t profile_id,
                                         DPP_STAT_CAR_PROFILE_CFG_T *p_car_profile_cfg)
{
    return car_profile_read(dev, STAT_CAR_C_TYPE, profile_id, p_car_profile_cfg, __func__);
}

// Packet mode exists only for level A. It writes a separate register id for the same profile
// index.
DPP_STATUS dpp_stat_cara_pkt_profile_cfg_set(DPP_DEV_T *dev, uint32_t profile_id,
                                             DPP_STAT_CAR_PKT_PROFILE_CFG_T *p_car_profile_cfg)
{
    if (dev == nullptr || p_car_profile_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    const DPP_STAT_CAR_PKT_PROFILE_CFG_T *p = p_car_profile_cfg;
    // Rows are checked in order and the first failure is reported. The profile index is bounded by
    // level A's profile count.
    const uint32_t limits[][2] = {
        {profile_id, DPP_CAR_A_PROFILE_NUM - 1}, {p->profile_id, DPP_CAR_PROFILE_ID_MAX}, {p->pkt_sign, 1},
        {p->cir, DPP_CAR_PKT_CIR_MAX},           {p->cbs, DPP_CAR_PKT_CBS_MAX},
    };
    for (const auto &l : limits) {
        if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, l[0], 0, l[1])) {
            return rc;
        }
    }
    // All eight priorities are checked, unlike the byte-mode c and green tables, which skip index
    // 0.
    for (uint32_t v : p->pri) {
        if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, v, 0, DPP_CAR_PRI_MAX)) {
            return rc;
        }
    }
    // Fields not set below, including the profile_wr field, stay 0.
    DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_PKT_T rec = {};
    rec.cara_profile_wr = 0;
    rec.cara_pkt_sign = p->pkt_sign;
    rec.cara_pkt_cir = p->cir;
    rec.cara_pkt_cbs = p->cbs;
    // The eight priority fields are addressed as an array starting at the first one. The assert
    // below pins them as contiguous words.
    uint32_t *pri = &rec.cara_pri0;
    static_assert(offsetof(DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_PKT_T, cara_pri7) ==
                  offsetof(DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_PKT_T, cara_pri0) + 7 * 4);
    for (uint32_t i = 0; i < DPP_CAR_PRI_NUM; i++) {
        pri[i] = p->pri[i];
    }
    // Writes at profile_id, which has already been checked against level A's profile count.
    DPP_STATUS rc = dpp_reg_write(dev, STAT_CAR0_CARA_PROFILE_RAM1_255_0_PKTr, 0, profile_id, &rec);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_stat_cara_pkt_profile_cfg_get(DPP_DEV_T *dev, uint32_t profile_id,
                                             DPP_STAT_CAR_PKT_PROFILE_CFG_T *p_car_profile_cfg)
{
    if (dev == nullptr || p_car_profile_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, profile_id, 0, DPP_CAR_A_PROFILE_NUM - 1)) {
        return rc;
    }
    // Reads the packet-mode view of the same profile index.
    DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_PKT_T rec = {};
    DPP_STATUS rc = dpp_reg_read(dev, STAT_CAR0_CARA_PROFILE_RAM1_255_0_PKTr, 0, profile_id, &rec);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    // profile_id is reported as the index that was read; only the sign, the rate, the burst and
    // the priorities come from the record.
    DPP_STAT_CAR_PKT_PROFILE_CFG_T out = {};
    out.profile_id = profile_id;
    out.pkt_sign = rec.cara_pkt_sign;
    out.cir = rec.cara_pkt_cir;
    out.cbs = rec.cara_pkt_cbs;
    const uint32_t *pri = &rec.cara_pri0;
    for (uint32_t i = 0; i < DPP_CAR_PRI_NUM; i++) {
        out.pri[i] = pri[i];
    }
    *p_car_profile_cfg = out;
    return DPP_OK;
}

/*
 * Level A keeps track of the profiles last written in packet mode: they
 * take less room in a saved configuration.  A profile counts once however
 * often it is rewritten in the same mode.
 */
DPP_STATUS dpp_stat_car_profile_cfg_set(DPP_DEV_T *dev, uint32_t car_type, uint32_t pkt_sign, uint32_t profile_id,
                                        void *p_car_profile_cfg)
{
    // Checks the device and level before the store or any register is touched.
    if (DPP_STATUS rc = car_dispatch_check(dev, car_type, STAT_CAR_A_TYPE, __func__)) {
        return rc;
    }
    if (p_car_profile_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // This cast holds for every byte-mode path. The level-A packet path casts the same pointer to
    // the packet struct instead.
    auto *p_cfg = static_cast<DPP_STAT_CAR_PROFILE_CFG_T *>(p_car_profile_cfg);

    /* levels B and C keep no bookkeeping: written without the store's mutex */
    if (car_type != STAT_CAR_A_TYPE) {
        // Levels B and C log the dispatcher line and then write. Any pkt_sign value is accepted
        // for them and ignored.
        car_profile_set_trace(profile_id, car_type, pkt_sign);
        if (car_type == STAT_CAR_B_TYPE) {
            DPP_STATUS rc = dpp_stat_carb_profile_cfg_set(dev, profile_id, p_cfg);
            if (rc != DPP_OK) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_carb_profile_cfg_set");
            }
            return DPP_OK;
        }
        DPP_STATUS rc = dpp_stat_carc_profile_cfg_set(dev, profile_id, p_cfg);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_carc_profile_cfg_set");
        }
        return DPP_OK;
    }

    /* the write and the sign it leaves as one step (car_store_mutex_get) */
    VEXA_MUTEX_T *p_mutex = nullptr;
    // Only level A takes the mutex, because only level A changes the store.
    if (DPP_STATUS rc = car_store_mutex_get(dev, &p_mutex, __func__)) {
        return rc;
    }
    VexaMutexGuard guard(p_mutex);
    if (guard.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, guard.status(), "vexa_comm_mutex_lock");
    }
    // Indexing by dev_id is in range because car_dispatch_check bounded dev_id to the store's
    // size.
    DPP_CAR_SOFT_RESET_DATA_T &st = g_car_store_data[dev_id];

    // Only a pkt_sign of exactly 1 takes the packet path; any other value writes the byte-mode
    // record.
    if (pkt_sign == 1) {
        // dpp_stat_cara_pkt_profile_cfg_set rejects profile_id outside level A's profile count, so
        // once it returns DPP_OK the car_pkt_sign index is in range.
        DPP_STATUS rc = dpp_stat_cara_pkt_profile_cfg_set(
            dev, profile_id, static_cast<DPP_STAT_CAR_PKT_PROFILE_CFG_T *>(p_car_profile_cfg));
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_cara_pkt_profile_cfg_set");
        }
        // The count grows only on a change from byte mode to packet mode. Rewriting a packet
        // profile leaves it unchanged.
        if (st.car_pkt_sign[profile_id] == 0) {
            // The overflow check comes before both updates, so on failure neither the flag nor the
            // count changes, although the register write has already happened.
            if (DPP_STATUS ovf = VEXA_DEV_CHECK_ADD_OVF(dev_id, st.car0_pkt_num, 1)) {
                return ovf;
            }
            st.car_pkt_sign[profile_id] = 1;
            st.car0_pkt_num++;
        }
        return DPP_OK;
    }

    // Unlike the packet path, the byte-mode path logs the dispatcher line.
    car_profile_set_trace(profile_id, car_type, pkt_sign);
    DPP_STATUS rc = dpp_stat_cara_profile_cfg_set(dev, profile_id, p_cfg);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_cara_profile_cfg_set");
    }
    // Switching a profile from packet mode back to byte mode clears its flag and lowers the count,
    // which keeps car0_pkt_num equal to the number of flags set.
    if (st.car_pkt_sign[profile_id] == 1) {
        st.car_pkt_sign[profile_id] = 0;
        // The count never goes below zero.
        if (st.car0_pkt_num > 0) {
            st.car0_pkt_num--;
        }
    }
    return DPP_OK;
}

// The read takes no mutex, because it never touches the store.
DPP_STATUS dpp_stat_car_profile_cfg_get(DPP_DEV_T *dev, uint32_t car_type, uint32_t pkt_sign, uint32_t profile_id,
                                        void *p_car_profile_cfg)
{
    if (DPP_STATUS rc = car_dispatch_check(dev, car_type, STAT_CAR_A_TYPE, __func__)) {
        return rc;
    }
    if (p_car_profile_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    DPP_STATUS rc = DPP_OK;
    const char *callee = nullptr;
    auto *p_cfg = static_cast<DPP_STAT_CAR_PROFILE_CFG_T *>(p_car_profile_cfg);
    // As with the setter, pkt_sign selects the packet view only for level A, and the caller's
    // struct must match that view.
    if (car_type == STAT_CAR_A_TYPE && pkt_sign == 1) {
        rc = dpp_stat_cara_pkt_profile_cfg_get(dev, profile_id,
                                               static_cast<DPP_STAT_CAR_PKT_PROFILE_CFG_T *>(p_car_profile_cfg));
        callee = "dpp_stat_cara_pkt_profile_cfg_get";
    } else if (car_type == STAT_CAR_A_TYPE) {
        rc = dpp_stat_cara_profile_cfg_get(dev, profile_id, p_cfg);
        callee = "dpp_stat_cara_profile_cfg_get";
    } else if (car_type == STAT_CAR_B_TYPE) {
        rc = dpp_stat_carb_profile_cfg_get(dev, profile_id, p_cfg);
        callee = "dpp_stat_carb_profile_cfg_get";
    } else {
        rc = dpp_stat_carc_profile_cfg_get(dev, profile_id, p_cfg);
        callee = "dpp_stat_carc_profile_cfg_get";
    }
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, callee);
    }
    return DPP_OK;
}

/* ---- next-level maps ------------------------------------------------------------------------------- */

DPP_STATUS dpp_stat_car_queue_map_set(DPP_DEV_T *dev, uint32_t car_type, uint32_t flow_id, uint32_t map_flow_id,
                                      uint32_t map_sp)
{
    if (DPP_STATUS rc = car_dispatch_check(dev, car_type, STAT_CAR_A_TYPE, __func__)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    const CarLevelInfo &lv = car_level(car_type);
    // For level C this returns DPP_OK without checking or writing anything, since C has no next
    // level.
    if (lv.map_reg == 0) {
        return DPP_OK;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, flow_id, 0, lv.flow_num - 1)) {
        return rc;
    }
    // Map targets are bounded by the next level's flow count: level A maps into B's flows and
    // level B into C's.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, map_flow_id, 0, lv.map_flow_num - 1)) {
        return rc;
    }
    // map_sp is bounded by DPP_CAR_SP_MAX, inclusive.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, map_sp, 0, DPP_CAR_SP_MAX)) {
        return rc;
    }
    // The table-1 record type is used for both A and B. The asserts above give both tables the
    // same 8-byte size, and the initializer order places the flow id first and the sp second.
    DPP_STAT_CAR0_LOOK_UP_TABLE1_T rec = {map_flow_id, map_sp};
    DPP_STATUS rc = dpp_reg_write(dev, lv.map_reg, 0, flow_id, &rec);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_stat_car_queue_map_get(DPP_DEV_T *dev, uint32_t car_type, uint32_t flow_id, uint32_t *p_map_flow_id,
                                      uint32_t *p_map_sp)
{
    if (DPP_STATUS rc = car_dispatch_check(dev, car_type, STAT_CAR_A_TYPE, __func__)) {
        return rc;
    }
    // The output pointers are checked even for level C, which then returns without writing them.
    if (p_map_flow_id == nullptr || p_map_sp == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    const CarLevelInfo &lv = car_level(car_type);
    // For level C the outputs are left as they were and DPP_OK is returned.
    if (lv.map_reg == 0) {
        return DPP_OK;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, flow_id, 0, lv.flow_num - 1)) {
        return rc;
    }
    DPP_STAT_CAR0_LOOK_UP_TABLE1_T rec = {};
    DPP_STATUS rc = dpp_reg_read(dev, lv.map_reg, 0, flow_id, &rec);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    *p_map_flow_id = rec.cara_flow_id;
    *p_map_sp = rec.cara_sp;
    return DPP_OK;
}

/* ---- random-discard curves ---------------------------------------------------------------------------- */

DPP_STATUS dpp_stat_carb_random_ram_set(DPP_DEV_T *dev, uint32_t profile_id, DPP_CAR_RANDOM_RAM_T *p_random_ram_e,
                                        DPP_CAR_RANDOM_RAM_T *p_random_ram_c)
{
    // The B and C curve functions share car_random_write and car_random_read; level A has no curve
    // register.
    return car_random_write(dev, STAT_CAR_B_TYPE, profile_id, p_random_ram_e, p_random_ram_c, __func__);
}

DPP_STATUS dpp_stat_carc_random_ram_set(DPP_DEV_T *dev, uint32_t profile_id, DPP_CAR_RANDOM_RAM_T *p_random_ram_e,
                                        DPP_CAR_RANDOM_RAM_T *p_random_ram_c)
{
    return car_random_write(dev, STAT_CAR_C_TYPE, profile_id, p_random_ram_e, p_random_ram_c, __func__);
}

DPP_STATUS dpp_stat_carb_random_ram_get(DPP_DEV_T *dev, uint32_t profile_id, DPP_CAR_RANDOM_RAM_T *p_random_ram_e,
                                        DPP_CAR_RANDOM_RAM_T *p_random_ram_c)
{
    return car_random_read(dev, STAT_CAR_B_TYPE, profile_id, p_random_ram_e, p_random_ram_c, __func__);
}

DPP_STATUS dpp_stat_carc_random_ram_get(DPP_DEV_T *dev, uint32_t profile_id, DPP_CAR_RANDOM_RAM_T *p_random_ram_e,
                                        DPP_CAR_RANDOM_RAM_T *p_random_ram_c)
{
    return car_random_read(dev, STAT_CAR_C_TYPE, profile_id, p_random_ram_e, p_random_ram_c, __func__);
}

DPP_STATUS dpp_stat_car_random_ram_set(DPP_DEV_T *dev, uint32_t car_type, uint32_t profile_id,
                                       DPP_CAR_RANDOM_RAM_T *p_random_ram_e, DPP_CAR_RANDOM_RAM_T *p_random_ram_c)
{
    // A minimum of level B means car_type A fails the range check, so only B and C reach the curve
    // routines.
    if (DPP_STATUS rc = car_dispatch_check(dev, car_type, STAT_CAR_B_TYPE, __func__)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    // Anything that is not B here is C, given the range check above.
    if (car_type == STAT_CAR_B_TYPE) {
        DPP_STATUS rc = dpp_stat_carb_random_ram_set(dev, profile_id, p_random_ram_e, p_random_ram_c);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_carb_random_ram_set");
        }
        return DPP_OK;
    }
    DPP_STATUS rc = dpp_stat_carc_random_ram_set(dev, profile_id, p_random_ram_e, p_random_ram_c);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_carc_random_ram_set");
    }
    return DPP_OK;
}

DPP_STATUS dpp_stat_car_random_ram_get(DPP_DEV_T *dev, uint32_t car_type, uint32_t profile_id,
                                       DPP_CAR_RANDOM_RAM_T *p_random_ram_e, DPP_CAR_RANDOM_RAM_T *p_random_ram_c)
{
    // The same B-to-C range as the setter, so level A is rejected before any read.
    if (DPP_STATUS rc = car_dispatch_check(dev, car_type, STAT_CAR_B_TYPE, __func__)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (car_type == STAT_CAR_B_TYPE) {
        DPP_STATUS rc = dpp_stat_carb_random_ram_get(dev, profile_id, p_random_ram_e, p_random_ram_c);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_carb_random_ram_get");
        }
        return DPP_OK;
    }
    DPP_STATUS rc = dpp_stat_carc_random_ram_get(dev, profile_id, p_random_ram_e, p_random_ram_c);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_carc_random_ram_get");
    }
    return DPP_OK;
}

/* ---- single registers --------------------------------------------------------------------------------- */

DPP_STATUS dpp_stat_cara_queue_qvos_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t qvos_mode)
{
    // Each flow has one qvos word. The largest accepted mode is CAR_QVOS_MODE_OVERFLOW_2, and
    // flow_id is bounded by the level's flow count.
    return car_field_write(dev, STAT_CAR0_CARA_QOVS_RAM_RAM2r, flow_id, DPP_CAR_A_FLOW_NUM - 1, qvos_mode,
                           CAR_QVOS_MODE_OVERFLOW_2, __func__);
}

DPP_STATUS dpp_stat_cara_queue_qvos_get(DPP_DEV_T *dev, uint32_t flow_id, uint32_t *p_qvos_mode)
{
    return car_field_read(dev, STAT_CAR0_CARA_QOVS_RAM_RAM2r, flow_id, DPP_CAR_A_FLOW_NUM - 1, p_qvos_mode, __func__);
}

DPP_STATUS dpp_stat_carb_queue_qvos_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t qvos_mode)
{
    return car_field_write(dev, STAT_CAR0_CARB_QOVS_RAM_RAM2r, flow_id, DPP_CAR_B_FLOW_NUM - 1, qvos_mode,
                           CAR_QVOS_MODE_OVERFLOW_2, __func__);
}

DPP_STATUS dpp_stat_carb_queue_qvos_get(DPP_DEV_T *dev, uint32_t flow_id, uint32_t *p_qvos_mode)
{
    return car_field_read(dev, STAT_CAR0_CARB_QOVS_RAM_RAM2r, flow_id, DPP_CAR_B_FLOW_NUM - 1, p_qvos_mode, __func__);
}

DPP_STATUS dpp_stat_carc_queue_qvos_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t qvos_mode)
{
    return car_field_write(dev, STAT_CAR0_CARC_QOVS_RAM_RAM2r, flow_id, DPP_CAR_C_FLOW_NUM - 1, qvos_mode,
                           CAR_QVOS_MODE_OVERFLOW_2, __func__);
}

DPP_STATUS dpp_stat_carc_queue_qvos_get(DPP_DEV_T *dev, uint32_t flow_id, uint32_t *p_qvos_mode)
{
    return car_field_read(dev, STAT_CAR0_CARC_QOVS_RAM_RAM2r, flow_id, DPP_CAR_C_FLOW_NUM - 1, p_qvos_mode, __func__);
}

DPP_STATUS dpp_stat_cara_queue_appoint_mode_set(DPP_DEV_T *dev, uint32_t global_en, uint32_t sp_en,
                                                uint32_t appoint_sp, uint32_t appoint_queue)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // The two enables are single bits, the sp is bounded by DPP_CAR_SP_MAX, and the queue is a
    // level-A flow id.
    const uint32_t limits[][2] = {{global_en, 1}, {sp_en, 1}, {appoint_sp, DPP_CAR_SP_MAX},
                                  {appoint_queue, DPP_CAR_A_FLOW_NUM - 1}};
    for (const auto &l : limits) {
        if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, l[0], 0, l[1])) {
            return rc;
        }
    }
    // The initializer order has to follow the record's field order, which the getter reads back as
    // the qnum enable, the sp enable, the sp and the qnum.
    DPP_STAT_CAR0_CARA_APPOINT_QNUM_OR_SP_T rec = {global_en, sp_en, appoint_sp, appoint_queue};
    // A single register instance, always at index 0.
    DPP_STATUS rc = dpp_reg_write(dev, STAT_CAR0_CARA_APPOINT_QNUM_OR_SPr, 0, 0, &rec);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_stat_cara_queue_appoint_mode_get(DPP_DEV_T *dev, uint32_t *p_global_en, uint32_t *p_sp_en,
                                                uint32_t *p_appoint_sp, uint32_t *p_appoint_queue)
{
    if (dev == nullptr || p_global_en == nullptr || p_sp_en == nullptr || p_appoint_sp == nullptr ||
        p_appoint_queue == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // Read into a zeroed local; the outputs change only on success.
    DPP_STAT_CAR0_CARA_APPOINT_QNUM_OR_SP_T rec = {};
    DPP_STATUS rc = dpp_reg_read(dev, STAT_CAR0_CARA_APPOINT_QNUM_OR_SPr, 0, 0, &rec);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    *p_global_en = rec.cara_appoint_qnum_or_not;
    *p_sp_en = rec.cara_appoint_sp_or_not;
    *p_appoint_sp = rec.cara_plcr_stat_sp;
    *p_appoint_queue = rec.cara_plcr_stat_qnum;
    return DPP_OK;
}

DPP_STATUS dpp_stat_cara_dbg_cnt_mode_set(DPP_DEV_T *dev, uint32_t overflow_mode, uint32_t rd_mode)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // The overflow mode is bounded by the CAR_RE_COUNT enumerator and the read mode by
    // CAR_READ_AND_CLEAR, inclusive.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, overflow_mode, 0, CAR_RE_COUNT)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, rd_mode, 0, CAR_READ_AND_CLEAR)) {
        return rc;
    }
    // The initializer order follows the record: the overflow mode first, then the read mode.
    DPP_STAT_CAR0_CARA_CFGMT_COUNT_MODE_T rec = {overflow_mode, rd_mode};
    DPP_STATUS rc = dpp_reg_write(dev, STAT_CAR0_CARA_CFGMT_COUNT_MODEr, 0, 0, &rec);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_stat_cara_dbg_cnt_mode_get(DPP_DEV_T *dev, uint32_t *p_overflow_mode, uint32_t *p_rd_mode)
{
    if (dev == nullptr || p_overflow_mode == nullptr || p_rd_mode == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    DPP_STAT_CAR0_CARA_CFGMT_COUNT_MODE_T rec = {};
    DPP_STATUS rc = dpp_reg_read(dev, STAT_CAR0_CARA_CFGMT_COUNT_MODEr, 0, 0, &rec);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    *p_overflow_mode = rec.cara_cfgmt_count_overflow_mode;
    *p_rd_mode = rec.cara_cfgmt_count_rd_mode;
    return DPP_OK;
}

DPP_STATUS dpp_stat_car_en_mode_set(DPP_DEV_T *dev, uint32_t mode)
{
    // A single register at index 0. The largest accepted mode is DPP_CAR_EN_MODE_A_B_EN.
    return car_field_write(dev, STAT_CAR0_CAR_HIERARCHY_MODEr, 0, 0, mode, DPP_CAR_EN_MODE_A_B_EN, __func__);
}

DPP_STATUS dpp_stat_car_en_mode_get(DPP_DEV_T *dev, uint32_t *p_mode)
{
    return car_field_read(dev, STAT_CAR0_CAR_HIERARCHY_MODEr, 0, 0, p_mode, __func__);
}

DPP_STATUS dpp_stat_car_pkt_size_offset_set(DPP_DEV_T *dev, uint32_t pkt_size_off)
{
    // With UINT32_MAX as the bound, every offset passes the value check.
    return car_field_write(dev, STAT_CAR0_PKT_SIZE_OFFSETr, 0, 0, pkt_size_off, UINT32_MAX, __func__);
}

DPP_STATUS dpp_stat_car_pkt_size_offset_get(DPP_DEV_T *dev, uint32_t *p_pkt_size_off)
{
    return car_field_read(dev, STAT_CAR0_PKT_SIZE_OFFSETr, 0, 0, p_pkt_size_off, __func__);
}

DPP_STATUS dpp_stat_cara_max_pkt_size_set(DPP_DEV_T *dev, uint32_t max_pkt_size)
{
    // Each level has its own max-size register, and all three share the DPP_CAR_MAX_PKT_SIZE_MAX
    // bound.
    return car_field_write(dev, STAT_CAR0_MAX_PKT_SIZE_Ar, 0, 0, max_pkt_size, DPP_CAR_MAX_PKT_SIZE_MAX, __func__);
}

DPP_STATUS dpp_stat_cara_max_pkt_size_get(DPP_DEV_T *dev, uint32_t *p_max_pkt_size)
{
    return car_field_read(dev, STAT_CAR0_MAX_PKT_SIZE_Ar, 0, 0, p_max_pkt_size, __func__);
}

DPP_STATUS dpp_stat_carb_max_pkt_size_set(DPP_DEV_T *dev, uint32_t max_pkt_size)
{
    return car_field_write(dev, STAT_CAR0_MAX_PKT_SIZE_Br, 0, 0, max_pkt_size, DPP_CAR_MAX_PKT_SIZE_MAX, __func__);
}

DPP_STATUS dpp_stat_carb_max_pkt_size_get(DPP_DEV_T *dev, uint32_t *p_max_pkt_size)
{
    return car_field_read(dev, STAT_CAR0_MAX_PKT_SIZE_Br, 0, 0, p_max_pkt_size, __func__);
}

DPP_STATUS dpp_stat_carc_max_pkt_size_set(DPP_DEV_T *dev, uint32_t max_pkt_size)
{
    return car_field_write(dev, STAT_CAR0_MAX_PKT_SIZE_Cr, 0, 0, max_pkt_size, DPP_CAR_MAX_PKT_SIZE_MAX, __func__);
}

DPP_STATUS dpp_stat_carc_max_pkt_size_get(DPP_DEV_T *dev, uint32_t *p_max_pkt_size)
{
    return car_field_read(dev, STAT_CAR0_MAX_PKT_SIZE_Cr, 0, 0, p_max_pkt_size, __func__);
}

DPP_STATUS dpp_stat_car_max_pkt_size_set(DPP_DEV_T *dev, uint32_t car_type, uint32_t max_pkt_size)
{
    if (DPP_STATUS rc = car_dispatch_check(dev, car_type, STAT_CAR_A_TYPE, __func__)) {
        return rc;
    }
    // The register comes from the level's table row; errors name this dispatcher through __func__.
    return car_field_write(dev, car_level(car_type).max_pkt_reg, 0, 0, max_pkt_size, DPP_CAR_MAX_PKT_SIZE_MAX,
                           __func__);
}

DPP_STATUS dpp_stat_car_max_pkt_size_get(DPP_DEV_T *dev, uint32_t car_type, uint32_t *p_max_pkt_size)
{
    if (DPP_STATUS rc = car_dispatch_check(dev, car_type, STAT_CAR_A_TYPE, __func__)) {
        return rc;
    }
    return car_field_read(dev, car_level(car_type).max_pkt_reg, 0, 0, p_max_pkt_size, __func__);
}

/*
 * Size of a saved configuration: 5 words per flow binding plus a 5-word
 * head, and all 672 profiles at 140 bytes, packet-mode ones 92 bytes less.
 */
DPP_STATUS dpp_stat_car_glb_size_get(DPP_DEV_T *dev, uint32_t *p_size)
{
    if (dev == nullptr || p_size == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // dev_id is checked against the store's size before it is used as an index.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    /* a consistent view of the counts: the dispatchers change them under the mutex */
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = car_store_mutex_get(dev, &p_mutex, __func__)) {
        return rc;
    }
    // Held until return, so the counts read below come from one state that no dispatcher is
    // halfway through changing.
    VexaMutexGuard guard(p_mutex);
    if (guard.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, guard.status(), "vexa_comm_mutex_lock");
    }
    const DPP_CAR_SOFT_RESET_DATA_T &st = g_car_store_data[dev_id];
    // A store that is not marked initialised reports a size of 4 bytes and succeeds.
    if (st.is_init == 0) {
        VEXA_COMM_PRINT("Not init!!!\n");
        *p_size = 4;
        return DPP_OK;
    }
    constexpr uint32_t k_profile_bytes = 140;
    constexpr uint32_t k_pkt_profile_saving = 92;
    constexpr uint32_t k_profiles_bytes = DPP_CAR_PROFILE_ALL_NUM * k_profile_bytes;
    // Pins the profile area at 672 profiles times 140 bytes.
    static_assert(k_profiles_bytes == 94080);

    uint32_t k = st.car0_pkt_num;
    // Because k is at most the number of profiles, k * 92 is at most 672 * 92 = 61824, below
    // 94080, so the profile area computed below cannot wrap.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, k, 0, DPP_CAR_PROFILE_ALL_NUM)) {
        return rc;
    }
    // Every addition and multiplication on the sizes is checked for overflow before it is done.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_ADD_OVF(dev_id, st.cara_flow_num, st.carb_flow_num)) {
        return rc;
    }
    uint32_t n = st.cara_flow_num + st.carb_flow_num;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_ADD_OVF(dev_id, n, st.carc_flow_num)) {
        return rc;
    }
    n += st.carc_flow_num;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_MUL_OVF(dev_id, n, 5)) {
        return rc;
    }
    // Worked example: with 2 A, 1 B and 0 C bindings, n = 3 and words = 15. Adding the 5 head
    // words gives 20 words, or 80 bytes.
    uint32_t words = n * 5;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_ADD_OVF(dev_id, words, 5)) {
        return rc;
    }
    words += 5;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_MUL_OVF(dev_id, words, 4)) {
        return rc;
    }
    uint32_t size = words * 4;
    // Continuing the example, one packet-mode profile gives 94080 - 92 = 93988 bytes, so the
    // reported size is 80 + 93988 = 94068.
    uint32_t profiles = k_profiles_bytes - k * k_pkt_profile_saving;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_ADD_OVF(dev_id, size, profiles)) {
        return rc;
    }
    size += profiles;
    VEXA_COMM_PRINT("glb_size = %d!!!\n", static_cast<int>(size));
    *p_size = size;
    return DPP_OK;
}

} /* extern "C" */
