/*
 * Agent message channel: synchronous request/reply messages to the
 * adapter's management firmware through the sibling module's BAR message
 * transport.  Every body is a packed little-endian layout fixed by the
 * firmware; the records below are laid out so that their natural layout is
 * the wire layout, which the static_asserts pin.
 */
#ifndef DPP_AGENT_CHANNEL_H
#define DPP_AGENT_CHANNEL_H

#include <cstddef>

#include "dpp_dev.h"

/* The records are the wire bytes, which holds on a little-endian host only. */
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "agent messages assume a little-endian host");

/* Message type codes, stored in byte 1 (type) of every record. The uint8_t base makes each code
   fit that single byte. Each sender in the channel writes exactly one code: register access uses
   DPP_REG_MSG, queue requests use DPP_DTB_MSG, scheduler ids use DPP_TM_MSG, and so on. A new code
   must keep its number, because the firmware matches on the value. */
typedef enum dpp_agent_msg_type : uint8_t {
    DPP_REG_MSG = 0,
    DPP_DTB_MSG = 1,
    DPP_TM_MSG = 2,
    DPP_PLCR_MSG = 3,
    DPP_TLB_MSG = 4,
    DPP_FLR_MSG = 5,
    DPP_RESET_MSG = 6,
    DPP_PXE_MSG = 7,
    DPP_TM_FLOW_SHAPE = 8,
    DPP_TM_TD = 9,
    DPP_TM_SE_SHAPE = 10,
    DPP_TM_PP_SHAPE = 11,
    DPP_PLCR_CAR_RATE = 12,
    DPP_PLCR_CAR_PKT_RATE = 13,
    DPP_PPU_THASH_RSK = 14,
    DPP_MSG_MAX = 15,
} DPP_AGENT_MSG_TYPE_E;

/* Operation byte of the register record. The register path copies the caller's image into val only
   for DPP_WR. Note that 0 means write here, which is the reverse of DPP_PPU_THASH_RSK_OPER_E
   below. */
typedef enum dpp_agent_msg_oper : uint8_t {
    DPP_WR = 0,
    DPP_RD = 1,
} DPP_AGENT_MSG_OPER_E;

/* Operation byte of the DTB record: one value asks the firmware for a queue, the other hands back
   a queue id. */
typedef enum dpp_msg_dtb_oper : uint8_t {
    QUEUE_REQUEST = 0,
    QUEUE_RELEASE = 1,
} DPP_MSG_DTB_OPER_E;

/* Operation byte of the TM record. SEID_REQUEST and SEID_RELEASE come from the request and release
   calls. SEID_QUERY is sent only by the base-node lookup. */
typedef enum dpp_msg_tm_oper : uint8_t {
    SEID_REQUEST = 0,
    SEID_RELEASE = 1,
    SEID_QUERY = 2,
} DPP_MSG_TM_OPER_E;

/* Operation byte of the PLCR record, for requesting or releasing a profile id. */
typedef enum dpp_msg_plcr_oper : uint8_t {
    PROFILEID_REQUEST = 0,
    PROFILEID_RELEASE = 1,
} DPP_MSG_PLCR_OPER_E;

/* Key operation as passed in by the caller. The base is uint32_t, but the sender range-checks the
   value to 0..1 and then narrows it into the one-byte oper field. Here 0 means read, unlike
   DPP_WR, which is 0. */
typedef enum dpp_ppu_thash_rsk_oper_e : uint32_t {
    DPP_PPU_THASH_RSK_RD = 0,
    DPP_PPU_THASH_RSK_WR = 1,
} DPP_PPU_THASH_RSK_OPER_E;

/* Scheduler kinds carried in the TM record's 32-bit sche_type. Only FLOW_SCHE lets the caller's
   num through; every other kind is sent with num 1. The base-node lookup always sends WFQ_SCHE. */
typedef enum dpp_cosq_sche_type : uint32_t {
    FQ_SCHE = 0,
    FQ2_SCHE = 1,
    FQ4_SCHE = 2,
    FQ8_SCHE = 3,
    SP_SCHE = 4,
    WFQ_SCHE = 5,
    WFQ2_SCHE = 6,
    WFQ4_SCHE = 7,
    WFQ8_SCHE = 8,
    FLOW_SCHE = 9,
    SCHE_TYPE = 10,
} DPP_COSQ_SCHE_TYPE_E;

/* Capacity of the val array, and the upper bound that the register read and write check on
   reg_width. That check keeps the copy into val inside the record. */
#define DPP_AGENT_REG_VAL_MAX 128u      /* bytes of a register image */
/* Exact size of the name field. A longer caller name is cut to its first 32 characters, and no
   terminator is stored. */
#define DPP_AGENT_DTB_NAME_LEN 32u
/* Placed in se_id or profile_id of requests and of the base-node query, where the firmware assigns
   the id itself. Releases carry the real id instead. */
#define DPP_AGENT_ID_NONE 0xFFFFu       /* "allocate one" in id requests */
/* Used with WFQ_SCHE and num 1 in the SEID_QUERY message. */
#define DPP_AGENT_BASE_NODE_LEVEL 4u    /* scheduling level of a port's base node */
/* Length of each priority array in the CAR records. The static_assert further down ties it to
   DPP_CAR_PRI_NUM, so that copying the caller's arrays by the record's sizeof moves exactly the
   same number of words. */
#define DPP_AGENT_CAR_PRI_NUM 8u
/* Ten words are 40 bytes, or 320 bits, covering rsk_319_288 down to rsk_031_000. The sender
   asserts that these fields fill the record from offset 4 to its end. */
#define DPP_AGENT_THASH_RSK_WORDS 10u

/* ---- wire layouts --------------------------------------------------------- */
typedef struct dpp_agent_channel_reg_msg {
    /* The register path always sends 0 here; the other records set devId from the device or leave
       it zeroed. */
    uint8_t devId;
    uint8_t type;
    /* Narrowed from the caller's 32-bit reg_type, so only its low byte is sent. */
    uint8_t subtype;   /* register type of the catalogue */
    uint8_t oper;      /* DPP_WR / DPP_RD */
    uint32_t reg_no;
    uint32_t addr;
    /* Computed as reg_width / 4 with floor division; a 16-byte register gives 4. */
    uint32_t val_len;  /* register width in 32-bit words */
    uint8_t val[DPP_AGENT_REG_VAL_MAX];
} DPP_AGENT_CHANNEL_REG_MSG_T;
/* The four header bytes, three words and a 128-byte image give 16 + 128 = 144. The offset checks
   prove there is no padding. */
static_assert(sizeof(DPP_AGENT_CHANNEL_REG_MSG_T) == 144);
static_assert(offsetof(DPP_AGENT_CHANNEL_REG_MSG_T, devId) == 0);
static_assert(offsetof(DPP_AGENT_CHANNEL_REG_MSG_T, type) == 1);
static_assert(offsetof(DPP_AGENT_CHANNEL_REG_MSG_T, subtype) == 2);
static_assert(offsetof(DPP_AGENT_CHANNEL_REG_MSG_T, oper) == 3);
static_assert(offsetof(DPP_AGENT_CHANNEL_REG_MSG_T, reg_no) == 4);
static_assert(offsetof(DPP_AGENT_CHANNEL_REG_MSG_T, addr) == 8);
static_assert(offsetof(DPP_AGENT_CHANNEL_REG_MSG_T, val_len) == 12);
static_assert(offsetof(DPP_AGENT_CHANNEL_REG_MSG_T, val) == 16);

/* Record for requesting and releasing DTB queues. devId is the low byte of the device's device_id;
   vport is filled only on request and queue_id only on release. */
typedef struct dpp_agent_channel_dtb_msg {
    uint8_t devId;
    uint8_t type;
    uint8_t oper;      /* QUEUE_REQUEST / QUEUE_RELEASE */
    uint8_t rsv;
    /* Filled with strnlen-bounded copying into a zeroed record. A 5-character name leaves bytes
       5..31 at 0; a 40-character name fills all 32 bytes with no terminator. */
    char name[DPP_AGENT_DTB_NAME_LEN];  /* no terminator, zero-padded */
    uint32_t vport;
    uint32_t queue_id;
} DPP_AGENT_CHANNEL_DTB_MSG_T;
/* 4 header bytes + 32 name bytes + 2 words = 44. */
static_assert(sizeof(DPP_AGENT_CHANNEL_DTB_MSG_T) == 44);
static_assert(offsetof(DPP_AGENT_CHANNEL_DTB_MSG_T, devId) == 0);
static_assert(offsetof(DPP_AGENT_CHANNEL_DTB_MSG_T, type) == 1);
static_assert(offsetof(DPP_AGENT_CHANNEL_DTB_MSG_T, oper) == 2);
static_assert(offsetof(DPP_AGENT_CHANNEL_DTB_MSG_T, rsv) == 3);
static_assert(offsetof(DPP_AGENT_CHANNEL_DTB_MSG_T, name) == 4);
static_assert(offsetof(DPP_AGENT_CHANNEL_DTB_MSG_T, vport) == 36);
static_assert(offsetof(DPP_AGENT_CHANNEL_DTB_MSG_T, queue_id) == 40);

/* Record for scheduler element ids. devId is always 0. se_id carries DPP_AGENT_ID_NONE on request
   and query, and the real id on release. */
typedef struct dpp_agent_channel_tm_msg {
    uint8_t devId;
    uint8_t type;
    uint8_t oper;      /* SEID_REQUEST / SEID_RELEASE / SEID_QUERY */
    /* One byte only: the builder narrows the caller's 32-bit num, so 300 with FLOW_SCHE arrives as
       44. */
    uint8_t num;
    uint32_t port;
    uint32_t vport;
    uint32_t sche_level;
    uint32_t sche_type;
    uint32_t se_id;
} DPP_AGENT_CHANNEL_TM_MSG_T;
/* 4 header bytes + five words = 24. Offsets 0 and 1 need no check, since devId and type are the
   first two bytes. */
static_assert(sizeof(DPP_AGENT_CHANNEL_TM_MSG_T) == 24);
static_assert(offsetof(DPP_AGENT_CHANNEL_TM_MSG_T, oper) == 2);
static_assert(offsetof(DPP_AGENT_CHANNEL_TM_MSG_T, num) == 3);
static_assert(offsetof(DPP_AGENT_CHANNEL_TM_MSG_T, port) == 4);
static_assert(offsetof(DPP_AGENT_CHANNEL_TM_MSG_T, vport) == 8);
static_assert(offsetof(DPP_AGENT_CHANNEL_TM_MSG_T, sche_level) == 12);
static_assert(offsetof(DPP_AGENT_CHANNEL_TM_MSG_T, sche_type) == 16);
static_assert(offsetof(DPP_AGENT_CHANNEL_TM_MSG_T, se_id) == 20);

/* Record for policer profile ids. devId and rsv are left 0 by zero-initialising. */
typedef struct dpp_agent_channel_plcr_msg {
    uint8_t devId;
    uint8_t type;
    uint8_t oper;      /* PROFILEID_REQUEST / PROFILEID_RELEASE */
    uint8_t rsv;
    uint32_t vport;
    uint32_t car_type;
    /* DPP_AGENT_ID_NONE on request, the id being freed on release. */
    uint32_t profile_id;
} DPP_AGENT_CHANNEL_PLCR_MSG_T;
/* 4 + 3 × 4 = 16. */
static_assert(sizeof(DPP_AGENT_CHANNEL_PLCR_MSG_T) == 16);
static_assert(offsetof(DPP_AGENT_CHANNEL_PLCR_MSG_T, oper) == 2);
static_assert(offsetof(DPP_AGENT_CHANNEL_PLCR_MSG_T, vport) == 4);
static_assert(offsetof(DPP_AGENT_CHANNEL_PLCR_MSG_T, car_type) == 8);
static_assert(offsetof(DPP_AGENT_CHANNEL_PLCR_MSG_T, profile_id) == 12);

/* Flow shaping record. Only type and the six values are set, so devId, oper and rsv are sent as 0.
   The firmware's result comes back in reply byte 0. */
typedef struct dpp_agent_tm_flow_shape_msg {
    uint8_t devId;
    uint8_t type;
    uint8_t oper;
    uint8_t rsv;
    uint32_t flow_id;
    uint32_t cir;
    uint32_t cbs;
    uint32_t db_en;
    uint32_t eir;
    uint32_t ebs;
} DPP_AGENT_TM_FLOW_SHAPE_MSG_T;
/* 4 + 6 × 4 = 28. */
static_assert(sizeof(DPP_AGENT_TM_FLOW_SHAPE_MSG_T) == 28);
static_assert(offsetof(DPP_AGENT_TM_FLOW_SHAPE_MSG_T, flow_id) == 4);
static_assert(offsetof(DPP_AGENT_TM_FLOW_SHAPE_MSG_T, cir) == 8);
static_assert(offsetof(DPP_AGENT_TM_FLOW_SHAPE_MSG_T, cbs) == 12);
static_assert(offsetof(DPP_AGENT_TM_FLOW_SHAPE_MSG_T, db_en) == 16);
static_assert(offsetof(DPP_AGENT_TM_FLOW_SHAPE_MSG_T, eir) == 20);
static_assert(offsetof(DPP_AGENT_TM_FLOW_SHAPE_MSG_T, ebs) == 24);

/* Tail drop threshold record; devId, oper and rsv are sent as 0. */
typedef struct dpp_agent_tm_td_msg {
    uint8_t devId;
    uint8_t type;
    uint8_t oper;
    uint8_t rsv;
    uint32_t level;
    uint32_t id;
    uint32_t td_th;
} DPP_AGENT_TM_TD_MSG_T;
/* 4 + 3 × 4 = 16. */
static_assert(sizeof(DPP_AGENT_TM_TD_MSG_T) == 16);
static_assert(offsetof(DPP_AGENT_TM_TD_MSG_T, level) == 4);
static_assert(offsetof(DPP_AGENT_TM_TD_MSG_T, id) == 8);
static_assert(offsetof(DPP_AGENT_TM_TD_MSG_T, td_th) == 12);

/* Scheduler element shaping record, with the same 28-byte shape as the flow record but a different
   field order after se_id. */
typedef struct dpp_agent_tm_se_shape_msg {
    uint8_t devId;
    uint8_t type;
    uint8_t oper;
    uint8_t rsv;
    uint32_t se_id;
    uint32_t pir;
    uint32_t pbs;
    uint32_t db_en;
    uint32_t cir;
    uint32_t cbs;
} DPP_AGENT_TM_SE_SHAPE_MSG_T;
/* 4 + 6 × 4 = 28. */
static_assert(sizeof(DPP_AGENT_TM_SE_SHAPE_MSG_T) == 28);
static_assert(offsetof(DPP_AGENT_TM_SE_SHAPE_MSG_T, se_id) == 4);
static_assert(offsetof(DPP_AGENT_TM_SE_SHAPE_MSG_T, pir) == 8);
static_assert(offsetof(DPP_AGENT_TM_SE_SHAPE_MSG_T, pbs) == 12);
static_assert(offsetof(DPP_AGENT_TM_SE_SHAPE_MSG_T, db_en) == 16);
static_assert(offsetof(DPP_AGENT_TM_SE_SHAPE_MSG_T, cir) == 20);
static_assert(offsetof(DPP_AGENT_TM_SE_SHAPE_MSG_T, cbs) == 24);

/* Port shaping record; devId, oper and rsv are sent as 0. */
typedef struct dpp_agent_tm_pp_shape_msg {
    uint8_t devId;
    uint8_t type;
    uint8_t oper;
    uint8_t rsv;
    uint32_t pp_port;
    uint32_t cir;
    uint32_t cbs;
    uint32_t c_en;
} DPP_AGENT_TM_PP_SHAPE_MSG_T;
/* 4 + 4 × 4 = 20. */
static_assert(sizeof(DPP_AGENT_TM_PP_SHAPE_MSG_T) == 20);
static_assert(offsetof(DPP_AGENT_TM_PP_SHAPE_MSG_T, pp_port) == 4);
static_assert(offsetof(DPP_AGENT_TM_PP_SHAPE_MSG_T, cir) == 8);
static_assert(offsetof(DPP_AGENT_TM_PP_SHAPE_MSG_T, cbs) == 12);
static_assert(offsetof(DPP_AGENT_TM_PP_SHAPE_MSG_T, c_en) == 16);

/* Byte-mode CAR profile, used for every level and mode except level 0 in packet mode. car_level
   and profile_id come from the call's arguments. All other fields, pkt_sign included, are copied
   unchanged from the caller's DPP_STAT_CAR_PROFILE_CFG_T. */
typedef struct dpp_agent_car_profile_msg {
    uint8_t devId;
    uint8_t type;
    uint8_t oper;
    uint8_t rsv;
    uint32_t car_level;
    uint32_t profile_id;
    uint32_t pkt_sign;
    uint32_t cd;
    uint32_t cf;
    uint32_t cm;
    uint32_t cir;
    uint32_t cbs;
    uint32_t eir;
    uint32_t ebs;
    uint32_t random_disc_e;
    uint32_t random_disc_c;
    uint32_t c_pri[DPP_AGENT_CAR_PRI_NUM];
    uint32_t e_green_pri[DPP_AGENT_CAR_PRI_NUM];
    uint32_t e_yellow_pri[DPP_AGENT_CAR_PRI_NUM];
} DPP_AGENT_CAR_PROFILE_MSG_T;
/* Twelve words after the 4-byte header end at 52, and three arrays of eight words add 96, giving
   148. */
static_assert(sizeof(DPP_AGENT_CAR_PROFILE_MSG_T) == 148);
static_assert(offsetof(DPP_AGENT_CAR_PROFILE_MSG_T, car_level) == 4);
static_assert(offsetof(DPP_AGENT_CAR_PROFILE_MSG_T, profile_id) == 8);
static_assert(offsetof(DPP_AGENT_CAR_PROFILE_MSG_T, pkt_sign) == 12);
static_assert(offsetof(DPP_AGENT_CAR_PROFILE_MSG_T, cd) == 16);
static_assert(offsetof(DPP_AGENT_CAR_PROFILE_MSG_T, cf) == 20);
static_assert(offsetof(DPP_AGENT_CAR_PROFILE_MSG_T, cm) == 24);
static_assert(offsetof(DPP_AGENT_CAR_PROFILE_MSG_T, cir) == 28);
static_assert(offsetof(DPP_AGENT_CAR_PROFILE_MSG_T, cbs) == 32);
static_assert(offsetof(DPP_AGENT_CAR_PROFILE_MSG_T, eir) == 36);
static_assert(offsetof(DPP_AGENT_CAR_PROFILE_MSG_T, ebs) == 40);
static_assert(offsetof(DPP_AGENT_CAR_PROFILE_MSG_T, random_disc_e) == 44);
static_assert(offsetof(DPP_AGENT_CAR_PROFILE_MSG_T, random_disc_c) == 48);
static_assert(offsetof(DPP_AGENT_CAR_PROFILE_MSG_T, c_pri) == 52);
static_assert(offsetof(DPP_AGENT_CAR_PROFILE_MSG_T, e_green_pri) == 84);
static_assert(offsetof(DPP_AGENT_CAR_PROFILE_MSG_T, e_yellow_pri) == 116);

/* Packet-mode CAR profile, sent only when car_type is 0 and pkt_sign is 1. It carries one priority
   array instead of three. */
typedef struct dpp_agent_car_pkt_profile_msg {
    uint8_t devId;
    uint8_t type;
    uint8_t oper;
    uint8_t rsv;
    uint32_t car_level;
    uint32_t profile_id;
    uint32_t pkt_sign;
    uint32_t cir;
    uint32_t cbs;
    uint32_t pri[DPP_AGENT_CAR_PRI_NUM];
} DPP_AGENT_CAR_PKT_PROFILE_MSG_T;
/* 24 bytes of header and words plus 8 × 4 priority bytes give 56. */
static_assert(sizeof(DPP_AGENT_CAR_PKT_PROFILE_MSG_T) == 56);
static_assert(offsetof(DPP_AGENT_CAR_PKT_PROFILE_MSG_T, car_level) == 4);
static_assert(offsetof(DPP_AGENT_CAR_PKT_PROFILE_MSG_T, profile_id) == 8);
static_assert(offsetof(DPP_AGENT_CAR_PKT_PROFILE_MSG_T, pkt_sign) == 12);
static_assert(offsetof(DPP_AGENT_CAR_PKT_PROFILE_MSG_T, cir) == 16);
static_assert(offsetof(DPP_AGENT_CAR_PKT_PROFILE_MSG_T, cbs) == 20);
static_assert(offsetof(DPP_AGENT_CAR_PKT_PROFILE_MSG_T, pri) == 24);

/* RSS hash key record. A write copies the caller's ten words over these fields in a single block
   starting at rsk_319_288. Field order is therefore the order of p_para, most significant word
   first, and must not change. For a read the fields stay zero. */
typedef struct dpp_agent_ppu_thash_rsk_msg {
    uint8_t devId;
    uint8_t type;
    uint8_t oper;      /* DPP_PPU_THASH_RSK_RD / _WR */
    uint8_t rsv;
    uint32_t rsk_319_288;
    uint32_t rsk_287_256;
    uint32_t rsk_255_224;
    uint32_t rsk_223_192;
    uint32_t rsk_191_160;
    uint32_t rsk_159_128;
    uint32_t rsk_127_096;
    uint32_t rsk_095_064;
    uint32_t rsk_063_032;
    uint32_t rsk_031_000;
} DPP_AGENT_PPU_THASH_RSK_MSG_T;
/* 4 + 10 × 4 = 44. */
static_assert(sizeof(DPP_AGENT_PPU_THASH_RSK_MSG_T) == 44);
static_assert(offsetof(DPP_AGENT_PPU_THASH_RSK_MSG_T, oper) == 2);
static_assert(offsetof(DPP_AGENT_PPU_THASH_RSK_MSG_T, rsk_319_288) == 4);
static_assert(offsetof(DPP_AGENT_PPU_THASH_RSK_MSG_T, rsk_287_256) == 8);
static_assert(offsetof(DPP_AGENT_PPU_THASH_RSK_MSG_T, rsk_255_224) == 12);
static_assert(offsetof(DPP_AGENT_PPU_THASH_RSK_MSG_T, rsk_223_192) == 16);
static_assert(offsetof(DPP_AGENT_PPU_THASH_RSK_MSG_T, rsk_191_160) == 20);
static_assert(offsetof(DPP_AGENT_PPU_THASH_RSK_MSG_T, rsk_159_128) == 24);
static_assert(offsetof(DPP_AGENT_PPU_THASH_RSK_MSG_T, rsk_127_096) == 28);
static_assert(offsetof(DPP_AGENT_PPU_THASH_RSK_MSG_T, rsk_095_064) == 32);
static_assert(offsetof(DPP_AGENT_PPU_THASH_RSK_MSG_T, rsk_063_032) == 36);
static_assert(offsetof(DPP_AGENT_PPU_THASH_RSK_MSG_T, rsk_031_000) == 40);

/* In-memory handle of one message body. */
typedef struct dpp_agent_channel_msg {
    /* Set by the sender to sizeof the body and checked not to exceed 0xFFFF, because the
       transport's payload_len is 16 bits. */
    uint32_t msg_len;
    /* Points at the caller's record and is handed to the transport during the call; the handle
       does not own it. */
    void *msg;
} DPP_AGENT_CHANNEL_MSG_T;

/* Reply framing written by the transport ahead of the payload. */
#define DPP_AGENT_REPLY_HEAD_LEN 4u
/* Byte 0 of the reply must equal this value, or the exchange is treated as failed. Bytes 1 and 2
   hold the payload length, low byte first; byte 3 is not read. */
#define DPP_AGENT_REPLY_VALID 0xFFu

/* The CAR profile records (DPP_STAT_CAR_PROFILE_CFG_T,
 * DPP_STAT_CAR_PKT_PROFILE_CFG_T) are the caller's: public header. */
static_assert(DPP_CAR_PRI_NUM == DPP_AGENT_CAR_PRI_NUM);

extern "C" {
/* Load/unload hooks: nothing to set up. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_init(void);
/* Returns DPP_OK without touching any state, so calling it any number of times does nothing. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_exit(void);

/* One exchange; copies min(rep_len, reply length) payload bytes to pData. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_sync_send(DPP_DEV_T *dev, DPP_AGENT_CHANNEL_MSG_T *pMsg, void *pData,
                                                     uint32_t rep_len);
/* Runs the exchange, then reads the first 4 bytes of pData as a host-order status word; any
   non-zero value fails. With rep_len below 4, the missing status bytes count as 0. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_reg_sync_send(DPP_DEV_T *dev, DPP_AGENT_CHANNEL_REG_MSG_T *pMsg,
                                                         void *pData, uint32_t rep_len);
/* Thin typed wrapper: checks its pointers, then sends sizeof the record. Any failure of the
   exchange is logged and returned as DPP_ERR. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_dtb_sync_send(DPP_DEV_T *dev, DPP_AGENT_CHANNEL_DTB_MSG_T *pMsg,
                                                         void *pData, uint32_t rep_len);
/* Same as the DTB wrapper, for the TM record. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_tm_sync_send(DPP_DEV_T *dev, DPP_AGENT_CHANNEL_TM_MSG_T *pMsg,
                                                        void *pData, uint32_t rep_len);
/* Same as the DTB wrapper, for the PLCR record. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_plcr_sync_send(DPP_DEV_T *dev, DPP_AGENT_CHANNEL_PLCR_MSG_T *pMsg,
                                                          void *pData, uint32_t rep_len);

/* Register access through the firmware.  reg_width is in bytes (at most
 * 128); pData holds reg_width / 4 host-order words, word 0 most
 * significant.  A write copies the firmware's reply image back into pData. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_reg_write(DPP_DEV_T *dev, uint32_t reg_type, uint32_t reg_no,
                                                     uint32_t reg_width, uint32_t addr, uint32_t *pData);
/* Sends a zeroed image, with val_len = reg_width / 4, and copies reg_width reply bytes into pData
   once the status word is 0. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_reg_read(DPP_DEV_T *dev, uint32_t reg_type, uint32_t reg_no,
                                                    uint32_t reg_width, uint32_t addr, uint32_t *pData);

/* DTB queues: the result is the firmware's msg_result; the id is stored
 * even when that is non-zero. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_dtb_queue_request(DPP_DEV_T *dev, const char *p_name,
                                                             uint32_t vport_info, uint32_t *p_queue_id);
/* vport is sent as 0. Returns the firmware's msg_result word, or the wrapped exchange error. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_dtb_queue_release(DPP_DEV_T *dev, const char *p_name,
                                                             uint32_t queue_id);

/* Scheduler element ids: the 8 reply bytes are stored raw in *p_se_id. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_tm_seid_request(DPP_DEV_T *dev, uint32_t port, uint32_t vport,
                                                           uint32_t sche_level, uint32_t sche_type, uint32_t num,
                                                           uint64_t *p_se_id);
/* num is forced to 1 unless sche_type is FLOW_SCHE. Returns reply byte 0, so any firmware result
   lies between 0 and 255. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_tm_seid_release(DPP_DEV_T *dev, uint32_t port, uint32_t vport,
                                                           uint32_t sche_level, uint32_t sche_type, uint32_t num,
                                                           uint32_t se_id);
/* Asks the firmware for the port's level-4 node with a SEID_QUERY carrying WFQ_SCHE and num 1.
   *p_se_id is written only when the exchange succeeds. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_tm_base_node_get(DPP_DEV_T *dev, uint32_t port, uint32_t vport,
                                                            uint64_t *p_se_id);

/* Policer profile ids: the 8 reply bytes are stored raw in *p_profileid. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_plcr_profileid_request(DPP_DEV_T *dev, uint32_t vport,
                                                                  uint32_t car_type, uint64_t *p_profileid);
/* Returns reply byte 0 of the 8-byte reply. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_plcr_profileid_release(DPP_DEV_T *dev, uint32_t vport,
                                                                  uint32_t car_type, uint32_t profileid);

/* Shaping, tail drop and rates: the result is reply byte 0. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_tm_flow_shape(DPP_DEV_T *dev, uint32_t flow_id, uint32_t cir,
                                                         uint32_t cbs, uint32_t db_en, uint32_t eir, uint32_t ebs);
/* Sends level, id and threshold, and returns reply byte 0. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_tm_td_set(DPP_DEV_T *dev, uint32_t level, uint32_t id, uint32_t td_th);
/* Sends the element's pir, pbs, cir, cbs and db_en, and returns reply byte 0. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_tm_se_shape(DPP_DEV_T *dev, uint32_t se_id, uint32_t pir, uint32_t pbs,
                                                       uint32_t db_en, uint32_t cir, uint32_t cbs);
/* Sends the port's cir, cbs and c_en, and returns reply byte 0. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_tm_port_shape(DPP_DEV_T *dev, uint32_t pp_port, uint32_t cir,
                                                         uint32_t cbs, uint32_t c_en);
/* p_car_profile_cfg is a DPP_STAT_CAR_PKT_PROFILE_CFG_T for car_type 0 with
 * pkt_sign 1, else a DPP_STAT_CAR_PROFILE_CFG_T. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_plcr_car_rate(DPP_DEV_T *dev, uint32_t car_type, uint32_t pkt_sign,
                                                         uint32_t profile_id, void *p_car_profile_cfg);

/* RSS hash key: p_para is ten 32-bit words, rsk_319_288 first.  Read fills
 * them; write returns the firmware's 32-bit result. */
[[nodiscard]] DPP_STATUS dpp_agent_channel_ppu_thash_rsk(DPP_DEV_T *dev, uint32_t oper, void *p_para);
}

#endif /* DPP_AGENT_CHANNEL_H */
