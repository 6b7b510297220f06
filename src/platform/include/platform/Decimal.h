// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Plain decimal digits, with a leading "-" only for a negative value.
inline std::string IntToStr(std::int64_t value)
{
    return std::to_string(value);
}

// Adds one with two's-complement wrap-around, as 32-bit machine arithmetic
// does, so a counter that grows for years never overflows into undefined
// behaviour.
inline void Inc(std::int32_t& value)
{
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1U);
}

} // namespace platform
