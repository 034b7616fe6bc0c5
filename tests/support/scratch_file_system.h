// A small tmpfs mounted on a fresh folder: it fills up or turns read-only on demand, as a full
// disk or a write-protected medium does. Root ignores permission bits, so only a mount makes a
// folder truly read-only; without the right to mount, Reason() tells why a test skips.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace nb::test {

class ScratchFileSystem {
 public:
  explicit ScratchFileSystem(size_t bytes = 1 << 20) {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "numbra-scratchfs-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
      reason_ = std::string("no folder: ") + std::strerror(errno);
      return;
    }
    folder_ = tmpl;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
      reason_ = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
    else
      mounted_ = true;
  }
  ~ScratchFileSystem() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    if (!folder_.empty()) ::rmdir(folder_.c_str());
  }
  ScratchFileSystem(const ScratchFileSystem&) = delete;
  ScratchFileSystem& operator=(const ScratchFileSystem&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Reason() const { return reason_; }
  const std::string& Path() const { return folder_; }
  std::string File(const std::string& name) const { return folder_ + "/" + name; }

  // Takes every free block, so the next write of a byte fails with ENOSPC.
  void Fill() const {
    const int fd = ::open(File(".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last page may take less than a block.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
  }
  bool MakeReadOnly() const {
    return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                   nullptr) == 0;
  }
  // The names in the folder besides the filler.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_))
      if (e.path().filename() != ".filler") names.push_back(e.path().filename().string());
    return names;
  }

 private:
  std::string folder_;
  std::string reason_;
  bool mounted_ = false;
};

inline std::string ReadFileBytesForTest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFileBytesForTest(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// One writer of the programs, replacing the file at the path it is given, and the German error
// it must give for a path and an errno. Prepare, when set, makes the old file (and whatever
// belongs beside it) instead of a plain one.
struct WriterCase {
  const char* Name;
  std::function<void(const std::string& path)> Write;
  std::function<std::string(const std::string& path, int err)> Error;
  const char* FileName = "old.file";
  std::function<void(const std::string& path)> Prepare = {};
};

// The writer meets a full file system and then a read-only one: each time the German error,
// and the old file byte for byte with nothing new beside it.
inline void ExpectOldFileKeptOnWriteFaults(const WriterCase& c) {
  SCOPED_TRACE(c.Name);
  for (const int fault : {ENOSPC, EROFS}) {
    ScratchFileSystem fs;
    if (!fs.Mounted()) GTEST_SKIP() << fs.Reason();
    const std::string path = fs.File(c.FileName);
    if (c.Prepare)
      c.Prepare(path);
    else
      WriteFileBytesForTest(path, "the old file, which must survive\r\n" + std::string(5000, 'o'));
    const std::string old = ReadFileBytesForTest(path);
    const std::vector<std::string> names = fs.Names();
    if (fault == ENOSPC)
      fs.Fill();
    else
      ASSERT_TRUE(fs.MakeReadOnly()) << std::strerror(errno);
    std::string error = "(no error)";
    try {
      c.Write(path);
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.Error(path, fault)) << std::strerror(fault);
    EXPECT_EQ(ReadFileBytesForTest(path), old) << std::strerror(fault);
    EXPECT_EQ(fs.Names(), names) << std::strerror(fault);
  }
}

}  // namespace nb::test
