/*
 * Netlink channel.
 *
 * Requests arrive in the sending process's context, one netlink message
 * per buffer: the 16-byte header, the 32-bit message id and the handler's
 * body.  Every request that reaches dispatch gets exactly one reply on
 * group 1: the result word 0 followed by the handler's response, or the
 * single word 1.  Malformed requests are dropped with a log line.
 */
#include "dpp_netlink.h"

namespace {

constexpr uint32_t dpp_netlink_align4(uint32_t n)
{
    return (n + 3u) & ~3u;
}

/* Handlers are registered while the socket is already open, so a request
 * may look a slot up concurrently: publish and read the pointers whole. */
DPP_NETLINK_PROC_PTR dpp_netlink_proc_load(uint32_t id)
{
    return __atomic_load_n(&dpp_netlink_proc_ptr[id], __ATOMIC_ACQUIRE);
}

} // namespace

extern "C" {

vxp_nl_sock_t *dpp_netlink_sk = nullptr;
DPP_NETLINK_PROC_PTR dpp_netlink_proc_ptr[DPP_NETLINK_MSG_ID_NUM] = {};

DPP_STATUS dpp_netlink_init(void)
{
    VEXA_COMM_PRINT("[%s] start.\n", __func__);

    vxp_nl_sock_t *sk = vxp_netlink_kernel_create(DPP_NETLINK_UNIT, dpp_netlink_recv_msg);
    if (sk == nullptr) {
        VEXA_COMM_TRACE_ERROR("%s: create socket failed.\n", __func__);
        return DPP_ERR;
    }
    __atomic_store_n(&dpp_netlink_sk, sk, __ATOMIC_RELEASE);

    VEXA_COMM_PRINT("[%s] success.\n", __func__);
    return DPP_OK;
}

void dpp_netlink_exit(void)
{
    VEXA_COMM_PRINT("[%s] start.\n", __func__);

    /* no input callback runs once the release returns */
    vxp_netlink_kernel_release(__atomic_load_n(&dpp_netlink_sk, __ATOMIC_ACQUIRE));
    __atomic_store_n(&dpp_netlink_sk, nullptr, __ATOMIC_RELEASE);

    VEXA_COMM_PRINT("[%s] success.\n", __func__);
}

DPP_STATUS dpp_netlink_regist_msg_proc_fun(uint32_t id, DPP_NETLINK_PROC_PTR ptr)
{
    if (ptr == nullptr) {
        VEXA_COMM_TRACE_ERROR("%s: ptr invalid.\n", __func__);
        return DPP_ERR;
    }
    if (id >= DPP_NETLINK_MSG_ID_NUM) {
        VEXA_COMM_TRACE_ERROR("%s: id %u invalid.\n", __func__, id);
        return DPP_ERR;
    }
    __atomic_store_n(&dpp_netlink_proc_ptr[id], ptr, __ATOMIC_RELEASE);
    return DPP_OK;
}

void dpp_netlink_send_ack_msg(const void *data, uint32_t len)
{
    if (data == nullptr) {
        VEXA_COMM_TRACE_ERROR("%s: data invalid.\n", __func__);
        return;
    }
    vxp_skb_t *skb = vxp_nlmsg_new(len);
    if (skb == nullptr) {
        VEXA_COMM_TRACE_ERROR("%s: alloc_skb failed.\n", __func__);
        return;
    }
    void *payload = vxp_nlmsg_put(skb, 0, 0, 0, len, DPP_NETLINK_NLM_F_ACK);
    if (payload == nullptr) {
        VEXA_COMM_TRACE_ERROR("%s: nlmsg_put failed.\n", __func__);
        vxp_kfree_skb(skb);
        return;
    }
    memcpy(payload, data, len);
    vxp_netlink_skb_set_dst(skb, 0, DPP_NETLINK_GROUP);

    /* the broadcast consumes the buffer whatever it returns */
    int rtn = vxp_netlink_broadcast(__atomic_load_n(&dpp_netlink_sk, __ATOMIC_ACQUIRE), skb, 0, DPP_NETLINK_GROUP);
    if (rtn < 0) {
        VEXA_COMM_TRACE_ERROR("%s: nlmsg_multicast failed, rtn %d.\n", __func__, rtn);
    }
}

DPP_STATUS dpp_netlink_dispach_msg(const DPP_NETLINK_NLMSGHDR_T *nlh)
{
    if (nlh == nullptr) {
        VEXA_COMM_TRACE_ERROR("%s: nlh invalid.\n", __func__);
        return DPP_ERR;
    }
    DPP_NETLINK_NLMSGHDR_T hdr;
    memcpy(&hdr, nlh, sizeof(hdr));
    const uint8_t *p_msg = reinterpret_cast<const uint8_t *>(nlh) + DPP_NETLINK_NLMSG_HDRLEN;
    uint32_t msg_len = hdr.nlmsg_len - DPP_NETLINK_NLMSG_HDRLEN;
    uint32_t id = 0;
    memcpy(&id, p_msg, sizeof(id));

    if (id >= DPP_NETLINK_MSG_ID_NUM) {
        VEXA_COMM_TRACE_ERROR("%s: id %u invalid.\n", __func__, id);
        return DPP_ERR;
    }
    DPP_NETLINK_PROC_PTR proc = dpp_netlink_proc_load(id);
    if (proc == nullptr) {
        VEXA_COMM_TRACE_ERROR("%s: ptr invalid.\n", __func__);
        return DPP_ERR;
    }

    uint8_t *p_rsp = nullptr;
    uint32_t rsp_len = 0;
    DPP_STATUS rc = proc(p_msg, msg_len, &p_rsp, &rsp_len);
    if (rc != DPP_OK) {
        vexa_comm_free(p_rsp);
        VEXA_COMM_TRACE_ERROR("%s: proc id %u failed.\n", __func__, id);
        return rc;
    }
    if (p_rsp == nullptr) {
        rsp_len = 0;
    }

    /* result word, then the response padded with zeros to whole words */
    uint32_t ack_len = DPP_NETLINK_MSG_ID_LEN + dpp_netlink_align4(rsp_len);
    if (ack_len < rsp_len) {
        vexa_comm_free(p_rsp);
        VEXA_COMM_TRACE_ERROR("%s: VEXA_COMM_MALLOC failed.\n", __func__);
        return DPP_ERR;
    }
    auto *p_ack = static_cast<uint8_t *>(ic_comm_malloc_memory(ack_len));
    if (p_ack == nullptr) {
        vexa_comm_free(p_rsp);
        VEXA_COMM_TRACE_ERROR("%s: VEXA_COMM_MALLOC failed.\n", __func__);
        return DPP_ERR;
    }
    memset(p_ack, 0, ack_len);
    const uint32_t result = DPP_NETLINK_RESULT_OK;
    memcpy(p_ack, &result, sizeof(result));
    if (rsp_len != 0) {
        memcpy(p_ack + DPP_NETLINK_MSG_ID_LEN, p_rsp, rsp_len);
    }
    dpp_netlink_send_ack_msg(p_ack, ack_len);
    vexa_comm_free(p_ack);
    vexa_comm_free(p_rsp);
    return DPP_OK;
}

void dpp_netlink_recv_msg(vxp_skb_t *skb)
{
    if (skb == nullptr) {
        VEXA_COMM_TRACE_ERROR("%s: skb format invalid.\n", __func__);
        return;
    }
    skb = vxp_skb_get(skb);

    /* Commands write tables and change engine switches: only a sender
     * holding CAP_NET_ADMIN may run them. */
    if (!vxp_netlink_capable_net_admin(skb)) {
        VEXA_COMM_TRACE_ERROR("%s: sender lacks CAP_NET_ADMIN, request dropped.\n", __func__);
        vxp_kfree_skb(skb);
        return;
    }

    const uint8_t *data = vxp_skb_data(skb);
    uint32_t len = vxp_skb_len(skb);
    DPP_NETLINK_NLMSGHDR_T hdr{};
    if (data != nullptr && len >= DPP_NETLINK_NLMSG_HDRLEN) {
        memcpy(&hdr, data, sizeof(hdr));
    }
    if (data == nullptr || len < DPP_NETLINK_NLMSG_HDRLEN || hdr.nlmsg_len > len ||
        hdr.nlmsg_len < DPP_NETLINK_NLMSG_HDRLEN + DPP_NETLINK_MSG_ID_LEN) {
        vxp_kfree_skb(skb);
        VEXA_COMM_TRACE_ERROR("%s: skb format invalid.\n", __func__);
        return;
    }
    if ((hdr.nlmsg_flags & DPP_NETLINK_NLM_F_REQUEST) == 0) {
        vxp_kfree_skb(skb);
        VEXA_COMM_TRACE_ERROR("%s: nlmsg_flags 0x%04x invalid.\n", __func__, hdr.nlmsg_flags);
        return;
    }

    if (dpp_netlink_dispach_msg(reinterpret_cast<const DPP_NETLINK_NLMSGHDR_T *>(data)) != DPP_OK) {
        const uint32_t result = DPP_NETLINK_RESULT_FAIL;
        dpp_netlink_send_ack_msg(&result, sizeof(result));
        VEXA_COMM_TRACE_ERROR("%s: dpp_netlink_dispach_msg failed.\n", __func__);
    }
    vxp_kfree_skb(skb);
}

} // extern "C"
