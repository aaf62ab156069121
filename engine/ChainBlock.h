#pragma once

/** The chain runs each section over a run of at most this many frames before the next section
    takes it, so every section's state stays in registers across its own loop. Longer blocks are
    taken in runs of this length. */
constexpr int kChainBlockFrames = 128;
