// The bed of the table suites: the module loaded, `pfs` PFs registered on
// each of `slots` slots (vports k << 8), DTB completions immediate; with the
// helpers those suites share.
#ifndef NP_MODULE_BED_H
#define NP_MODULE_BED_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dpp_cmd_shell.h"
#include "np_test_bed.h"

namespace np_test {

// the line a table print puts before and after its lines
inline const std::string kDashes = "-----------------------------------------------\n";

class ModuleBed : public Fixture {
protected:
    explicit ModuleBed(uint16_t pfs, uint16_t slots = 1)
        : Fixture({.load = Load::module,
                   .slots = slots,
                   .pfs = pfs,
                   .register_vports = true,
                   .timing = np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0}})
    {
    }

    // down jobs (writes) the adapter ran for slot since the last clear
    size_t down_jobs(uint16_t slot = 0) const
    {
        size_t n = 0;
        for (const auto &j : bed().dtb_jobs(slot)) {
            n += j.up ? 0 : 1;
        }
        return n;
    }

    // one command line through the command shell, which must accept it
    void run(const std::string &line)
    {
        std::vector<char> buf(line.begin(), line.end());
        buf.push_back('\0');
        ASSERT_EQ(dpp_cmd_exec(buf.data()), DPP_OK) << line;
    }
};

} // namespace np_test

#endif // NP_MODULE_BED_H
