// An output stream straight onto a file descriptor that remembers why a write
// failed: the standard streams say only that one did.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>

namespace korva::system {

class DescriptorBuffer final : public std::streambuf {
 public:
  explicit DescriptorBuffer(int descriptor);
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;
  ~DescriptorBuffer() override;

  // The error number of the first write that failed; 0 while none has.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool drain();

  int descriptor_;
  int error_ = 0;
  std::array<char, 8192> buffer_{};
};

// An ostream over a DescriptorBuffer: `finish()` writes what is held and
// returns the error number of the first failed write, or 0.
class DescriptorStream final : public std::ostream {
 public:
  explicit DescriptorStream(int descriptor) : std::ostream(nullptr), buffer_(descriptor) {
    rdbuf(&buffer_);
  }

  int finish() {
    flush();
    return buffer_.error();
  }

 private:
  DescriptorBuffer buffer_;
};

}  // namespace korva::system
