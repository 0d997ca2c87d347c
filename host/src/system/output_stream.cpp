#include "system/output_stream.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace korva::system {

DescriptorBuffer::DescriptorBuffer(int descriptor) : descriptor_(descriptor) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorBuffer::~DescriptorBuffer() { drain(); }

bool DescriptorBuffer::drain() {
  const char* next = pbase();
  const char* const end = pptr();
  // After a failure nothing more is written, but the stream goes on taking
  // text, as a stream on a closed reader would.
  while (error_ == 0 && next < end) {
    const ssize_t written = ::write(descriptor_, next, static_cast<std::size_t>(end - next));
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
    } else {
      next += written;
    }
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  const bool drained = drain();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return drained ? traits_type::not_eof(c) : traits_type::eof();
}

int DescriptorBuffer::sync() { return drain() ? 0 : -1; }

}  // namespace korva::system
