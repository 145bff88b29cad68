// The netlink and command-shell tests: the module loaded on the shared bed,
// a listener on group 1, and request builders that write the wire layout
// down byte by byte (host byte order, as netlink frames are).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "dpp_dev.h"
#include "dpp_dtb.h"
#include "dpp_netlink.h"
#include "dpp_np_api.h"
#include "np_test_bed.h"
#include "vexa_comm_print.h"

namespace nl_test {

using np_test::log_count;
using np_test::log_exact;
using np_test::log_texts;

constexpr int kUnit = 29;
constexpr uint32_t kShellId = 100;

inline void put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    if (b.size() < at + 4) {
        b.resize(at + 4);
    }
    std::memcpy(b.data() + at, &v, 4);
}

inline void put16(std::vector<uint8_t> &b, size_t at, uint16_t v)
{
    if (b.size() < at + 2) {
        b.resize(at + 2);
    }
    std::memcpy(b.data() + at, &v, 2);
}

inline uint32_t get32(const std::vector<uint8_t> &b, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

inline uint16_t get16(const std::vector<uint8_t> &b, size_t at)
{
    uint16_t v = 0;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

// Header (nlmsg_len, type, flags, seq, pid) followed by body.
inline std::vector<uint8_t> frame(uint32_t nlmsg_len, uint16_t flags, const std::vector<uint8_t> &body)
{
    // Sized once and the body copied in: GCC 12 at -O3 reports a false
    // -Warray-bounds inside libstdc++ for a range insert behind a 16-byte
    // vector.
    std::vector<uint8_t> b(16 + body.size(), 0);
    put32(b, 0, nlmsg_len);
    put16(b, 4, 0x1234);      // type: ignored
    put16(b, 6, flags);
    put32(b, 8, 0xA5A5A5A5);  // seq: ignored
    put32(b, 12, 4242);       // pid: ignored
    if (!body.empty()) {
        std::memcpy(b.data() + 16, body.data(), body.size());
    }
    return b;
}

// A well-formed request: id, then body.
inline std::vector<uint8_t> request(uint32_t id, const std::vector<uint8_t> &body = {})
{
    std::vector<uint8_t> payload(4 + body.size(), 0);
    put32(payload, 0, id);
    if (!body.empty()) {
        std::memcpy(payload.data() + 4, body.data(), body.size());
    }
    return frame(static_cast<uint32_t>(16 + payload.size()), 0x1, payload);
}

// Message id 100 with the 256-byte NUL-terminated line.
inline std::vector<uint8_t> shell_request(const std::string &line)
{
    std::vector<uint8_t> text(256, 0);
    std::memcpy(text.data(), line.data(), line.size() < 255 ? line.size() : 255);
    return request(kShellId, text);
}

// Replies seen on group 1.
struct Tap {
    std::mutex lock;
    std::vector<std::vector<uint8_t>> msgs;
    std::vector<uint32_t> groups;

    static void on_msg(void *ctx, uint32_t group, const uint8_t *msg, uint32_t len)
    {
        auto *t = static_cast<Tap *>(ctx);
        std::lock_guard<std::mutex> lk(t->lock);
        t->msgs.emplace_back(msg, msg + len);
        t->groups.push_back(group);
    }
    std::vector<std::vector<uint8_t>> take()
    {
        std::lock_guard<std::mutex> lk(lock);
        auto out = msgs;
        msgs.clear();
        groups.clear();
        return out;
    }
};

// The module loaded; replies tapped; every scenario gives back its
// allocations and socket buffers and leaves the module's switches and the
// message table as found.
class Loaded : public np_test::Fixture {
protected:
    Loaded() : Fixture({.load = np_test::Load::module, .pfs = 0}) {}

    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        vxp_user_netlink_set_tap(&Tap::on_msg, &tap_);
    }

    void TearDown() override
    {
        vxp_user_netlink_set_tap(nullptr, nullptr);
        for (uint32_t id : test_ids_) {
            dpp_netlink_proc_ptr[id] = nullptr;
        }
        Fixture::TearDown();
    }

    // Sends bytes as a sender with (or without) CAP_NET_ADMIN; returns the
    // replies multicast meanwhile.
    std::vector<std::vector<uint8_t>> send(const std::vector<uint8_t> &bytes, bool net_admin = true)
    {
        tap_.take();
        EXPECT_EQ(vxp_user_netlink_inject(kUnit, bytes.data(), static_cast<uint32_t>(bytes.size()), net_admin ? 1 : 0),
                  0);
        return tap_.take();
    }

    // Runs one shell line; expects exactly one success reply.
    void shell(const std::string &line)
    {
        auto replies = send(shell_request(line));
        ASSERT_EQ(replies.size(), 1u) << line;
        ASSERT_EQ(replies[0].size(), 20u);
        EXPECT_EQ(get32(replies[0], 16), 0u) << line;
    }

    void use_id(uint32_t id) { test_ids_.push_back(id); }

    Tap tap_;
    std::vector<uint32_t> test_ids_;
};

} // namespace nl_test
