#include "desktop/quoting.hpp"

namespace korva::desktop {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool is_alnum(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9');
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string path_of_file_uri(std::string_view uri) {
  if (!uri.starts_with("file://")) return std::string(uri);
  uri.remove_prefix(7);
  std::string path;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    const int high = i + 2 < uri.size() ? hex_value(uri[i + 1]) : -1;
    const int low = i + 2 < uri.size() ? hex_value(uri[i + 2]) : -1;
    if (uri[i] == '%' && high >= 0 && low >= 0) {
      path.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      path.push_back(uri[i]);
    }
  }
  return path;
}

std::string file_uri(std::string_view absolute_path) {
  std::string uri = "file://";
  uri.reserve(uri.size() + absolute_path.size() * 3);
  for (const char c : absolute_path) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_alnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[byte >> 4]);
      uri.push_back(kHex[byte & 0xF]);
    }
  }
  return uri;
}

std::string gvariant_string(std::string_view text) {
  std::string out = "'";
  out.reserve(text.size() + 2);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '\'') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('\'');
  return out;
}

std::string sway_path_word(std::string_view absolute_path) {
  std::string word;
  word.reserve(absolute_path.size() * 2);
  for (const char c : absolute_path) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_alnum(byte) || byte >= 0x80 || c == '/' || c == '.' || c == '_' || c == '-' ||
        c == '+') {
      word.push_back(c);
    } else if (c == '\\') {
      // Never "\\" bare: sway would take the second backslash as escaping a
      // following "$" no more, and replace a variable there.
      word += "\"\\\\\"";
    } else if (c == '\n') {
      word += "'\n'";
    } else {
      word.push_back('\\');
      word.push_back(c);
    }
  }
  return word;
}

}  // namespace korva::desktop
