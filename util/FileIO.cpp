/*
 * Reads whole files within a size bound and replaces files so that a reader sees the old bytes or
 * the new bytes, never a mix. WriteAtomically keeps the needed order. RealTarget resolves links,
 * CheckReplaceable refuses unsuitable targets, WriteBeside writes and syncs a fresh temporary in
 * the target's folder, and RenameOver renames it over the target and syncs the folder. WriteBeside
 * reads the test fault in g_fault on each write.
 */
#include "util/FileIO.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileIO {

namespace fs = std::filesystem;

namespace {

// Only this file can touch it. Nothing here resets it, so the fault lasts until a test sets None.
std::atomic<TFault> g_fault{TFault::None};

// ReadJournal in FileTransaction.cpp accepts a temporary only when its name is its target followed
// by this same marker, so the two values must stay equal.
const char kTempMarker[] = ".kvtmp-";

std::string Quoted(const fs::path &file) {
    return " \"" + file.string() + "\"";
}

[[noreturn]] void Fail(const char *what, const fs::path &file) {
    throw std::runtime_error(std::string(what) + Quoted(file));
}

// The name prefix of the files written beside target; RemoveStaleTemporaries removes them.
fs::path TemporaryPrefix(const fs::path &target) {
    fs::path prefix = target;
    prefix += kTempMarker;
    return prefix;
}

// Picks ten of 36 characters. The generator is seeded once per thread and is never shared between
// threads.
std::string RandomSuffix() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 10; ++i)
        suffix += kDigits[random() % 36];
    return suffix;
}

} // namespace

void SetFaultForTesting(TFault fault) {
    g_fault = fault;
}

// Follows at most 40 links, reading a relative one against the folder of the link. A dangling link
// ends the loop at its missing destination, which a write then creates. A read error keeps the
// last path reached.
fs::path RealTarget(const fs::path &file) {
    std::error_code error;
    fs::path target = file;
    for (int hops = 0; hops < 40 && fs::is_symlink(target, error); ++hops) {
        const fs::path link = fs::read_symlink(target, error);
        if (error)
            break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target.lexically_normal();
}

bool ReadAll(const fs::path &file, std::string &bytes, size_t expected) {
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    // Read in pieces rather than trusting a size: the file may change while it is read. A
    // size the caller has bounded is room made at once, so a large file is not copied as
    // its buffer grows.
    std::string data;
    data.reserve(expected + 1);
    char buffer[1 << 16];
    try {
        // The last, partial read sets failbit but still has gcount() > 0, so its bytes are
        // appended before the loop ends. bad() then separates a real read error from the end of
        // the file.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
            data.append(buffer, static_cast<size_t>(in.gcount()));
    } catch (const std::exception &) {
        return false;
    }
    if (in.bad())
        return false;
    bytes = std::move(data);
    return true;
}

// Matches by the name of the real target, so the temporaries of a symlinked file are found where
// they were written. error is shared with the loop condition, so the first failing check or
// removal ends the scan.
void RemoveStaleTemporaries(const fs::path &file) {
    std::error_code error;
    const fs::path target = RealTarget(file);
    const std::string prefix = TemporaryPrefix(target).filename().string();
    for (fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0 && it->is_regular_file(error))
            fs::remove(it->path(), error);
    }
}

// When the size cannot be asked, ReadAll decides, and a missing file becomes Unreadable. Example:
// with maxBytes 100, a file of 150 bytes gives TooLarge without being read.
TRead ReadAtMost(const fs::path &file, std::string &bytes, size_t maxBytes) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (!error && size > maxBytes)
        return TRead::TooLarge;
    std::string data;
    if (!ReadAll(file, data, error ? 0 : static_cast<size_t>(size)))
        return TRead::Unreadable;
    // The file may have grown since its size was asked.
    if (data.size() > maxBytes)
        return TRead::TooLarge;
    bytes = std::move(data);
    return TRead::Ok;
}

namespace {

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Copies the file to a name no file has yet; false when one has. The copy goes through the
// system's file copy, so a damaged file of any size costs no memory.
bool CopyToNew(const fs::path &file, const fs::path &copy) {
    std::error_code error;
    // is_symlink also catches a dangling link, which exists() reports as missing, so the copy
    // never goes through a link.
    if (fs::exists(copy, error) || fs::is_symlink(copy, error))
        return false;
    fs::copy_file(file, copy, fs::copy_options::none, error);
    // copy_options::none makes copy_file fail when the name appeared in the meantime. The caller
    // then tries the next name.
    if (error == std::errc::file_exists)
        return false;
    if (error) {
        fs::remove(copy, error);
        Fail("Die beschädigte Datei kann nicht aufbewahrt werden (ist der Datenträger voll?):", file);
    }
#ifndef _WIN32
    if (const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
    return true;
}

} // namespace

bool FolderInUse(const fs::path &folder) {
    const fs::path lock = folder / ".kalvora.lock";
    std::error_code error;
    if (!fs::exists(lock, error))
        return false;
#ifdef _WIN32
    return true; // the owner keeps it open; a left-over lock only delays a recovery
#else
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A flock lock belongs to an open file description, so any other holder makes the non-blocking
    // request fail. Any failure counts as held, and closing releases a lock that was just taken.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
#endif
}

fs::path KeepDamagedCopy(const fs::path &file) {
    std::error_code error;
    if (!fs::exists(file, error))
        return {};
    if (!fs::is_regular_file(file, error))
        Fail("Die beschädigte Datei kann nicht aufbewahrt werden:", file);
    const std::string stamp = TimeStamp();
    // Example for "data.kv": first "data.kv.<stamp>.defekt", then "data.kv.<stamp>-2.defekt", and
    // so on. After 9999 taken names the save is refused.
    for (int n = 1; n < 10000; ++n) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on the joined temporaries.
        std::string suffix = ".";
        suffix += stamp;
        if (n > 1) {
            suffix += '-';
            suffix += std::to_string(n);
        }
        suffix += ".defekt";
        fs::path copy = file;
        copy += suffix;
        if (CopyToNew(file, copy))
            return copy;
    }
    Fail("Die beschädigte Datei kann nicht aufbewahrt werden:", file);
}

// Returns the reason instead of throwing, so TFileTransaction::Check can test every file before
// anything is written. A missing target passes, since it will be created. status follows links, so
// target should already be the real file.
std::string CheckReplaceable(const fs::path &target) {
    const auto refused = [&](const char *why) { return std::string(why) + Quoted(target); };
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return refused("Der Ordner der Datei fehlt; sie kann nicht gespeichert werden:");
    const fs::file_status status = fs::status(target, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return refused("An Stelle der Datei steht ein Ordner oder etwas anderes; sie kann nicht gespeichert werden:");
    if (fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none)
        return refused("Die Datei ist schreibgeschützt und wird nicht überschrieben:");
#ifndef _WIN32
    // A folder its owner made read-only counts as such, also where the system would let
    // an administrator write there.
    struct stat dir {};
    // access tests with the real user id. The second test refuses a folder that its effective user
    // owns but has no write bit for.
    if (::access(folder.c_str(), W_OK) != 0 ||
        (::stat(folder.c_str(), &dir) == 0 && dir.st_uid == ::geteuid() && !(dir.st_mode & S_IWUSR)))
        return refused("Die Datei kann nicht gespeichert werden, weil der Ordner nicht beschreibbar ist:");
#endif
    return {};
}

void WriteAtomically(const fs::path &file, std::string_view bytes) {
    const fs::path target = RealTarget(file);
    if (const std::string refused = CheckReplaceable(target); !refused.empty())
        throw std::runtime_error(refused);
    RenameOver(WriteBeside(target, bytes), target);
}

#ifdef _WIN32

fs::path WriteBeside(const fs::path &target, std::string_view bytes) {
    fs::path temp = TemporaryPrefix(target);
    temp += RandomSuffix();
    const auto fail = [&](const char *what) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        Fail(what, target);
    };
    // Mode "x" opens only a name that does not exist yet. There is a single attempt, and any
    // failure, a taken name included, throws.
    FILE *out = g_fault == TFault::CreateFails ? nullptr : _wfopen(temp.c_str(), L"wbx");
    if (!out)
        Fail("Die Datei kann nicht gespeichert werden, weil der Ordner nicht beschreibbar ist:", target);
    const bool written = g_fault != TFault::ShortWrite &&
                         (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size());
    const bool synced = std::fflush(out) == 0 && _commit(_fileno(out)) == 0;
    const bool closed = std::fclose(out) == 0;
    if (!written || !synced || !closed)
        fail("Die Datei kann nicht geschrieben werden (ist der Datenträger voll?):");
    return temp;
}

void RenameOver(const fs::path &temp, const fs::path &target) {
    std::error_code error;
    fs::rename(temp, target, error);
    if (error) {
        fs::remove(temp, error);
        Fail("Die Datei kann nicht ersetzt werden:", target);
    }
}

void SyncFolder(const fs::path &) {}

#else

fs::path WriteBeside(const fs::path &target, std::string_view bytes) {
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    fs::path temp;
    int fd = -1;
    // Tries up to 100 random names. Only a taken name (EEXIST) tries another; any other error
    // stops at once. The fault sets errno to EACCES, as a refused create would.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TemporaryPrefix(target);
        temp += RandomSuffix();
        fd = g_fault == TFault::CreateFails
                 ? (errno = EACCES, -1)
                 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        Fail("Die Datei kann nicht gespeichert werden, weil der Ordner nicht beschreibbar ist:", target);
    const auto fail = [&](const char *what) {
        ::close(fd);
        ::unlink(temp.c_str());
        Fail(what, target);
    };

    size_t done = 0;
    while (done < bytes.size()) {
        size_t chunk = bytes.size() - done;
        if (g_fault == TFault::ShortWrite)
            chunk = std::min<size_t>(chunk, 1 + chunk / 2);
        const ssize_t n = ::write(fd, bytes.data() + done, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || g_fault == TFault::ShortWrite) {
            errno = ENOSPC;
            fail("Die Datei kann nicht geschrieben werden (ist der Datenträger voll?):");
        }
        done += static_cast<size_t>(n);
    }
    // An existing file keeps all of its mode bits, setuid and sticky included. umask can only be
    // read by setting it, so it is set back at once. With a mask of 022 a new file gets 0644.
    mode_t mode = old.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        fail("Die Datei kann nicht geschrieben werden:");
    // This step does not go through fail, which would close fd a second time.
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        Fail("Die Datei kann nicht geschrieben werden:", target);
    }
    return temp;
}

void RenameOver(const fs::path &temp, const fs::path &target) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        Fail("Die Datei kann nicht ersetzt werden:", target);
    }
    // The rename itself is on disk only when the folder is.
    SyncFolder(target.parent_path());
}

void SyncFolder(const fs::path &folder) {
    const fs::path dirPath = folder.empty() ? fs::path(".") : folder;
    if (const int dir = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

#endif

} // namespace FileIO
