#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vexa_platform.h"

// Kernel-log records captured since the last vxp_user_log_clear().
inline std::vector<vxp_log_record_t> np_log_records()
{
    std::vector<vxp_log_record_t> out;
    uint32_t n = vxp_user_log_count();
    out.resize(n);
    for (uint32_t i = 0; i < n; i++) {
        vxp_user_log_get(i, &out[i]);
    }
    return out;
}

// True when some record's text contains needle.
inline bool np_log_contains(const std::string &needle)
{
    for (const auto &r : np_log_records()) {
        if (std::string(r.text).find(needle) != std::string::npos) {
            return true;
        }
    }
    return false;
}
