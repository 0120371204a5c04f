#pragma once
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

// Another program writing a file: one byte written in place (the file's times change), or bytes
// written through a shared memory mapping of the whole file (a write to a page already written
// changes no time until writeback, and never on some filesystems).
inline bool WriteByteInPlace(const std::filesystem::path& path, size_t offset, uint8_t value) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::pwrite(fd, &value, 1, static_cast<off_t>(offset)) == 1;
    return ::close(fd) == 0 && written;
}

class SharedMapping {
  public:
    explicit SharedMapping(const std::filesystem::path& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        struct stat info {};
        if (fd_ < 0 || ::fstat(fd_, &info) != 0 || info.st_size == 0) return;
        size_ = static_cast<size_t>(info.st_size);
        void* bytes = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (bytes != MAP_FAILED) bytes_ = static_cast<uint8_t*>(bytes);
    }
    ~SharedMapping() {
        if (bytes_) ::munmap(bytes_, size_);
        if (fd_ >= 0) ::close(fd_);
    }
    SharedMapping(const SharedMapping&) = delete;
    SharedMapping& operator=(const SharedMapping&) = delete;

    bool Mapped() const { return bytes_ != nullptr; }
    void Put(size_t offset, uint8_t value) {
        if (bytes_ && offset < size_) bytes_[offset] = value;
    }

  private:
    int fd_ = -1;
    uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
};

// The state of a file that an outside write may change: its size, times and identity.
struct FileTimes {
    explicit FileTimes(const std::filesystem::path& path) { ::stat(path.c_str(), &info); }
    bool operator==(const FileTimes& other) const {
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return info.st_ino == other.info.st_ino && info.st_size == other.info.st_size &&
               same(info.st_mtim, other.info.st_mtim) && same(info.st_ctim, other.info.st_ctim);
    }
    struct stat info {};
};
