// The container tests: the shared bed without an adapter, and log checks by
// trace routine.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "np_test_bed.h"
#include "vexa_common.h"

using np_test::log_parsed;
using np_test::strf;

// True when a record of trace function fn carries exactly msg.
inline bool cont_log_has(const std::string &fn, const std::string &msg)
{
    for (const auto &r : log_parsed()) {
        if (r.fn == fn && r.msg == msg) {
            return true;
        }
    }
    return false;
}

// True when some record of trace function fn starts with prefix.
inline bool cont_log_has_prefix(const std::string &fn, const std::string &prefix)
{
    for (const auto &r : log_parsed()) {
        if (r.fn == fn && r.msg.compare(0, prefix.size(), prefix) == 0) {
            return true;
        }
    }
    return false;
}

// No adapter and nothing loaded: every scenario starts with an empty log at
// the error level and must hand back every block it took from
// ic_comm_malloc_memory.
class ContainerTest : public np_test::Fixture {
protected:
    ContainerTest() : Fixture({.adapter = false, .load = np_test::Load::none, .pfs = 0}) {}
};
