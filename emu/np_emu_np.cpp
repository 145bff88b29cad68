// The NP core: what a register read sees, from whichever part drives it.
#include "np_emu_np.h"

#include "np_emu_hash.h"

namespace np_emu {

NpCore::NpCore(Log &log, uint16_t slot, DmaSpace &dma)
    : queues(log, slot, dtb), dtb(log, slot, queues, dma, tables, regs), ppu(log, slot, regs),
      etcam_cpu(log, slot, regs, tables), etm(log, slot, regs), smmu0(log, slot, regs, tables.eram)
{
    regs.add_listener(&etcam_cpu);
    regs.add_listener(&ppu);
    regs.add_listener(&smmu0);
    for (const HashSearchRegImage &r : hash_search_config_images(hash_search_config_plan())) {
        regs.put(r.reg_no, r.addr, r.words);
    }
}

bool NpCore::queue_reg_of(uint32_t reg_no, uint32_t addr, uint32_t *q, uint32_t *r)
{
    if (reg_no < kRegQueueFirst || reg_no >= kRegQueueFirst + kQueueRegs) {
        return false;
    }
    uint32_t base = kNpWindowBase + 4 * (reg_no - kRegQueueFirst);
    if (addr < base || (addr - base) % kQueueStride != 0 || (addr - base) / kQueueStride >= kDtbQueues) {
        return false;
    }
    *q = (addr - base) / kQueueStride;
    *r = reg_no - kRegQueueFirst;
    return true;
}

std::vector<uint32_t> NpCore::reg_read(uint32_t reg_no, uint32_t addr)
{
    std::vector<uint32_t> img;
    if (ppu.image(reg_no, addr, img)) {
        ppu.count_read(reg_no, addr);
        return img;
    }
    if (smmu0.image(reg_no, addr, img)) {
        smmu0.count_read(reg_no, addr);
        return img;
    }
    return reg_peek(reg_no, addr);
}

std::vector<uint32_t> NpCore::reg_peek(uint32_t reg_no, uint32_t addr) const
{
    std::vector<uint32_t> img;
    if (ppu.image(reg_no, addr, img) || smmu0.image(reg_no, addr, img)) {
        return img;
    }
    if (reg_no >= kRegQueueFirst && reg_no < kRegQueueFirst + kQueueRegs) {
        uint32_t q = 0, r = 0;
        if (!queue_reg_of(reg_no, addr, &q, &r)) {
            return {};
        }
        return {queues.read(q, r)};
    }
    if (dtb.cfg_image(reg_no, addr, img)) {
        return img;
    }
    return regs.image(reg_no, addr);
}

} // namespace np_emu
