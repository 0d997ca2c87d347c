#include "catalogue/share_code.hpp"

#include <array>
#include <cstdint>

namespace korva::catalogue {
namespace {

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kBase = 32;
constexpr std::size_t kValueDigits = 8;
constexpr std::size_t kGroup = 3;
constexpr std::uint64_t kModes = 2;

// A digit's value, or −1: letter case aside, O reads as 0 and I and L as 1.
int digit_value(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c == 'O') c = '0';
  if (c == 'I' || c == 'L') c = '1';
  const auto at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Luhn's algorithm in base 32: from the rightmost digit, every second one
// doubled (its two base-32 digits added).
int check_digit(const std::array<int, kValueDigits>& digits) {
  int sum = 0;
  bool doubled = true;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, doubled = !doubled) {
    int value = *it;
    if (doubled) {
      value *= 2;
      value = value / kBase + value % kBase;
    }
    sum += value;
  }
  return (kBase - sum % kBase) % kBase;
}

std::uint64_t number_of(const Composition& c) {
  const auto seed = static_cast<std::uint64_t>(c.seed);
  return ((seed * kPaletteCount + static_cast<std::uint64_t>(c.palette)) * kPatternCount +
          static_cast<std::uint64_t>(c.pattern)) *
             kModes +
         (c.inverted ? 1 : 0);
}

}  // namespace

std::string share_code(const Composition& composition) {
  std::uint64_t number = number_of(composition);
  std::array<int, kValueDigits> digits{};
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    *it = static_cast<int>(number % kBase);
    number /= kBase;
  }
  std::string code;
  std::size_t written = 0;
  auto put = [&](int digit) {
    if (written > 0 && written % kGroup == 0) code.push_back('-');
    code.push_back(kAlphabet[static_cast<std::size_t>(digit)]);
    ++written;
  };
  for (const int digit : digits) put(digit);
  put(check_digit(digits));
  return code;
}

std::optional<Composition> composition_of_code(std::string_view text) {
  std::array<int, kValueDigits> digits{};
  std::size_t count = 0;
  int check = -1;
  for (const char c : text) {
    if (c == '-' || c == ' ') continue;
    const int value = digit_value(c);
    if (value < 0 || count > kValueDigits) return std::nullopt;
    if (count == kValueDigits) {
      check = value;
    } else {
      digits[count] = value;
    }
    ++count;
  }
  if (count != kValueDigits + 1 || check != check_digit(digits)) return std::nullopt;
  std::uint64_t number = 0;
  for (const int digit : digits) number = number * kBase + static_cast<std::uint64_t>(digit);
  Composition composition;
  composition.inverted = number % kModes == 1;
  number /= kModes;
  composition.pattern = static_cast<int>(number % kPatternCount);
  number /= kPatternCount;
  composition.palette = static_cast<int>(number % kPaletteCount);
  number /= kPaletteCount;
  if (number > static_cast<std::uint64_t>(kMaxCodeSeed)) return std::nullopt;
  composition.seed = static_cast<std::int64_t>(number);
  return composition;
}

}  // namespace korva::catalogue
