/*
 * Streambufs that read and write the standard descriptors with read and write, and keep the errno
 * of the first failure so that StreamFailure can report it. TDescriptorInput refills a 64 KiB
 * buffer in underflow and throws on a read error, which the reading istream turns into a bad state
 * rather than an end of file. TDescriptorOutput collects bytes, and Drain writes them out on
 * overflow or sync. KeepStandardDescriptor runs before the streams are built, and its result seeds
 * their error.
 */
#include "tools/quilo-run/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace quilo::runner {

TDescriptorInput::int_type TDescriptorInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // Once a read has failed, every later read fails again with the same reason, and read is not
  // called again.
  if (error_) throw std::system_error(error_, std::generic_category());
  ssize_t got;
  do {
    // A read interrupted by a signal is retried, so EINTR never reaches the stream as an error.
    got = ::read(fd_, buffer_, sizeof buffer_);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    error_ = errno;
    throw std::system_error(error_, std::generic_category());
  }
  // Zero bytes from read is the end of input, which is the only case that returns eof.
  if (got == 0) return traits_type::eof();
  setg(buffer_, buffer_, buffer_ + got);
  return traits_type::to_int_type(*gptr());
}

TDescriptorOutput::TDescriptorOutput(int fd, int error) : fd_(fd), error_(error) {
  setp(buffer_, buffer_ + sizeof buffer_);
}

// False when what the buffer held could not be written; it is dropped either way.
bool TDescriptorOutput::Drain() {
  const char *at = pbase();
  const char *const end = pptr();
  // The buffer is reset before the write, so its bytes are dropped whether the write succeeds or
  // not.
  setp(buffer_, buffer_ + sizeof buffer_);
  while (at < end) {
    if (error_) return false;
    const ssize_t put = ::write(fd_, at, static_cast<size_t>(end - at));
    // A partial write moves `at` forward and the loop writes the rest, while EINTR just retries.
    if (put >= 0) at += put;
    else if (errno != EINTR) error_ = errno;
  }
  return true;
}

TDescriptorOutput::int_type TDescriptorOutput::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  // overflow(eof) only asks for a flush, and not_eof reports that the flush succeeded.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int TDescriptorOutput::sync() { return Drain() ? 0 : -1; }

int KeepStandardDescriptor(int fd, int flags) {
  // Only EBADF from F_GETFD counts as closed; any other failure leaves the descriptor alone.
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return 0;
  const int null = ::open("/dev/null", flags);
  // open takes the lowest free descriptor, so it may already be `fd`, which then needs no dup2.
  if (null >= 0 && null != fd) {
    ::dup2(null, fd);
    ::close(null);
  }
  return EBADF;
}

std::string StreamFailure(const std::ios &stream) {
  int error = 0;
  if (const auto *in = dynamic_cast<const TDescriptorInput *>(stream.rdbuf())) error = in->Error();
  else if (const auto *out = dynamic_cast<const TDescriptorOutput *>(stream.rdbuf())) error = out->Error();
  // EIO stands in when nothing was recorded, for example on a stream with a different buffer.
  return std::strerror(error ? error : EIO);
}

}  // namespace quilo::runner
