#include "app/session_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "files/file_read.h"
#include "platform/file_stamp.h"
#include "platform/safe_write.h"

namespace {

constexpr char LOCK_FILE[] = "lock", MANIFEST[] = "manifest", PACK[] = "pack", GENERATION[] = "generation-";
constexpr char MANIFEST_HEADER[] = "veldine session generation";
constexpr size_t MANIFEST_LIMIT = 1 << 16;
constexpr size_t FILE_LIMIT = size_t{64} << 20;
constexpr int KEPT_GENERATIONS = 2;
const char* const FLAT_FILES[3] = {"page.png", "map.tmx", "session.txt"};

// A decimal number of up to nine digits without a leading zero, or -1.
long number_of(const std::string& s) {
    // Nine digits stay below 1,000,000,000, so n cannot overflow even a 32-bit long. Refusing a
    // leading zero keeps one spelling to a number: "007" would otherwise read as 7, while
    // generation_path builds "generation-7". A plain "0" is refused too.
    if (s.empty() || s.size() > 9 || s[0] == '0') return -1;
    long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The numbers of the real directories (never links) in `dir` named `prefix` and a number.
std::vector<long> numbered_entries(const std::string& dir, const std::string& prefix) {
    std::vector<long> numbers;
    DIR* d = opendir(dir.c_str());
    if (!d) return numbers;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        long n = number_of(name.substr(prefix.size()));
        struct stat st;
        // lstat reports a link itself and not its target, so a link to a directory fails S_ISDIR
        // and is left out.
        if (n >= 0 && lstat((dir + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) numbers.push_back(n);
    }
    closedir(d);
    // readdir promises no order, while generation_write takes back() as the highest number and
    // removes from the front.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::string generation_path(const std::string& dir, long number) {
    return dir + "/" + GENERATION + std::to_string(number);
}

bool name_allowed(const std::string& name) {
    if (name.empty() || name[0] == '.' || name == MANIFEST || name == PACK || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum((unsigned char)c) || c == '.' || c == '-' || c == '_'; });
}

uint32_t checksum(const std::string& bytes) {
    return crc32_of(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string manifest_text(const SessionFiles& files) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    std::string text = std::string(MANIFEST_HEADER) + "\nwritten " +
                       std::to_string(int64_t{now.tv_sec} * 1000000000 + now.tv_nsec) + "\n";
    for (const SessionFile& f : files) {
        char crc[16];
        // Padded to eight digits because generation_read counts them: 0xbeef becomes "0000beef".
        std::snprintf(crc, sizeof crc, "%08x", checksum(f.bytes));
        text += f.name + " " + std::to_string(f.bytes.size()) + " " + crc + "\n";
    }
    return text;
}

const char* file_write(const std::string& path, const std::string& bytes) {
    return file_create(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int store_lock(const std::string& dir) {
    if (dirs_make(dir, 0700)) return LOCK_NONE;
    const std::string path = dir + "/" + LOCK_FILE;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ELOOP && unlink(path.c_str()) == 0)   // a link in the lock's place is replaced
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);   // a read-only session
    if (fd < 0) return LOCK_NONE;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    int err = errno;
    close(fd);
    return err == EWOULDBLOCK ? LOCK_HELD : LOCK_NONE;
}

void store_unlock(int lock) {
    // LOCK_NONE and LOCK_HELD are both negative, so a caller may hand over whatever store_lock
    // returned.
    if (lock >= 0) close(lock);
}

const char* own_dir(const std::string& dir, const std::string& name) {
    const std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && unlink(path.c_str()) != 0) return write_reason(errno);
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return write_reason(errno);
    // EEXIST says only that the name is taken; lstat confirms that a real directory has it.
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? nullptr : WRITE_ERROR;
}

void store_sweep(const std::string& dir) {
    temporaries_sweep(dir);
    temporaries_sweep(dir + "/previous");
}

const char* generation_write(const std::string& dir, const SessionFiles& files) {
    if (const char* why = dirs_make(dir, 0700)) return why;
    temporaries_sweep(dir);
    // 1. The manifest, an empty line and every file's bytes after it as one file, the pack, in a
    // new directory no one else writes in: the pack flushed, then the directory (two flushes).
    const char* failure = nullptr;
    std::string pack = manifest_text(files) + "\n";
    for (const SessionFile& f : files) {
        if (!name_allowed(f.name)) return WRITE_ERROR;
        pack += f.bytes;
    }
    const std::string temp = temp_name(dir);
    if (mkdir(temp.c_str(), 0700) != 0) return write_reason(errno);
    failure = file_write(temp + "/" + PACK, pack);
    dir_flush(temp);
    // 2. It takes the next number by one rename, which the third flush, of `dir`, keeps. A name that is there already (another writer's
    // generation, or something planted in its place: a link is never followed) passes on to the next.
    std::vector<long> numbers = numbered_entries(dir, GENERATION);
    long number = numbers.empty() ? 1 : numbers.back() + 1;
    for (int attempt = 0; !failure; attempt++, number++) {
        if (rename(temp.c_str(), generation_path(dir, number).c_str()) == 0) break;
        if (attempt == 100 || (errno != EEXIST && errno != ENOTEMPTY && errno != ENOTDIR && errno != EISDIR))
            failure = write_reason(errno);
    }
    if (failure) {
        tree_remove(temp);
        return failure;
    }
    dir_flush(dir);
    // 3. Only the new one and the one before stay, and a flat session of an earlier kind goes.
    for (const char* name : FLAT_FILES) unlink((dir + "/" + name).c_str());
    numbers = numbered_entries(dir, GENERATION);
    for (size_t i = 0; i + KEPT_GENERATIONS < numbers.size(); i++) tree_remove(generation_path(dir, numbers[i]));
    return nullptr;
}

std::vector<long> generations_of(const std::string& dir) {
    std::vector<long> numbers = numbered_entries(dir, GENERATION);
    std::reverse(numbers.begin(), numbers.end());
    return numbers;
}

namespace {

// A manifest's line for a file: its name, size and CRC-32.
struct Listed {
    std::string name;
    size_t size;
    uint32_t crc;
};

// The manifest `text` into *listed and the time it was written; false when it is not one.
bool manifest_parse(const std::string& text, std::vector<Listed>* listed, int64_t* written) {
    const std::string header = std::string(MANIFEST_HEADER) + "\nwritten ";
    if (text.compare(0, header.size(), header) != 0 || text.back() != '\n') return false;
    size_t at = text.find('\n', header.size());
    long long time = 0;
    if (std::sscanf(text.c_str() + header.size(), "%lld", &time) != 1) return false;
    *written = time;
    // Then a line a file: "NAME SIZE CRC", the size in decimal, the CRC-32 in eight hex digits.
    for (at++; at < text.size();) {
        size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        size_t first = line.find(' '), second = line.rfind(' ');
        if (first == std::string::npos || second == first || line.size() - second != 9) return false;
        const std::string name = line.substr(0, first), size_text = line.substr(first + 1, second - first - 1);
        const std::string crc_text = line.substr(second + 1);
        const long size = size_text == "0" ? 0 : number_of(size_text);
        const bool hex = std::all_of(crc_text.begin(), crc_text.end(), [](char c) { return std::isxdigit((unsigned char)c); });
        if (!name_allowed(name) || size < 0 || size > (long)FILE_LIMIT || !hex) return false;
        listed->push_back({name, static_cast<size_t>(size), static_cast<uint32_t>(std::stoul(crc_text, nullptr, 16))});
    }
    return true;
}

// The file `listed` names, its bytes as `bytes` (nullptr: missing) into *files; "" when they
// agree with the manifest, else what is wrong.
std::string listed_take(const Listed& listed, const std::string* bytes, SessionFiles* files) {
    if (!bytes || bytes->size() != listed.size) return listed.name + ": missing or of another size";
    if (checksum(*bytes) != listed.crc) return listed.name + ": checksum";
    files->push_back({listed.name, *bytes});
    return "";
}

// A generation as this version writes it: the pack at `pack`, read whole into *files.
std::string pack_read(const std::string& pack, SessionFiles* files, int64_t* written) {
    std::vector<uint8_t> bytes;
    if (file_read(pack.c_str(), MANIFEST_LIMIT + 4 * FILE_LIMIT, &bytes)) return PACK;
    const std::string text(bytes.begin(), bytes.end());
    const size_t end = text.find("\n\n");
    std::vector<Listed> listed;
    if (end == std::string::npos || end + 2 > MANIFEST_LIMIT || !manifest_parse(text.substr(0, end + 1), &listed, written))
        return MANIFEST;
    size_t at = end + 2;
    for (const Listed& l : listed) {
        const std::string part = text.substr(std::min(at, text.size()), l.size);
        at += l.size;
        if (std::string why = listed_take(l, &part, files); !why.empty()) return why;
    }
    return at == text.size() ? "" : std::string(PACK) + ": of another size";
}

}  // namespace

std::string generation_read(const std::string& dir, long number, SessionFiles* files, int64_t* written) {
    files->clear();
    const std::string path = generation_path(dir, number);
    struct stat st;
    std::string why;
    if (lstat((path + "/" + PACK).c_str(), &st) == 0) {
        why = pack_read(path + "/" + PACK, files, written);
    } else {
        // Written by an earlier version: the manifest and each file beside it.
        std::vector<uint8_t> bytes;
        std::vector<Listed> listed;
        if (file_read((path + "/" + MANIFEST).c_str(), MANIFEST_LIMIT, &bytes) ||
            !manifest_parse(std::string(bytes.begin(), bytes.end()), &listed, written))
            return MANIFEST;
        for (size_t i = 0; i < listed.size() && why.empty(); i++) {
            const bool read = !file_read((path + "/" + listed[i].name).c_str(), listed[i].size, &bytes);
            const std::string part(bytes.begin(), bytes.end());
            why = listed_take(listed[i], read ? &part : nullptr, files);
        }
    }
    if (!why.empty()) files->clear();
    return why;
}

bool flat_session_read(const std::string& dir, SessionFiles* files) {
    files->clear();
    for (const char* name : FLAT_FILES) {
        std::vector<uint8_t> bytes;
        if (file_read((dir + "/" + name).c_str(), FILE_LIMIT, &bytes)) return false;
        files->push_back({name, std::string(bytes.begin(), bytes.end())});
    }
    return true;
}

bool generation_newest(const std::string& dir, SessionFiles* files, long* number, int64_t* written) {
    for (long n : generations_of(dir))
        if (generation_read(dir, n, files, written).empty()) {
            *number = n;
            return true;
        }
    struct stat st;
    if (!flat_session_read(dir, files) || stat((dir + "/" + FLAT_FILES[2]).c_str(), &st) != 0) return false;
    *number = 0;
    *written = stat_mtime_ns(st);
    return true;
}

std::vector<long> numbered_dirs(const std::string& dir) {
    std::vector<long> numbers = numbered_entries(dir, "");
    // The default directory itself counts as the first, so numbers inside it begin at 2.
    numbers.erase(std::remove_if(numbers.begin(), numbers.end(), [](long n) { return n < 2; }), numbers.end());
    return numbers;
}
