// The host logs of a board, each written until it holds about `budget`
// bytes. Every writer keeps the line shapes the collectors rely on and mixes
// in the other lines a busy hub's logs carry.
#pragma once

#include <cstdint>

#include "log_file.h"
#include "rng.h"
#include "universe.h"

namespace boardgen {

// mutil.log: toss runs (packets, imports, duplicates) and scan runs (exports).
void WriteUtilityLog(const Universe& u, Rng& rng, LogFile& out, uint64_t budget, Clock clock);

// mis.log and its rotations: fifteen BINKP instances answering calls at
// once, interleaved with the other servers' lines.
void WriteServerLog(const Universe& u, Rng& rng, LogFile& out, uint64_t budget, Clock clock);

// fidopoll.log: the hub's own polls.
void WritePollLog(const Universe& u, Rng& rng, LogFile& out, uint64_t budget, Clock clock);

// qwkpoll.log: mail exchanges with QWK networks.
void WriteQwkLog(const Universe& u, Rng& rng, LogFile& out, uint64_t budget, Clock clock);

}  // namespace boardgen
