#include "assets/asset_service.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <optional>

namespace korva::assets {
namespace {

constexpr std::string_view kIndex = "index.html";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" becomes the byte; a "%" without two hex digits stays as it is.
std::string percent_decode_bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Length of the valid UTF-8 sequence starting at `i`, or the length of the
// maximal invalid prefix (at least 1) negated. Each maximal invalid prefix is
// replaced by one U+FFFD, as Unicode recommends for lossy decoding.
int utf8_sequence(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  int need = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no UTF-16 surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;
  }
  for (int k = 1; k <= need; ++k) {
    if (i + static_cast<std::size_t>(k) >= s.size()) return -k;
    const unsigned char b = byte(i + static_cast<std::size_t>(k));
    const unsigned char min = k == 1 ? lo : 0x80;
    const unsigned char max = k == 1 ? hi : 0xBF;
    if (b < min || b > max) return -k;
  }
  return need + 1;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const int n = utf8_sequence(bytes, i);
    if (n > 0) {
      out.append(bytes.substr(i, static_cast<std::size_t>(n)));
      i += static_cast<std::size_t>(n);
    } else {
      out.append(kReplacement);
      i += static_cast<std::size_t>(-n);
    }
  }
  return out;
}

// Steps 1 to 5: the request URL reduced to the asset path without its leading "/".
std::string request_path(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  std::string_view path;
  if (url.size() > kOrigin.size() && url.starts_with(kOrigin)) {
    path = url.substr(kOrigin.size());
  }
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = utf8_lossy(percent_decode_bytes(path));
  if (decoded.empty()) return std::string(kIndex);
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

const Asset* find(AssetTable table, std::string_view key) {
  const auto it = std::lower_bound(table.begin(), table.end(), key,
                                   [](const Asset& a, std::string_view k) { return a.key < k; });
  return it != table.end() && it->key == key ? &*it : nullptr;
}

// Decompresses a whole Brotli stream; anything short of one complete stream
// with no bytes after it is a failure.
std::optional<std::string> decompress(std::span<const std::uint8_t> data) {
  struct Decoder {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    ~Decoder() { BrotliDecoderDestroyInstance(state); }
  } decoder;
  if (decoder.state == nullptr) return std::nullopt;

  std::string out;
  std::array<std::uint8_t, 16384> chunk{};
  std::size_t avail_in = data.size();
  const std::uint8_t* next_in = data.data();
  while (true) {
    std::size_t avail_out = chunk.size();
    std::uint8_t* next_out = chunk.data();
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.state, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - avail_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (avail_in != 0) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // the data ends mid-stream
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

bool is_html_space(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Whether the body opens like an HTML document: after white space, an HTML
// document-type declaration, a comment or one of the tags browsers sniff for,
// each ended by a space or ">".
bool looks_like_html(std::string_view body) {
  static constexpr std::array<std::string_view, 17> kOpenings = {
      "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1",    "<DIV", "<FONT", "<TABLE",
      "<A",             "<STYLE", "<TITLE", "<B",    "<BODY",   "<BR",    "<P",   "<!--"};
  std::size_t start = 0;
  while (start < body.size() && is_html_space(body[start])) ++start;
  body.remove_prefix(start);
  return std::any_of(kOpenings.begin(), kOpenings.end(), [&](std::string_view opening) {
    if (!starts_with_ignoring_case(body, opening)) return false;
    return body.size() > opening.size() &&
           (body[opening.size()] == ' ' || body[opening.size()] == '>');
  });
}

std::string content_type(std::string_view path, std::string_view body) {
  if (looks_like_html(body)) return "text/html";
  if (path.ends_with(".js")) return "text/javascript";
  if (path.ends_with(".css")) return "text/css";
  return "text/html";
}

}  // namespace

Response serve(AssetTable table, std::string_view url) {
  const std::string path = request_path(url);
  const std::array<std::string, 4> candidates = {
      "/" + path, "/" + path + ".html", "/" + path + "/index.html", "/" + std::string(kIndex)};
  for (const std::string& key : candidates) {
    const Asset* asset = find(table, key);
    if (asset == nullptr) continue;
    std::optional<std::string> body = decompress(asset->brotli);
    if (!body) continue;
    Response response;
    response.status = 200;
    response.content_type = content_type(path, *body);
    response.body = std::move(*body);
    return response;
  }
  Response response;
  response.status = 500;
  response.content_type = "text/plain";
  response.body = "asset not found: " + path;
  return response;
}

}  // namespace korva::assets
