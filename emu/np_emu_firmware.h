// The management firmware ("agent") of one adapter: one decoder and handler
// per message type, the pools it grants from (DTB queues, SE ids, policer
// profiles) and the settings it accepted.  The sibling transport in front
// of it (np_emu_agent.cpp) checks the descriptor, applies the fault rules
// and frames the reply.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "np_emu.h"
#include "np_emu_log.h"
#include "np_emu_np.h"
#include "np_emu_pci.h"

namespace np_emu {

// agent message types
enum MsgType : uint8_t {
    kMsgReg = 0, kMsgDtb = 1, kMsgTm = 2, kMsgPlcr = 3,
    kMsgTlb = 4, kMsgFlr = 5, kMsgReset = 6, kMsgPxe = 7,
    kMsgTmFlowShape = 8, kMsgTmTd = 9, kMsgTmSeShape = 10, kMsgTmPpShape = 11,
    kMsgPlcrCarRate = 12, kMsgPlcrCarPktRate = 13, kMsgPpuThashRsk = 14, kMsgMax = 15,
};

// One message as it reaches the firmware: the sender, its type and body
// (zero-padded to the type's size), the result a fault rule forces, and the
// line the event log gets, which each step extends.
struct AgentRequest {
    const PciFunctionModel &fn;
    uint8_t type;
    const std::vector<uint8_t> &b;
    std::optional<uint32_t> forced;
    std::string text;
};

class Firmware {
public:
    Firmware(Log &log, NpCore &np) : log_(log), np_(np) {}
    Firmware(const Firmware &) = delete;
    Firmware &operator=(const Firmware &) = delete;

    // the body size of a message type, 0 for types never sent
    static uint32_t body_size(uint8_t type);
    static std::string type_name(uint8_t type);
    // the operation byte a fault rule matches on; -1 for types without one
    static int oper_of(uint8_t type, const std::vector<uint8_t> &b);
    // reply payload the module must have sized its buffer for; -1 when unknown
    static int expected_reply(uint8_t type, const std::vector<uint8_t> &b);

    // The reply payload to a message: the header checked, then the handler
    // of its type (a type never sent is refused).
    std::vector<uint8_t> serve(AgentRequest &rq);

    // the DTB queue pool
    Bed::QueueGrant queue_grant(uint32_t q) const;
    void exhaust_queues(bool exhausted) { st_.queues_exhausted = exhausted; }
    void set_grant_enables(bool enable) { st_.grant_enables = enable; }
    void set_next_grant(uint32_t q) { st_.next_grant = q; }
    // TM and policer pools
    std::vector<SeGrant> se_grants() const;
    void exhaust_se_ids(bool exhausted) { st_.se_exhausted = exhausted; }
    void set_base_node(uint32_t port, uint32_t se_id) { st_.base_nodes[port] = se_id; }
    std::vector<ProfileGrant> profile_grants() const;
    void exhaust_profiles(bool exhausted) { st_.profiles_exhausted = exhausted; }
    // RSS hash key and the settings accepted, in arrival order
    const std::array<uint32_t, 10> &rss_key() const { return st_.rss_key; }
    void set_rss_key(const std::vector<uint32_t> &words);
    struct Settings {
        std::vector<FlowShape> flow_shapes;
        std::vector<TdSetting> td;
        std::vector<SeShape> se_shapes;
        std::vector<PpShape> pp_shapes;
        std::vector<CarRate> car_rates;
        std::vector<CarPktRate> car_pkt_rates;
    };
    const Settings &settings() const { return st_.settings; }

private:
    struct Queue {
        bool granted = false;
        std::array<uint8_t, 32> name{};
        uint32_t vport = 0;
        uint8_t fn = 0;
    };
    struct State {
        // DTB queue pool
        std::array<Queue, kDtbQueues> queues{};
        bool queues_exhausted = false;
        bool grant_enables = true;
        // id of the next grant set by a test (-1: lowest free); an id outside
        // the pool is granted apart so that its release is accepted
        int64_t next_grant = -1;
        std::map<uint32_t, Queue> stray_grants;
        // TM
        std::map<uint32_t, SeGrant> se_blocks;     // by first SE id
        std::map<uint32_t, SeGrant> flow_blocks;   // by first flow id
        bool se_exhausted = false;
        std::map<uint32_t, uint32_t> base_nodes;   // port -> SE id (overrides)
        // PLCR
        std::map<std::pair<uint32_t, uint32_t>, ProfileGrant> profiles;   // (car_type, id)
        bool profiles_exhausted = false;
        Settings settings;
        std::array<uint32_t, 10> rss_key{};
    };

    void bad(AgentRequest &c, const std::string &what);
    void check_header(AgentRequest &c);
    std::vector<uint8_t> handle_reg(AgentRequest &c);
    std::vector<uint8_t> handle_dtb(AgentRequest &c);
    std::vector<uint8_t> handle_tm(AgentRequest &c);
    std::vector<uint8_t> handle_plcr(AgentRequest &c);
    std::vector<uint8_t> handle_setting(AgentRequest &c);
    std::vector<uint8_t> handle_thash(AgentRequest &c);
    uint32_t base_node(uint32_t port) const;
    // policer effects (np_emu_plcr.cpp): an accepted CAR rate writes the
    // level's byte-mode profile register, a packet rate the packet view of
    // level A's.  The caller has range-checked the record.
    void car_rate_apply(const CarRate &s);
    void car_pkt_rate_apply(const CarPktRate &s);

    Log &log_;
    NpCore &np_;
    State st_;
};

} // namespace np_emu
