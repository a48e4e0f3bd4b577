// A 64 KB flat memory and a logging I/O space for driving a Z80Core in
// tests: every memory write and port write is recorded.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/z80/z80_core.h"

namespace zt {

struct PortWrite {
    uint16_t port;  // (B << 8) | port, as the console's bus sees it
    uint8_t value;
    bool operator==(const PortWrite&) const = default;
};

struct MemWrite {
    uint16_t address;
    uint8_t value;
    bool operator==(const MemWrite&) const = default;
};

struct FlatBus {
    uint8_t mem[65536] = {};
    std::vector<MemWrite> writes;
    std::vector<PortWrite> outs;
    std::vector<uint16_t> ins;

    // What a port read returns: a fixed function of the port's low byte.
    static uint8_t port_value(uint8_t port) { return uint8_t(port * 37 + 11); }

    // Wires a core to this bus.
    void attach(Z80Core* core) {
        core->mem_read = [](void* ctx, uint16_t a) { return static_cast<FlatBus*>(ctx)->mem[a]; };
        core->mem_write = [](void* ctx, uint16_t a, uint8_t v) {
            auto* bus = static_cast<FlatBus*>(ctx);
            bus->mem[a] = v;
            bus->writes.push_back({a, v});
        };
        core->io_read = [](Z80Core* z, uint8_t port) {
            static_cast<FlatBus*>(z->bus_context)->ins.push_back(uint16_t(z->b << 8 | port));
            return port_value(port);
        };
        core->io_write = [](Z80Core* z, uint8_t port, uint8_t v) {
            static_cast<FlatBus*>(z->bus_context)->outs.push_back({uint16_t(z->b << 8 | port), v});
        };
        core->bus_context = this;
    }

    void load(uint16_t at, const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) mem[at++] = b;
    }
};

// The T-states one z80_step took.
inline uint32_t step_tstates(Z80Core* core) {
    uint32_t t0 = core->tstates;
    z80_step(core);
    return core->tstates - t0;
}

}  // namespace zt
