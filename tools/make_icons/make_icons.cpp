// Draws the application icon and writes every file made from it:
//
//   korva_make_icons [--check] <icons-dir>
//
// <icons-dir> gets 32x32.png, 128x128.png, 128x128@2x.png (the 256 x 256 one),
// icon.icns and icon.ico; the remaining sizes of the Linux icon theme,
// 16x16.png, 24x24.png, 48x48.png, 64x64.png and 512x512.png; and icon.svg,
// the same geometry as a scalable picture. The window and the About dialog
// take theirs from these files, which the build carries as resources
// (host/src/shell/gtk/icons.gresource.xml). With --check nothing is written:
// the tool exits 1 naming every file that differs from what it would write.
//
// The picture: a dark grey rounded square, lighter at the top, with a white
// four-pointed star (a square whose sides curve inwards) at its centre, on a
// transparent background. Only +, -, * and / on doubles decide coverage, so
// the output is the same bytes on every IEEE machine.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Image {
  int size = 0;
  Bytes rgba;  // straight (not premultiplied) alpha, rows top to bottom
};

// Geometry in units of the icon's side, origin at the top-left corner.
constexpr double kMargin = 0.0625;       // transparent border around the square
constexpr double kCornerRadius = 0.19;   // of the rounded square
constexpr double kStarRadius = 0.28;     // centre to each point of the star
constexpr double kStarBulge = 1.25;      // centre of each side's arc, in star radii
constexpr std::array<double, 3> kTop = {92, 92, 98};     // lighter grey at the top
constexpr std::array<double, 3> kBottom = {38, 38, 42};  // dark grey at the bottom

bool in_rounded_square(double x, double y) {
  const double half = 0.5 - kMargin;
  const double ax = std::abs(x - 0.5);
  const double ay = std::abs(y - 0.5);
  if (ax > half || ay > half) return false;
  const double dx = std::max(ax - (half - kCornerRadius), 0.0);
  const double dy = std::max(ay - (half - kCornerRadius), 0.0);
  return dx * dx + dy * dy <= kCornerRadius * kCornerRadius;
}

// The star: inside the square of its four points and outside the four circles
// whose arcs form its sides; each circle passes through two neighbouring points.
bool in_star(double x, double y) {
  const double ax = std::abs(x - 0.5);
  const double ay = std::abs(y - 0.5);
  if (ax > kStarRadius || ay > kStarRadius) return false;
  const double c = kStarBulge * kStarRadius;
  const double r2 = (kStarRadius - c) * (kStarRadius - c) + c * c;
  return (ax - c) * (ax - c) + (ay - c) * (ay - c) >= r2;
}

Image draw(int size) {
  const int samples = size <= 64 ? 16 : size <= 256 ? 8 : 4;  // per pixel side
  const double top = kMargin;
  const double height = 1.0 - 2 * kMargin;
  Image image{size, Bytes(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4)};
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
      for (int sy = 0; sy < samples; ++sy) {
        const double y = (py + (sy + 0.5) / samples) / size;
        const double t = std::clamp((y - top) / height, 0.0, 1.0);
        for (int sx = 0; sx < samples; ++sx) {
          const double x = (px + (sx + 0.5) / samples) / size;
          if (!in_rounded_square(x, y)) continue;
          if (in_star(x, y)) {
            r += 255, g += 255, b += 255;
          } else {
            r += kTop[0] + (kBottom[0] - kTop[0]) * t;
            g += kTop[1] + (kBottom[1] - kTop[1]) * t;
            b += kTop[2] + (kBottom[2] - kTop[2]) * t;
          }
          a += 1;
        }
      }
      std::uint8_t* out = &image.rgba[static_cast<std::size_t>(py * size + px) * 4];
      if (a == 0) continue;  // fully transparent: all four bytes stay 0
      const auto channel = [](double v) {
        return static_cast<std::uint8_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0));
      };
      out[0] = channel(r / a);
      out[1] = channel(g / a);
      out[2] = channel(b / a);
      out[3] = channel(255.0 * a / (samples * samples));
    }
  }
  return image;
}

void put_be32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void put_le16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put_le32(Bytes& out, std::uint32_t v) {
  put_le16(out, v & 0xFFFF);
  put_le16(out, v >> 16);
}

void png_chunk(Bytes& out, const char (&type)[5], const Bytes& data) {
  put_be32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  put_be32(out, static_cast<std::uint32_t>(crc));
}

std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Filters each row with whichever of the five PNG filters leaves the smallest
// sum of absolute values (the usual heuristic), then deflates at level 9.
Bytes encode_png(const Image& image) {
  const std::size_t stride = static_cast<std::size_t>(image.size) * 4;
  Bytes filtered;
  const Bytes zero_row(stride, 0);
  for (int y = 0; y < image.size; ++y) {
    const std::uint8_t* row = &image.rgba[static_cast<std::size_t>(y) * stride];
    const std::uint8_t* up =
        y > 0 ? &image.rgba[static_cast<std::size_t>(y - 1) * stride] : zero_row.data();
    Bytes best;
    long best_cost = -1;
    for (int f = 0; f <= 4; ++f) {
      Bytes line{static_cast<std::uint8_t>(f)};
      long cost = 0;
      for (std::size_t i = 0; i < stride; ++i) {
        const int a = i >= 4 ? row[i - 4] : 0;
        const int b = up[i];
        const int c = i >= 4 ? up[i - 4] : 0;
        int predictor = 0;
        switch (f) {
          case 1: predictor = a; break;
          case 2: predictor = b; break;
          case 3: predictor = (a + b) / 2; break;
          case 4: predictor = paeth(a, b, c); break;
          default: break;
        }
        const auto v = static_cast<std::uint8_t>(row[i] - predictor);
        line.push_back(v);
        cost += v < 128 ? v : 256 - v;
      }
      if (best_cost < 0 || cost < best_cost) {
        best_cost = cost;
        best = std::move(line);
      }
    }
    filtered.insert(filtered.end(), best.begin(), best.end());
  }
  uLongf packed_size = compressBound(filtered.size());
  Bytes packed(packed_size);
  if (compress2(packed.data(), &packed_size, filtered.data(), filtered.size(), 9) != Z_OK) {
    throw std::runtime_error("deflate failed");
  }
  packed.resize(packed_size);

  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  put_be32(header, static_cast<std::uint32_t>(image.size));
  put_be32(header, static_cast<std::uint32_t>(image.size));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  png_chunk(png, "IHDR", header);
  png_chunk(png, "IDAT", packed);
  png_chunk(png, "IEND", {});
  return png;
}

// Icon container with PNG images, which every current version reads.
Bytes encode_icns(const std::vector<std::pair<std::string, Bytes>>& entries) {
  Bytes body;
  for (const auto& [type, png] : entries) {
    body.insert(body.end(), type.begin(), type.end());
    put_be32(body, static_cast<std::uint32_t>(png.size() + 8));
    body.insert(body.end(), png.begin(), png.end());
  }
  Bytes out = {'i', 'c', 'n', 's'};
  put_be32(out, static_cast<std::uint32_t>(body.size() + 8));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A 32-bit bitmap as stored in an .ico: bottom-up BGRA rows, then the 1-bit
// mask (set where fully transparent) for readers that ignore alpha.
Bytes ico_bitmap(const Image& image) {
  const int n = image.size;
  const auto side = static_cast<std::size_t>(n);
  const std::size_t mask_stride = ((side + 31) / 32) * 4;
  Bytes out;
  put_le32(out, 40);
  put_le32(out, static_cast<std::uint32_t>(n));
  put_le32(out, static_cast<std::uint32_t>(2 * n));  // colour rows + mask rows
  put_le16(out, 1);
  put_le16(out, 32);
  put_le32(out, 0);
  put_le32(out, static_cast<std::uint32_t>(side * side * 4 + mask_stride * side));
  for (int i = 0; i < 4; ++i) put_le32(out, 0);
  for (int y = n - 1; y >= 0; --y) {
    for (int x = 0; x < n; ++x) {
      const std::uint8_t* p = &image.rgba[static_cast<std::size_t>(y * n + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  for (int y = n - 1; y >= 0; --y) {
    Bytes row(mask_stride, 0);
    for (int x = 0; x < n; ++x) {
      if (image.rgba[static_cast<std::size_t>(y * n + x) * 4 + 3] == 0) {
        row[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// Bitmaps for the small sizes, PNG for 256 (bitmaps that large are wasteful).
Bytes encode_ico(const std::vector<Image>& images) {
  std::vector<Bytes> data;
  for (const Image& image : images) {
    data.push_back(image.size >= 256 ? encode_png(image) : ico_bitmap(image));
  }
  Bytes out;
  put_le16(out, 0);
  put_le16(out, 1);
  put_le16(out, static_cast<std::uint32_t>(images.size()));
  std::size_t offset = 6 + 16 * images.size();
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto side = static_cast<std::uint8_t>(images[i].size >= 256 ? 0 : images[i].size);
    out.insert(out.end(), {side, side, 0, 0});
    put_le16(out, 1);
    put_le16(out, 32);
    put_le32(out, static_cast<std::uint32_t>(data[i].size()));
    put_le32(out, static_cast<std::uint32_t>(offset));
    offset += data[i].size();
  }
  for (const Bytes& d : data) out.insert(out.end(), d.begin(), d.end());
  return out;
}

// A number for the SVG: at most four decimals, no trailing zeros.
std::string svg_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  std::string number(text);
  number.erase(number.find_last_not_of('0') + 1);
  if (number.back() == '.') number.pop_back();
  return number;
}

// The icon as SVG on a 512-unit canvas, from the constants draw() uses: the
// rounded square filled with the same vertical gradient, and the star as four
// arcs, each the part of its circle nearest the centre (the short arc, drawn
// against the positive angle).
Bytes encode_svg() {
  constexpr double kSide = 512;
  const auto n = [](double v) { return svg_number(v * kSide); };
  const auto colour = [](const std::array<double, 3>& rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(rgb[0]),
                  static_cast<unsigned>(rgb[1]), static_cast<unsigned>(rgb[2]));
    return std::string(text);
  };
  const double c = kStarBulge * kStarRadius;
  const double arc = std::sqrt((kStarRadius - c) * (kStarRadius - c) + c * c);
  const std::string to = " A " + n(arc) + " " + n(arc) + " 0 0 0 ";
  std::ostringstream s;
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" "
       "viewBox=\"0 0 512 512\">\n"
    << "  <defs>\n"
    << "    <linearGradient id=\"shade\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\""
    << n(kMargin) << "\" x2=\"0\" y2=\"" << n(1 - kMargin) << "\">\n"
    << "      <stop offset=\"0\" stop-color=\"" << colour(kTop) << "\"/>\n"
    << "      <stop offset=\"1\" stop-color=\"" << colour(kBottom) << "\"/>\n"
    << "    </linearGradient>\n"
    << "  </defs>\n"
    << "  <rect x=\"" << n(kMargin) << "\" y=\"" << n(kMargin) << "\" width=\""
    << n(1 - 2 * kMargin) << "\" height=\"" << n(1 - 2 * kMargin) << "\" rx=\""
    << n(kCornerRadius) << "\" fill=\"url(#shade)\"/>\n"
    << "  <path fill=\"#ffffff\" d=\"M " << n(0.5 + kStarRadius) << " " << n(0.5) << to
    << n(0.5) << " " << n(0.5 + kStarRadius) << to << n(0.5 - kStarRadius) << " " << n(0.5)
    << to << n(0.5) << " " << n(0.5 - kStarRadius) << to << n(0.5 + kStarRadius) << " "
    << n(0.5) << " Z\"/>\n"
    << "</svg>\n";
  const std::string text = std::move(s).str();
  return Bytes(text.begin(), text.end());
}

Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) {
    throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const bool check = !args.empty() && args.front() == "--check";
  if (check) args.erase(args.begin());
  if (args.size() != 1) {
    std::cerr << "usage: korva_make_icons [--check] <icons-dir>\n";
    return 2;
  }
  try {
    const std::filesystem::path icons = args[0];
    std::vector<Image> images;
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) images.push_back(draw(size));
    const auto image = [&](int size) -> const Image& {
      return *std::find_if(images.begin(), images.end(),
                           [&](const Image& i) { return i.size == size; });
    };
    const std::vector<std::pair<std::filesystem::path, Bytes>> outputs = {
        {icons / "32x32.png", encode_png(image(32))},
        {icons / "128x128.png", encode_png(image(128))},
        {icons / "128x128@2x.png", encode_png(image(256))},
        {icons / "16x16.png", encode_png(image(16))},
        {icons / "24x24.png", encode_png(image(24))},
        {icons / "48x48.png", encode_png(image(48))},
        {icons / "64x64.png", encode_png(image(64))},
        {icons / "512x512.png", encode_png(image(512))},
        {icons / "icon.svg", encode_svg()},
        {icons / "icon.icns",
         encode_icns({{"icp4", encode_png(image(16))},
                      {"icp5", encode_png(image(32))},
                      {"icp6", encode_png(image(64))},
                      {"ic07", encode_png(image(128))},
                      {"ic08", encode_png(image(256))},
                      {"ic09", encode_png(image(512))},
                      {"ic11", encode_png(image(32))},
                      {"ic12", encode_png(image(64))},
                      {"ic13", encode_png(image(256))},
                      {"ic14", encode_png(image(512))}})},
        {icons / "icon.ico", encode_ico({image(16), image(24), image(32), image(48), image(64),
                                         image(256)})},
    };
    int stale = 0;
    for (const auto& [path, data] : outputs) {
      if (check) {
        if (read_file(path) != data) {
          std::cerr << "korva_make_icons: " << path.string()
                    << " differs from the generator's output (run the korva_icons target)\n";
          ++stale;
        }
      } else {
        write_file(path, data);
      }
    }
    return stale == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "korva_make_icons: " << e.what() << '\n';
    return 1;
  }
}
