// What the test bed records while it runs: the event log, the violation
// list and the agent messages.  Every component writes here; the caller
// holds the bed mutex.
#pragma once

#include <string>
#include <vector>

#include "np_emu.h"

namespace np_emu {

class Log {
public:
    // Whether the event log takes entries.  With recording off the hot
    // paths (MMIO, DMA accesses, DTB jobs) build no decoded text at all and
    // the DTB jobs keep neither their command lines nor their element bytes;
    // violations are listed (and noted in the event log) either way.
    bool recording() const { return recording_; }
    void set_recording(bool on) { recording_ = on; }

    // a protocol breach: listed, and noted in the event log where it happened
    void violation(const std::string &text);
    // the same breach found again (teardown checks run more than once) is listed once
    void violation_once(const std::string &text);
    void event(EventKind k, uint16_t slot, uint8_t fn, uint64_t addr, uint32_t value, std::string text);
    void message(AgentMessage m) { messages_.push_back(std::move(m)); }

    const std::vector<Event> &events() const { return events_; }
    const std::vector<std::string> &violations() const { return violations_; }
    const std::vector<AgentMessage> &messages() const { return messages_; }
    void clear_events() { events_.clear(); }
    void clear_violations() { violations_.clear(); }
    void clear_messages() { messages_.clear(); }

private:
    bool recording_ = true;
    std::vector<Event> events_;
    std::vector<std::string> violations_;
    std::vector<AgentMessage> messages_;
};

} // namespace np_emu
