#pragma once
// componentCast<T>(c): what dynamic_cast<T*>(&c) gives, without walking the class hierarchy each
// time. Component lookups (getComponent and its kin) ask the same few questions of the same few
// component types every frame, and dynamic_cast answers each by comparing type names as strings.
//
// The answer for one dynamic type never changes (whether it is a T, and where the T part lies in
// it), so it is remembered per T in a small table keyed by the dynamic type's type_info. A slot
// holds one type; a collision just asks dynamic_cast again and overwrites it, so the table is always
// right and never grows. Each thread keeps its own tables.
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
inline constexpr std::size_t kCastSlots = 16;

template <class T>
inline thread_local constinit std::array<CastAnswer, kCastSlots> castAnswers{};
}  // namespace detail

template <class T>
T* componentCast(Component* c) {
    using Plain = std::remove_const_t<T>;
    if (!c) return nullptr;
    const std::type_info* type = &typeid(*c);
    detail::CastAnswer& slot =
        detail::castAnswers<Plain>[(reinterpret_cast<std::uintptr_t>(type) >> 4) % detail::kCastSlots];
    if (slot.type != type) {
        Plain* t = dynamic_cast<Plain*>(c);
        slot.type = type;
        slot.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : detail::kNotA;
        return t;
    }
    if (slot.offset == detail::kNotA) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + slot.offset);
}

template <class T>
const T* componentCast(const Component* c) {
    return componentCast<const T>(const_cast<Component*>(c));
}

}  // namespace engine
