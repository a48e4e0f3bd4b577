// Real-time bounds of the tests: the sanitizer build's code runs several
// times slower than the normal build's, so a bound that a test holds a
// program or a peer to is stretched by this factor there (a wait for
// something that must happen, never a bound on how fast it must not be).
#pragma once

namespace zt {

#ifdef ZARN2_SANITIZE
constexpr int kSlowdown = 4;
#else
constexpr int kSlowdown = 1;
#endif

}  // namespace zt
