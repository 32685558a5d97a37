#pragma once
// Whether this build runs under AddressSanitizer: the engine's own memory pools then hand every
// object straight to the heap, so that a use after free is still caught where it happens.

namespace engine {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace engine
