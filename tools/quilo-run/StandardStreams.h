// Standard input and output over their file descriptors. A failed read or write keeps the
// system's reason, which the runner reports: std::cin and std::cout take a read error for the
// input's end and drop a failed write without a trace.
#pragma once

#include <ios>
#include <streambuf>
#include <string>

namespace quilo::runner {

class TDescriptorInput : public std::streambuf {
 public:
  // `error`: the reason every read fails with from the start (the descriptor was closed), or 0.
  explicit TDescriptorInput(int fd, int error = 0) : fd_(fd), error_(error) {}
  int Error() const { return error_; }

 protected:
  // A read error is thrown, so that the stream reading it goes bad instead of taking it for the end.
  int_type underflow() override;

 private:
  int fd_;
  int error_;
  char buffer_[1 << 16];
};

class TDescriptorOutput : public std::streambuf {
 public:
  explicit TDescriptorOutput(int fd, int error = 0);
  // The first failed write's reason, or 0; what follows it is dropped.
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain();
  int fd_;
  int error_;
  char buffer_[1 << 16];
};

// Opens /dev/null on a standard descriptor that is closed, so that no file the runner opens takes
// its place; the reason its reads or writes fail (EBADF), or 0 when it was open.
int KeepStandardDescriptor(int fd, int flags);

// The system's reason why a read from or a write to `stream` failed.
std::string StreamFailure(const std::ios &stream);

}  // namespace quilo::runner
