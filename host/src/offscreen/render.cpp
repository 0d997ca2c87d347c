#include "offscreen/render.hpp"

#include <charconv>

#include "assets/asset_service.hpp"

namespace korva::offscreen {

bool same_canvas(const RenderJob& a, const RenderJob& b) {
  return a.width == b.width && a.height == b.height && a.pieces == b.pieces &&
         (!a.pieces.empty() || (a.pattern == b.pattern && a.palette == b.palette &&
                                a.seed == b.seed && a.inverted == b.inverted));
}
namespace {

// More jobs than any command asks for at once; keeps the number small.
constexpr std::size_t kMaxJobDigits = 4;

}  // namespace

std::optional<std::size_t> painted_job(std::string_view uri) {
  if (!uri.starts_with(assets::kOrigin)) return std::nullopt;
  uri.remove_prefix(assets::kOrigin.size());
  if (!uri.starts_with(kPaintedPath)) return std::nullopt;
  uri.remove_prefix(kPaintedPath.size());
  // Decimal digits, written as the page writes a number: no sign, no leading zero.
  if (uri.empty() || uri.size() > kMaxJobDigits) return std::nullopt;
  if (uri.size() > 1 && uri.front() == '0') return std::nullopt;
  std::size_t job = 0;
  const auto [end, error] = std::from_chars(uri.data(), uri.data() + uri.size(), job);
  if (error != std::errc{} || end != uri.data() + uri.size()) return std::nullopt;
  return job;
}

}  // namespace korva::offscreen
