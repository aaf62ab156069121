#pragma once

// 1 in builds with AddressSanitizer or ThreadSanitizer, whose runtimes intercept the allocator
// and the mutex functions that the test counters put their own versions in front of.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRIMBLECAST_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BRIMBLECAST_UNDER_SANITIZER 1
#endif
#endif
#ifndef BRIMBLECAST_UNDER_SANITIZER
#define BRIMBLECAST_UNDER_SANITIZER 0
#endif
