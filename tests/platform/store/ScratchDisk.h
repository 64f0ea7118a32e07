#pragma once

// A small tmpfs of its own for tests that need a full or read-only filesystem. Mounting needs
// root; the mount lives in a private mount namespace of the test process, so nobody else sees
// it and it vanishes with the process whatever happens.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace scratch {

class Disk {
public:
    // Mounts `bytes` of tmpfs on a fresh directory; on failure mounted() is false and why()
    // says why (not root, no mount namespaces).
    explicit Disk(size_t bytes) {
        if (::geteuid() != 0) {
            why_ = "needs root to mount a small filesystem";
            return;
        }
        if (!privateNamespace()) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "scratch_disk.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            why_ = std::strerror(errno);
            return;
        }
        dir_ = pattern;
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = std::string("mount: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~Disk() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    Disk(const Disk&) = delete;
    Disk& operator=(const Disk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& dir() const { return dir_; }

    // Takes every free byte with a filler file.
    void fill() {
        std::ofstream out(dir_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) out.flush();
    }
    void freeSpace() { std::filesystem::remove(dir_ / "filler"); }
    bool setReadOnly(bool readOnly) {
        unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", dir_.c_str(), "tmpfs", flags, nullptr) == 0;
    }

private:
    bool privateNamespace() {
        static int done = [] {
            if (::unshare(CLONE_NEWNS) != 0) return errno;
            if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return errno;
            return 0;
        }();
        if (done != 0) why_ = std::string("no private mount namespace: ") + std::strerror(done);
        return done == 0;
    }

    std::filesystem::path dir_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace scratch
