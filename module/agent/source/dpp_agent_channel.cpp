/*
 * Agent message channel: builds each firmware request, hands it to the
 * sibling module's BAR transport with a reply buffer, and checks the reply.
 * Nothing is locked here; every call is one blocking exchange.
 */
#include "dpp_agent_channel.h"

#include "vexa_comm_libc.h"

namespace {

// Added to dev->pcie_channel.base_addr to form the address the transport writes the request into.
constexpr uint64_t k_agent_msg_window_off = 0x2000;  /* message window inside BAR 0 */
// Written into every request's event_id.
constexpr uint32_t k_agent_event_id = 16;
// Keeps rep_len + 4 within the 16-bit buffer_len: the largest rep_len, 0xFFFB, gives a 0xFFFF-byte
// buffer.
constexpr uint32_t k_agent_reply_max = 0xFFFFu - DPP_AGENT_REPLY_HEAD_LEN;  /* buffer_len is 16 bits */
// Size of the reply buffer for id requests, releases, shaping, tail drop and rates.
constexpr uint32_t k_agent_id_reply_len = 8;    /* id requests, releases, shaping, rates */
// Width of the status word that precedes the register image in a register reply.
constexpr uint32_t k_agent_reg_status_len = 4;

// Takes the length from the body's type, so a record can never be sent with a mismatched length.
// The static_assert keeps the later 16-bit payload_len cast lossless.
template <typename Body>
DPP_AGENT_CHANNEL_MSG_T dpp_agent_msg_wrap(Body *p_body)
{
    static_assert(sizeof(Body) <= 0xFFFF);
    return DPP_AGENT_CHANNEL_MSG_T{static_cast<uint32_t>(sizeof(Body)), p_body};
}

/*
 * Send one body whose length is its type's size.  A failure of the exchange
 * is logged under the caller's name and becomes 0x1.
 */
template <typename Body>
DPP_STATUS dpp_agent_body_send(DPP_DEV_T *dev, Body *p_body, void *pData, uint32_t rep_len, const char *func)
{
    DPP_AGENT_CHANNEL_MSG_T msg = dpp_agent_msg_wrap(p_body);

    // Every failure of the exchange collapses into DPP_ERR after logging: null pointers, bound
    // checks, allocation, transport errors and an invalid reply head alike. The detailed code is
    // not passed on.
    if (dpp_agent_channel_sync_send(dev, &msg, pData, rep_len) != DPP_OK) {
        VEXA_COMM_TRACE_ERROR("%s: dpp_agent_channel_sync_send failed\n", func);
        return DPP_ERR;
    }
    return DPP_OK;
}

/*
 * Requests whose 8-byte reply carries the firmware's result in byte 0
 * (releases, shaping, tail drop, rates).
 */
template <typename Body>
DPP_STATUS dpp_agent_byte0_send(DPP_DEV_T *dev, Body *p_body, const char *func)
{
    // Zeroed so that bytes the reply does not cover stay 0. A reply whose payload length is 0
    // leaves reply[0] at 0, and the call then returns 0.
    uint8_t reply[k_agent_id_reply_len] = {};

    // A non-zero status from the exchange is returned as is, before the reply is looked at.
    if (DPP_STATUS rc = dpp_agent_body_send(dev, p_body, reply, sizeof(reply), func)) {
        return rc;
    }
    // The firmware's one-byte result, widened to DPP_STATUS, so it is always between 0 and 255.
    return reply[0];
}

// Reads a 32-bit word through memcpy, so the byte pointer may be unaligned. The value is in host
// order, which the header's static_assert fixes as little-endian.
uint32_t dpp_agent_u32_get(const uint8_t *p)
{
    uint32_t v = 0;
    memcpy(&v, p, sizeof(v));
    return v;
}

/* The requester's name: its characters without terminator, at most 32,
 * zero-padded (the record is zeroed by the caller). */
void dpp_agent_dtb_name_set(DPP_AGENT_CHANNEL_DTB_MSG_T *p_msg, const char *p_name)
{
    // strnlen never reads past 32 characters, so a name with no terminator inside 32 bytes is
    // still bounded. The bytes after a shorter name keep the zeros of the caller's record.
    memcpy(p_msg->name, p_name, strnlen(p_name, DPP_AGENT_DTB_NAME_LEN));
}

} // namespace

extern "C" {

DPP_STATUS dpp_agent_channel_init(void)
{
    // Stateless channel: there is nothing to set up, so this always succeeds.
    return DPP_OK;
}

DPP_STATUS dpp_agent_channel_exit(void)
{
    return DPP_OK;
}

DPP_STATUS dpp_agent_channel_sync_send(DPP_DEV_T *dev, DPP_AGENT_CHANNEL_MSG_T *pMsg, void *pData, uint32_t rep_len)
{
    // All three pointers are needed: pMsg for the body, and pData because the reply is always
    // copied out.
    if (dev == nullptr || pMsg == nullptr || pData == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    /* A handle whose channel was never set up has no message window: the
     * transport would drive address 0x2000. */
    if (dev->pcie_channel.base_addr == 0) {
        // A device whose channel was never set up has base_addr 0 and no message window, so the
        // exchange is refused before anything is allocated.
        return VEXA_ERR_POINT_NULL();
    }
    // Bounds rep_len so that the buffer length computed below fits buffer_len's 16 bits.
    if (DPP_STATUS rc = VEXA_CHECK_UPPER(rep_len, k_agent_reply_max)) {
        return rc;
    }
    // payload_len is 16 bits, so a longer body is refused here rather than silently truncated by
    // the cast below.
    if (DPP_STATUS rc = VEXA_CHECK_UPPER(pMsg->msg_len, 0xFFFFu)) {
        return rc;
    }

    // Adds room for the 4-byte reply head; for example, rep_len 8 gives a 12-byte buffer.
    uint32_t buf_len = rep_len + DPP_AGENT_REPLY_HEAD_LEN;
    auto *p_reply = static_cast<uint8_t *>(ic_comm_malloc_memory(buf_len));
    if (p_reply == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Cleared so that any part the transport leaves unwritten reads as 0, and a stale byte 0
    // cannot pass the head check.
    memset(p_reply, 0, buf_len);

    // The request goes from the PF end to the RISC end. The device's pcie_id is the source, the
    // destination id is 0, and emec is 0.
    struct crvx_pci_bar_msg in = {};
    in.virt_addr = dev->pcie_channel.base_addr + k_agent_msg_window_off;
    in.payload_addr = pMsg->msg;
    in.payload_len = static_cast<uint16_t>(pMsg->msg_len);
    in.emec = 0;
    in.src = MSG_CHAN_END_PF;
    in.dst = MSG_CHAN_END_RISC;
    in.event_id = k_agent_event_id;
    in.src_pcieid = dev->pcie_channel.pcie_id;
    in.dst_pcieid = 0;

    // The transport writes the head and then the payload into p_reply, up to buffer_len bytes.
    struct crvx_msg_recviver_mem result = {};
    result.recv_buffer = p_reply;
    result.buffer_len = static_cast<uint16_t>(buf_len);

    VEXA_COMM_TRACE_DEBUG("%s: in.virt_addr 0x%llx.\n", __func__, static_cast<unsigned long long>(in.virt_addr));

    // One blocking exchange. A non-zero transport code is wrapped with VEXAP_ERR_CALLEE, and the
    // buffer is freed on every path out of this function.
    int ret = crvx_bar_chan_sync_msg_send(&in, &result);
    if (ret != 0) {
        DPP_STATUS rc = VEXAP_ERR_CALLEE(static_cast<DPP_STATUS>(ret), "crvx_bar_chan_sync_msg_send");
        vexa_comm_free(p_reply);
        return rc;
    }
    // The transport returned 0 but did not mark the reply valid, so the payload is not trusted or
    // copied.
    if (p_reply[0] != DPP_AGENT_REPLY_VALID) {
        vexa_comm_free(p_reply);
        VEXA_COMM_TRACE_ERROR("%s: crvx_bar_chan_sync_msg_send failed.\n", __func__);
        return DPP_ERR;
    }

    // Reads the payload length from head bytes 1 and 2, low byte first; bytes 0x2C, 0x00 give 44.
    uint32_t reply_len = static_cast<uint32_t>(p_reply[1]) | (static_cast<uint32_t>(p_reply[2]) << 8);
    // The copy never exceeds rep_len, which keeps it inside both the buffer and the caller's area.
    // A 44-byte reply into rep_len 8 copies 8; a 4-byte reply into rep_len 8 copies 4 and leaves
    // the caller's last 4 bytes unchanged.
    uint32_t copy_len = reply_len < rep_len ? reply_len : rep_len;
    memcpy(pData, p_reply + DPP_AGENT_REPLY_HEAD_LEN, copy_len);
    vexa_comm_free(p_reply);
    return DPP_OK;
}

DPP_STATUS dpp_agent_channel_reg_sync_send(DPP_DEV_T *dev, DPP_AGENT_CHANNEL_REG_MSG_T *pMsg, void *pData,
                                           uint32_t rep_len)
{
    if (dev == nullptr || pMsg == nullptr || pData == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Forwards the exchange's DPP_ERR before the status word is looked at.
    if (DPP_STATUS rc = dpp_agent_body_send(dev, pMsg, pData, rep_len, __func__)) {
        return rc;
    }
    // Copies at most 4 bytes into a local buffer, so a short rep_len never reads beyond pData; the
    // bytes not copied stay 0.
    uint8_t status[k_agent_reg_status_len] = {};
    memcpy(status, pData, rep_len < sizeof(status) ? rep_len : sizeof(status));
    // The first reply word is the firmware's status; any non-zero value fails the call, even
    // though the rest of pData has already been filled.
    if (dpp_agent_u32_get(status) != 0) {
        VEXA_COMM_TRACE_ERROR("%s: dpp_agent_channel_sync_send failed in buffer\n", __func__);
        return DPP_ERR;
    }
    return DPP_OK;
}

DPP_STATUS dpp_agent_channel_dtb_sync_send(DPP_DEV_T *dev, DPP_AGENT_CHANNEL_DTB_MSG_T *pMsg, void *pData,
                                           uint32_t rep_len)
{
    if (dev == nullptr || pMsg == nullptr || pData == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Adds only the pointer check; the length and logging come from the shared sender.
    return dpp_agent_body_send(dev, pMsg, pData, rep_len, __func__);
}

DPP_STATUS dpp_agent_channel_tm_sync_send(DPP_DEV_T *dev, DPP_AGENT_CHANNEL_TM_MSG_T *pMsg, void *pData,
                                          uint32_t rep_len)
{
    if (dev == nullptr || pMsg == nullptr || pData == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    return dpp_agent_body_send(dev, pMsg, pData, rep_len, __func__);
}

DPP_STATUS dpp_agent_channel_plcr_sync_send(DPP_DEV_T *dev, DPP_AGENT_CHANNEL_PLCR_MSG_T *pMsg, void *pData,
                                            uint32_t rep_len)
{
    if (dev == nullptr || pMsg == nullptr || pData == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    return dpp_agent_body_send(dev, pMsg, pData, rep_len, __func__);
}

/* ---- registers ------------------------------------------------------------ */

namespace {

/* Shared by write and read: pData is the image to send (write) and receives
 * what the firmware returns. */
DPP_STATUS dpp_agent_channel_reg_xfer(DPP_DEV_T *dev, uint8_t oper, uint32_t reg_type, uint32_t reg_no,
                                      uint32_t reg_width, uint32_t addr, uint32_t *pData, const char *func)
{
    // Zeroed first, so for a read the image sent is all zeros and the bytes past reg_width stay 0.
    DPP_AGENT_CHANNEL_REG_MSG_T msg = {};
    msg.devId = 0;
    msg.type = DPP_REG_MSG;
    msg.subtype = static_cast<uint8_t>(reg_type);
    msg.oper = oper;
    msg.reg_no = reg_no;
    msg.addr = addr;
    // Floor division: reg_width 16 gives 4. The copy and the reply size below use reg_width in
    // bytes, not this word count.
    msg.val_len = reg_width / 4;
    // Only a write sends the caller's image; reg_width is at most 128, as checked by both callers,
    // so the copy stays inside val.
    if (oper == DPP_WR) {
        memcpy(msg.val, pData, reg_width);
    }

    // The reply holds the status word followed by the image; reg_width 16 asks for 20 bytes.
    uint32_t rep_len = reg_width + k_agent_reg_status_len;
    // A heap buffer separate from pData, so that the status word does not land in the caller's
    // words.
    auto *p_reply = static_cast<uint8_t *>(ic_comm_malloc_memory(rep_len));
    if (p_reply == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", __FILE__, __LINE__, func);
    }
    memset(p_reply, 0, rep_len);

    // The status word is already checked inside reg_sync_send, so a non-zero status also ends up
    // on this path, logged once more under the caller's name.
    if (dpp_agent_channel_reg_sync_send(dev, &msg, p_reply, rep_len) != DPP_OK) {
        VEXA_COMM_TRACE_ERROR("%s: dpp_agent_channel_reg_sync_send failed\n", func);
        vexa_comm_free(p_reply);
        return DPP_ERR;
    }
    // When this fails, pData is not touched, so after a failed write it still holds the image the
    // caller sent.
    if (dpp_agent_u32_get(p_reply) != 0) {
        VEXA_COMM_TRACE_ERROR("%s: dpp_agent_channel_reg_sync_send failed in buffer\n", func);
        vexa_comm_free(p_reply);
        return DPP_ERR;
    }
    /* a write gets the firmware's image back as well: that is the protocol */
    memcpy(pData, p_reply + k_agent_reg_status_len, reg_width);
    vexa_comm_free(p_reply);
    return DPP_OK;
}

} // namespace

DPP_STATUS dpp_agent_channel_reg_write(DPP_DEV_T *dev, uint32_t reg_type, uint32_t reg_no, uint32_t reg_width,
                                       uint32_t addr, uint32_t *pData)
{
    if (dev == nullptr || pData == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Limits the image to the 128-byte val array before anything is built.
    if (DPP_STATUS rc = VEXA_CHECK_UPPER(reg_width, DPP_AGENT_REG_VAL_MAX)) {
        return rc;
    }
    return dpp_agent_channel_reg_xfer(dev, DPP_WR, reg_type, reg_no, reg_width, addr, pData, __func__);
}

DPP_STATUS dpp_agent_channel_reg_read(DPP_DEV_T *dev, uint32_t reg_type, uint32_t reg_no, uint32_t reg_width,
                                      uint32_t addr, uint32_t *pData)
{
    if (dev == nullptr || pData == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Same bound as for the write, because the reply copy into pData uses reg_width too.
    if (DPP_STATUS rc = VEXA_CHECK_UPPER(reg_width, DPP_AGENT_REG_VAL_MAX)) {
        return rc;
    }
    return dpp_agent_channel_reg_xfer(dev, DPP_RD, reg_type, reg_no, reg_width, addr, pData, __func__);
}

/* ---- DTB queues --------------------------------------------------------------- */

DPP_STATUS dpp_agent_channel_dtb_queue_request(DPP_DEV_T *dev, const char *p_name, uint32_t vport_info,
                                               uint32_t *p_queue_id)
{
    if (dev == nullptr || p_name == nullptr || p_queue_id == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Only the low byte of device_id fits devId.
    DPP_AGENT_CHANNEL_DTB_MSG_T msg = {};
    msg.devId = static_cast<uint8_t>(dev->device_id);
    msg.type = DPP_DTB_MSG;
    msg.oper = QUEUE_REQUEST;
    dpp_agent_dtb_name_set(&msg, p_name);
    msg.vport = vport_info;
    msg.queue_id = 0;
    // Uses %.32s because the name field may have no terminator.
    VEXA_COMM_TRACE_INFO("%s: msgcfg.name = %.32s.\n", __func__, msg.name);

    // The reply is read as two host-order words: the firmware's result, then the queue id.
    uint32_t reply[2] = {};  /* msg_result, queue_id */
    // Exchange errors, already reduced to DPP_ERR, are wrapped with VEXA_ERR_CALLEE; *p_queue_id
    // is left untouched on that path.
    if (DPP_STATUS rc = dpp_agent_channel_dtb_sync_send(dev, &msg, reply, sizeof(reply))) {
        return VEXA_ERR_CALLEE(rc, "dpp_agent_channel_dtb_sync_send");
    }
    VEXA_COMM_TRACE_INFO("%s: msg_result: %d.\n", __func__, static_cast<int>(reply[0]));
    VEXA_COMM_TRACE_INFO("%s: queue_id: %d.\n", __func__, static_cast<int>(reply[1]));
    /* the id is passed on whatever the result: the caller decides */
    *p_queue_id = reply[1];
    // The firmware's result word becomes the call's status, so any non-zero value the firmware
    // sends is returned unchanged.
    return reply[0];
}

DPP_STATUS dpp_agent_channel_dtb_queue_release(DPP_DEV_T *dev, const char *p_name, uint32_t queue_id)
{
    if (dev == nullptr || p_name == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_AGENT_CHANNEL_DTB_MSG_T msg = {};
    msg.devId = static_cast<uint8_t>(dev->device_id);
    msg.type = DPP_DTB_MSG;
    msg.oper = QUEUE_RELEASE;
    dpp_agent_dtb_name_set(&msg, p_name);
    // vport is sent as 0 on release; only the name and the id identify the queue.
    msg.vport = 0;
    msg.queue_id = queue_id;
    VEXA_COMM_TRACE_INFO("%s: msgcfg.name = %.32s.\n", __func__, msg.name);

    uint32_t reply[2] = {};
    if (DPP_STATUS rc = dpp_agent_channel_dtb_sync_send(dev, &msg, reply, sizeof(reply))) {
        return VEXA_ERR_CALLEE(rc, "dpp_agent_channel_dtb_sync_send");
    }
    VEXA_COMM_TRACE_INFO("%s: msg_result: %d.\n", __func__, static_cast<int>(reply[0]));
    return reply[0];
}

/* ---- scheduler element ids ---------------------------------------------------- */

namespace {

// Builds the shared record for request, release and query; devId is always 0, and the caller's
// se_id is passed through.
DPP_AGENT_CHANNEL_TM_MSG_T dpp_agent_tm_msg(uint8_t oper, uint32_t port, uint32_t vport, uint32_t sche_level,
                                            uint32_t sche_type, uint32_t num, uint32_t se_id)
{
    DPP_AGENT_CHANNEL_TM_MSG_T msg = {};
    msg.devId = 0;
    msg.type = DPP_TM_MSG;
    msg.oper = oper;
    /* only a flow scheduler asks for a run of ids */
    msg.num = static_cast<uint8_t>(sche_type == FLOW_SCHE ? num : 1);
    msg.port = port;
    msg.vport = vport;
    msg.sche_level = sche_level;
    msg.sche_type = sche_type;
    msg.se_id = se_id;
    return msg;
}

/* The 8 reply bytes go to the caller raw; it interprets the word order. */
DPP_STATUS dpp_agent_tm_id_query(DPP_DEV_T *dev, DPP_AGENT_CHANNEL_TM_MSG_T *p_msg, uint64_t *p_se_id)
{
    // Zeroed, so a reply shorter than 8 bytes leaves the upper bytes at 0. The bytes keep their
    // wire order inside the 64-bit value.
    uint64_t reply = 0;
    if (DPP_STATUS rc = dpp_agent_channel_tm_sync_send(dev, p_msg, &reply, sizeof(reply))) {
        return VEXA_ERR_CALLEE(rc, "dpp_agent_channel_tm_sync_send");
    }
    *p_se_id = reply;
    return DPP_OK;
}

} // namespace

DPP_STATUS dpp_agent_channel_tm_seid_request(DPP_DEV_T *dev, uint32_t port, uint32_t vport, uint32_t sche_level,
                                             uint32_t sche_type, uint32_t num, uint64_t *p_se_id)
{
    if (dev == nullptr || p_se_id == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // The request carries DPP_AGENT_ID_NONE, not an id, together with the caller's level, type and
    // count.
    DPP_AGENT_CHANNEL_TM_MSG_T msg =
        dpp_agent_tm_msg(SEID_REQUEST, port, vport, sche_level, sche_type, num, DPP_AGENT_ID_NONE);
    return dpp_agent_tm_id_query(dev, &msg, p_se_id);
}

DPP_STATUS dpp_agent_channel_tm_seid_release(DPP_DEV_T *dev, uint32_t port, uint32_t vport, uint32_t sche_level,
                                             uint32_t sche_type, uint32_t num, uint32_t se_id)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_AGENT_CHANNEL_TM_MSG_T msg = dpp_agent_tm_msg(SEID_RELEASE, port, vport, sche_level, sche_type, num, se_id);
    uint8_t reply[k_agent_id_reply_len] = {};
    // Any exchange failure is wrapped; otherwise the firmware's verdict is reply byte 0.
    if (DPP_STATUS rc = dpp_agent_channel_tm_sync_send(dev, &msg, reply, sizeof(reply))) {
        return VEXA_ERR_CALLEE(rc, "dpp_agent_channel_tm_sync_send");
    }
    return reply[0];
}

DPP_STATUS dpp_agent_channel_tm_base_node_get(DPP_DEV_T *dev, uint32_t port, uint32_t vport, uint64_t *p_se_id)
{
    if (dev == nullptr || p_se_id == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_AGENT_CHANNEL_TM_MSG_T msg =
        dpp_agent_tm_msg(SEID_QUERY, port, vport, DPP_AGENT_BASE_NODE_LEVEL, WFQ_SCHE, 1, DPP_AGENT_ID_NONE);
    return dpp_agent_tm_id_query(dev, &msg, p_se_id);
}

/* ---- policer profile ids ------------------------------------------------------- */

DPP_STATUS dpp_agent_channel_plcr_profileid_request(DPP_DEV_T *dev, uint32_t vport, uint32_t car_type,
                                                    uint64_t *p_profileid)
{
    if (dev == nullptr || p_profileid == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // devId and rsv stay 0 from zero-initialising.
    DPP_AGENT_CHANNEL_PLCR_MSG_T msg = {};
    msg.type = DPP_PLCR_MSG;
    msg.oper = PROFILEID_REQUEST;
    msg.vport = vport;
    msg.car_type = car_type;
    msg.profile_id = DPP_AGENT_ID_NONE;

    uint64_t reply = 0;
    // *p_profileid is written only after this succeeds, holding the 8 reply bytes unchanged.
    if (DPP_STATUS rc = dpp_agent_channel_plcr_sync_send(dev, &msg, &reply, sizeof(reply))) {
        return VEXA_ERR_CALLEE(rc, "dpp_agent_channel_plcr_sync_send");
    }
    *p_profileid = reply;
    return DPP_OK;
}

DPP_STATUS dpp_agent_channel_plcr_profileid_release(DPP_DEV_T *dev, uint32_t vport, uint32_t car_type,
                                                    uint32_t profileid)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_AGENT_CHANNEL_PLCR_MSG_T msg = {};
    msg.type = DPP_PLCR_MSG;
    msg.oper = PROFILEID_RELEASE;
    msg.vport = vport;
    msg.car_type = car_type;
    // The id being freed goes in the same field that carries DPP_AGENT_ID_NONE on request.
    msg.profile_id = profileid;

    uint8_t reply[k_agent_id_reply_len] = {};
    if (DPP_STATUS rc = dpp_agent_channel_plcr_sync_send(dev, &msg, reply, sizeof(reply))) {
        return VEXA_ERR_CALLEE(rc, "dpp_agent_channel_plcr_sync_send");
    }
    // Returns reply byte 0, so the result lies between 0 and 255.
    return reply[0];
}

/* ---- shaping, tail drop, CAR rates ------------------------------------------- */

DPP_STATUS dpp_agent_channel_tm_flow_shape(DPP_DEV_T *dev, uint32_t flow_id, uint32_t cir, uint32_t cbs,
                                           uint32_t db_en, uint32_t eir, uint32_t ebs)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_AGENT_TM_FLOW_SHAPE_MSG_T msg = {};
    // devId, oper and rsv stay 0; every shaping, tail drop and rate record is sent this way.
    msg.type = DPP_TM_FLOW_SHAPE;
    msg.flow_id = flow_id;
    msg.cir = cir;
    msg.cbs = cbs;
    msg.db_en = db_en;
    msg.eir = eir;
    msg.ebs = ebs;
    // The exchange status is returned if it fails, otherwise reply byte 0.
    return dpp_agent_byte0_send(dev, &msg, __func__);
}

DPP_STATUS dpp_agent_channel_tm_td_set(DPP_DEV_T *dev, uint32_t level, uint32_t id, uint32_t td_th)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_AGENT_TM_TD_MSG_T msg = {};
    // Sends the tail drop threshold for the id at the given level.
    msg.type = DPP_TM_TD;
    msg.level = level;
    msg.id = id;
    msg.td_th = td_th;
    return dpp_agent_byte0_send(dev, &msg, __func__);
}

DPP_STATUS dpp_agent_channel_tm_se_shape(DPP_DEV_T *dev, uint32_t se_id, uint32_t pir, uint32_t pbs, uint32_t db_en,
                                         uint32_t cir, uint32_t cbs)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_AGENT_TM_SE_SHAPE_MSG_T msg = {};
    // Shapes a scheduler element by se_id, with both pir/pbs and cir/cbs.
    msg.type = DPP_TM_SE_SHAPE;
    msg.se_id = se_id;
    msg.pir = pir;
    msg.pbs = pbs;
    msg.db_en = db_en;
    msg.cir = cir;
    msg.cbs = cbs;
    return dpp_agent_byte0_send(dev, &msg, __func__);
}

DPP_STATUS dpp_agent_channel_tm_port_shape(DPP_DEV_T *dev, uint32_t pp_port, uint32_t cir, uint32_t cbs,
                                           uint32_t c_en)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_AGENT_TM_PP_SHAPE_MSG_T msg = {};
    // Shapes one port by pp_port number.
    msg.type = DPP_TM_PP_SHAPE;
    msg.pp_port = pp_port;
    msg.cir = cir;
    msg.cbs = cbs;
    msg.c_en = c_en;
    return dpp_agent_byte0_send(dev, &msg, __func__);
}

/*
 * Level A in packet mode has its own profile layout; every other profile is
 * sent in byte mode.  The record's fields travel unchanged; the level and
 * the profile index come from the arguments.
 */
DPP_STATUS dpp_agent_channel_plcr_car_rate(DPP_DEV_T *dev, uint32_t car_type, uint32_t pkt_sign, uint32_t profile_id,
                                           void *p_car_profile_cfg)
{
    if (dev == nullptr || p_car_profile_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }

    // Only car_type 0 with pkt_sign 1 takes the packet layout: a 56-byte record, type 13. Car_type
    // 0 with pkt_sign 0, or car_type 1 with pkt_sign 1, takes the 148-byte byte layout, type 12.
    // The pkt_sign written into the record comes from the caller's record, not from the argument.
    if (car_type == 0 && pkt_sign == 1) {
        const auto *p_cfg = static_cast<const DPP_STAT_CAR_PKT_PROFILE_CFG_T *>(p_car_profile_cfg);
        DPP_AGENT_CAR_PKT_PROFILE_MSG_T msg = {};
        msg.type = DPP_PLCR_CAR_PKT_RATE;
        msg.car_level = car_type;
        msg.profile_id = profile_id;
        msg.pkt_sign = p_cfg->pkt_sign;
        msg.cir = p_cfg->cir;
        msg.cbs = p_cfg->cbs;
        // The copy is sizeof(msg.pri), which is 8 words; the header's static_assert makes the
        // caller's array the same length.
        memcpy(msg.pri, p_cfg->pri, sizeof(msg.pri));
        return dpp_agent_byte0_send(dev, &msg, __func__);
    }

    const auto *p_cfg = static_cast<const DPP_STAT_CAR_PROFILE_CFG_T *>(p_car_profile_cfg);
    DPP_AGENT_CAR_PROFILE_MSG_T msg = {};
    msg.type = DPP_PLCR_CAR_RATE;
    msg.car_level = car_type;
    msg.profile_id = profile_id;
    msg.pkt_sign = p_cfg->pkt_sign;
    msg.cd = p_cfg->cd;
    msg.cf = p_cfg->cf;
    msg.cm = p_cfg->cm;
    msg.cir = p_cfg->cir;
    msg.cbs = p_cfg->cbs;
    msg.eir = p_cfg->eir;
    msg.ebs = p_cfg->ebs;
    msg.random_disc_e = p_cfg->random_disc_e;
    msg.random_disc_c = p_cfg->random_disc_c;
    // The three priority arrays are copied by their record size, each 32 bytes, matching
    // DPP_CAR_PRI_NUM.
    memcpy(msg.c_pri, p_cfg->c_pri, sizeof(msg.c_pri));
    memcpy(msg.e_green_pri, p_cfg->e_green_pri, sizeof(msg.e_green_pri));
    memcpy(msg.e_yellow_pri, p_cfg->e_yellow_pri, sizeof(msg.e_yellow_pri));
    return dpp_agent_byte0_send(dev, &msg, __func__);
}

/* ---- RSS hash key ---------------------------------------------------------------- */

DPP_STATUS dpp_agent_channel_ppu_thash_rsk(DPP_DEV_T *dev, uint32_t oper, void *p_para)
{
    if (dev == nullptr || p_para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Accepts only 0 (read) and 1 (write), so the narrowing to the one-byte oper field below loses
    // nothing.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(oper, DPP_PPU_THASH_RSK_RD, DPP_PPU_THASH_RSK_WR)) {
        return rc;
    }

    // 10 × 4 = 40 bytes, the full key.
    constexpr uint32_t key_len = DPP_AGENT_THASH_RSK_WORDS * sizeof(uint32_t);
    DPP_AGENT_PPU_THASH_RSK_MSG_T msg = {};
    msg.type = DPP_PPU_THASH_RSK;
    msg.oper = static_cast<uint8_t>(oper);
    // Proves the key fields run from rsk_319_288 to the end of the record, so the single block
    // copy below fills exactly those fields.
    static_assert(sizeof(msg) - offsetof(DPP_AGENT_PPU_THASH_RSK_MSG_T, rsk_319_288) == key_len);

    // A read sends the 44-byte record with all key fields 0 and expects the key in the reply.
    if (oper == DPP_PPU_THASH_RSK_RD) {
        uint8_t key[key_len] = {};
        // The local buffer is zeroed, so reply bytes the firmware does not return reach the caller
        // as 0.
        if (DPP_STATUS rc = dpp_agent_body_send(dev, &msg, key, key_len, __func__)) {
            return rc;
        }
        // p_para is filled only after the exchange succeeds; on failure it is untouched.
        memcpy(p_para, key, key_len);
        return DPP_OK;
    }

    // Copies the caller's ten words as they are, in the field order from rsk_319_288 down to
    // rsk_031_000.
    memcpy(reinterpret_cast<uint8_t *>(&msg) + offsetof(DPP_AGENT_PPU_THASH_RSK_MSG_T, rsk_319_288), p_para,
           key_len);
    // A write's reply is a single 4-byte result word.
    uint8_t result[sizeof(uint32_t)] = {};
    if (DPP_STATUS rc = dpp_agent_body_send(dev, &msg, result, sizeof(result), __func__)) {
        return rc;
    }
    // The firmware's 32-bit word is returned as the status, so 0 means the firmware accepted the
    // key.
    return dpp_agent_u32_get(result);
}

} // extern "C"
