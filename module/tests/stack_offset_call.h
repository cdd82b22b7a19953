// Calls into the module the way a careless 32-bit host may: with the stack
// pointer 4, 8 or 12 bytes off the 16-byte boundary, as well as on it.
#ifndef MORVINTA_WINTESTS_STACK_OFFSET_CALL_H
#define MORVINTA_WINTESTS_STACK_OFFSET_CALL_H

#include <cstdint>
#include <type_traits>

extern "C" {

// Calls `function` with `argCount` 32-bit words from `args` as its arguments,
// the stack pointer lying `offset` (0 to 15) bytes past a 16-byte boundary at
// the call instruction. Works for __cdecl and __stdcall alike and returns
// what the function left in EAX.
uint32_t CallWithStackOffset(uintptr_t function, uint32_t offset, uint32_t argCount, const uint32_t* args);

}  // extern "C"

// 0 is the alignment a careful caller keeps; the others are what a host that
// promises only 4 bytes may hand over.
constexpr uint32_t kStackOffsets[] = {0, 4, 8, 12};

template <typename T>
uint32_t StackWord(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
    } else {
        return static_cast<uint32_t>(value);
    }
}

// Calls function(args...) through CallWithStackOffset.
template <typename Function, typename... Args>
uint32_t CallAtStackOffset(uint32_t offset, Function function, Args... args) {
    const uint32_t words[sizeof...(Args) + 1] = {StackWord(args)..., 0};
    return CallWithStackOffset(reinterpret_cast<uintptr_t>(function), offset, sizeof...(Args), words);
}

#endif  // MORVINTA_WINTESTS_STACK_OFFSET_CALL_H
