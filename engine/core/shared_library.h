#pragma once
// A system library opened by soname on first use instead of at program start: the sound and font
// libraries pull in dozens of others (codecs, synthesizers, shapers), which a run that makes no
// sound and draws no text would load and relocate for nothing.

#include <atomic>
#include <mutex>
#include <string>

namespace engine {

class SharedLibrary {
 public:
  explicit SharedLibrary(std::string soname) : soname_(std::move(soname)) {}
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Opens the library unless it is open; false, with error() saying why, when it cannot be.
  // A failure is remembered: the library is not looked for again.
  bool Open();
  // Whether the library is open, without trying to open it.
  bool IsOpen() const { return handle_.load(std::memory_order_acquire) != nullptr; }
  // An entry point of the open library; null when it is not open or lacks the name.
  void* Find(const char* name) const;
  // One line: the soname and the loader's reason.
  const std::string& error() const { return error_; }
  const std::string& soname() const { return soname_; }

  // Points a library that was never opened at another soname and forgets an earlier failure
  // (tests: a library that is not installed).
  void Redirect(std::string soname);

 private:
  std::string soname_;
  std::string error_;
  bool failed_ = false;
  std::atomic<void*> handle_{nullptr};
  std::mutex mutex_;
};

// The entry point NAME of an open library, kept in SLOT once found; null while the library is
// not open.
template <class F>
F* FindEntry(const SharedLibrary& lib, std::atomic<F*>& slot, const char* name) {
  F* f = slot.load(std::memory_order_relaxed);
  if (!f && (f = reinterpret_cast<F*>(lib.Find(name)))) slot.store(f, std::memory_order_relaxed);
  return f;
}

}  // namespace engine
