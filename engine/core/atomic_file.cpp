#include "engine/core/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <random>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool Failed(const std::string& path, int err, std::string* error) {
  const std::string why = std::strerror(err);
  if (error)
    *error = why;
  else
    Log::Error("cannot write " + path + ": " + why);
  return false;
}

bool WriteAll(int fd, const std::string& text, int& err) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Temporaries are named "<file>.tmp-<pid>-<random>", so that writers never share one and a
// temporary whose writer died (kill -9 between naming and renaming it) can be told apart.
std::string TempPrefix(const fs::path& p) {
  return p.filename().string() + ".tmp-";
}

std::string TempName(const fs::path& p) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, rng(), 36);
  return (p.parent_path() /
          (TempPrefix(p) + std::to_string(::getpid()) + "-" + std::string(buf, r.ptr)))
      .string();
}

// Removes the temporaries of p left by writers that no longer run.
void SweepDeadTemporaries(const fs::path& p) {
  const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  const std::string prefix = TempPrefix(p);
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    int pid = 0;
    const char* first = name.data() + prefix.size();
    const auto r = std::from_chars(first, name.data() + name.size(), pid);
    if (r.ec != std::errc() || r.ptr == first || *r.ptr != '-' || pid <= 0) continue;
    if (::kill(pid, 0) != 0 && errno == ESRCH) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

enum class Temp { Written, Failed, Unavailable };

// Errors that no other way of writing into the folder would avoid.
bool Final(int err) {
  return err == ENOENT || err == ENOTDIR || err == EACCES || err == EROFS || err == ENOSPC ||
         err == EDQUOT || err == EIO;
}

// Writes text into a file of its own and closes it; on failure nothing named is left.
bool Fill(int fd, const std::string& text, mode_t mode, int& err) {
  if (mode) (void)::fchmod(fd, mode);
  bool ok = WriteAll(fd, text, err);
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  return ok;
}

// An unnamed file in the folder, written, then linked under a temporary name.
Temp WriteUnnamed(const fs::path& p, const std::string& text, mode_t mode, std::string& tmp,
                  int& err) {
#ifdef O_TMPFILE
  const fs::path dir = p.parent_path();
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    err = errno;
    return Final(err) ? Temp::Failed : Temp::Unavailable;
  }
  if (mode) (void)::fchmod(fd, mode);
  if (!WriteAll(fd, text, err)) {
    ::close(fd);
    return Temp::Failed;
  }
  tmp = TempName(p);
  bool linked = ::linkat(fd, "", AT_FDCWD, tmp.c_str(), AT_EMPTY_PATH) == 0;
  if (!linked) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }
  if (!linked) {
    err = errno;
    ::close(fd);
    return err == ENOSPC || err == EDQUOT || err == EROFS ? Temp::Failed : Temp::Unavailable;
  }
  if (::close(fd) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    return Temp::Failed;
  }
  return Temp::Written;
#else
  (void)p, (void)text, (void)mode, (void)tmp, (void)err;
  return Temp::Unavailable;
#endif
}

// A named temporary, for file systems without unnamed files; swept if its writer dies.
Temp WriteNamed(const fs::path& p, const std::string& text, mode_t mode, std::string& tmp,
                int& err) {
  tmp = TempName(p);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    err = errno;
    return Temp::Failed;
  }
  if (!Fill(fd, text, mode, err)) {
    ::unlink(tmp.c_str());
    return Temp::Failed;
  }
  return Temp::Written;
}

bool WriteInPlace(const std::string& path, const std::string& text, std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return Failed(path, errno, error);
  int err = 0;
  const bool ok = WriteAll(fd, text, err);
  if (::close(fd) != 0 && ok) err = errno;
  if (!ok || err) return Failed(path, err, error);
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
  const fs::path p(path);
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return WriteInPlace(path, text, error);
  const mode_t mode = exists ? (st.st_mode & 07777) : 0;

  // An unnamed file first: if the process dies while writing, nothing of it is left.
  std::string tmp;
  int err = 0;
  Temp t = WriteUnnamed(p, text, mode, tmp, err);
  if (t == Temp::Unavailable) t = WriteNamed(p, text, mode, tmp, err);
  if (t == Temp::Written && ::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    t = Temp::Failed;
  }
  if (t != Temp::Written) return Failed(path, err, error);
  SweepDeadTemporaries(p);
  return true;
}

}  // namespace engine
