// Small asset tables built in the test from plain texts.
#pragma once

#include "assets/asset_service.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace korva::assets::testing {

inline std::vector<std::uint8_t> brotli(const std::string& plain) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(plain.size()) + 16);
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                        plain.size(), reinterpret_cast<const std::uint8_t*>(plain.data()), &size,
                        out.data());
  out.resize(size);
  return out;
}

// Owns the keys and compressed bytes its sorted Asset entries point into.
class FixtureTable {
 public:
  // Adds an entry whose stored bytes are exactly `stored` (for corrupt data).
  FixtureTable& raw(std::string key, std::vector<std::uint8_t> stored) {
    keys_.push_back(std::move(key));
    data_.push_back(std::move(stored));
    entries_.push_back({keys_.back(), data_.back()});
    std::sort(entries_.begin(), entries_.end(),
              [](const Asset& a, const Asset& b) { return a.key < b.key; });
    return *this;
  }
  FixtureTable& add(std::string key, const std::string& plain) {
    return raw(std::move(key), brotli(plain));
  }
  AssetTable table() const { return entries_; }

 private:
  std::deque<std::string> keys_;  // deque: addresses stay put as entries are added
  std::deque<std::vector<std::uint8_t>> data_;
  std::vector<Asset> entries_;
};

}  // namespace korva::assets::testing
