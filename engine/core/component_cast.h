#pragma once
// componentCast<T>(c): what dynamic_cast<T*>(&c) gives, without walking the class hierarchy each
// time. Component lookups (getComponent and its kin) ask the same few questions of the same few
// component types every frame, and dynamic_cast answers each by comparing type names as strings.
//
// The answer for one dynamic type never changes (whether it is a T, and where the T part lies in
// it), so it is remembered per T in a small table keyed by the dynamic type's type_info, filled in
// as types are met and never emptied. A type whose slot is taken goes to the next free one, so
// every type asked about keeps its answer: a frame asks dynamic_cast nothing, whatever the
// addresses the type_infos of a build happen to have. Should more types be asked about than the
// table holds, the rest are asked of dynamic_cast each time. Each thread keeps its own tables.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/core/component.h"

namespace engine {

namespace detail {
struct CastAnswer {
    const std::type_info* type = nullptr;  // the dynamic type this answer is for
    std::ptrdiff_t offset = 0;             // of the T part from the Component part, or kNotA
};
inline constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
inline constexpr std::size_t kCastSlots = 128;  // more than there are component types

template <class T>
inline thread_local constinit std::array<CastAnswer, kCastSlots> castAnswers{};

inline std::size_t castSlotOf(const std::type_info* type) {
    // type_infos lie 8 or 16 bytes apart: mix the address so that neighbours spread over the table.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type) >> 3);
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 57);  // top 7 bits: 0..127
}
}  // namespace detail

template <class T>
T* componentCast(Component* c) {
    using Plain = std::remove_const_t<T>;
    static_assert(detail::kCastSlots == 128, "castSlotOf gives 7 bits");
    if (!c) return nullptr;
    const std::type_info* type = &typeid(*c);
    auto& answers = detail::castAnswers<Plain>;
    std::size_t i = detail::castSlotOf(type);
    for (std::size_t probes = 0; probes < detail::kCastSlots; ++probes, i = (i + 1) % detail::kCastSlots) {
        detail::CastAnswer& slot = answers[i];
        if (slot.type == type) {
            if (slot.offset == detail::kNotA) return nullptr;
            return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + slot.offset);
        }
        if (!slot.type) {
            Plain* t = dynamic_cast<Plain*>(c);
            slot.type = type;
            slot.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : detail::kNotA;
            return t;
        }
    }
    return dynamic_cast<Plain*>(c);
}

template <class T>
const T* componentCast(const Component* c) {
    return componentCast<const T>(const_cast<Component*>(c));
}

}  // namespace engine
