// The share code of a composition: one short text that carries its four
// inputs, the same in every language, read aloud in three groups of three
// ("000-7Q6-27Z"), and giving exactly the same picture wherever it is used.
//
// The number ((seed × 14 + palette) × 6 + pattern) × 2 + light is written as
// eight digits of the base-32 alphabet without I, L, O and U (so no two of
// its letters sound or look alike), most significant first, followed by a
// check digit (Luhn's algorithm over the 32 digits), which catches every
// single wrong digit and every swap of two neighbours but that of 0 and Z. Reading ignores
// letter case, spaces and hyphens, and takes O for 0 and I and L for 1.
// dist/js/share-code.js is the pages' side of the same rule; a test holds
// the two equal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.hpp"

namespace korva::catalogue {

// Seeds a code carries: 0 to 2^31 − 1.
inline constexpr std::int64_t kMaxCodeSeed = 2147483647;

// The code of `composition` (pattern, palette and seed in range).
[[nodiscard]] std::string share_code(const Composition& composition);

// The composition a code carries, or nothing when `text` is no code: a wrong
// length, a letter outside the alphabet, a wrong check digit, or a number
// past the largest composition.
[[nodiscard]] std::optional<Composition> composition_of_code(std::string_view text);

}  // namespace korva::catalogue
