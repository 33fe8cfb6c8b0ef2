// Path arithmetic and tree operations over POSIX calls (no shell is ever involved).
#include "vbscript/objects/Paths.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vbscript::objects {

// Puts paths into a normal form, takes them apart, matches wildcards, and lists, copies, measures
// and removes files through direct system calls. AbsolutePath, ParentOf and NameOf work on the
// text, so they resolve no links and the path need not exist. The file operations build on one
// another: CopyFileContents asks ParentOf where its temporary file goes, while RemoveTree and
// TreeSize recurse over ListFolder. Mounts and MountOf read /proc/self/mounts afresh on each call,
// so nothing is cached.
std::string AbsolutePath(std::string_view path) {
    std::string full;
    if (path.empty() || path[0] != '/') {
        char buf[4096];
        if (getcwd(buf, sizeof buf)) full = buf;
        full += '/';
    }
    full += path;
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < full.size()) {
        size_t j = full.find('/', i);
        if (j == std::string::npos) j = full.size();
        std::string part = full.substr(i, j - i);
        if (part == "..") {
            // At the root there is nothing to drop, so "/../a" gives "/a". The step back is
            // textual: "/x/link/.." gives "/x" wherever link points.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

namespace {

std::string_view TrimTrailing(std::string_view p) {
    // Stops at one character so that "/" itself survives and the callers can still recognise the
    // root.
    while (p.size() > 1 && p.back() == '/')
        p.remove_suffix(1);
    return p;
}

} // namespace

std::string ParentOf(std::string_view path) {
    std::string_view p = TrimTrailing(path);
    size_t cut = p.rfind('/');
    if (cut == std::string_view::npos || p == "/") return "";
    // "/a/b/" is trimmed to "/a/b", cut at 2 and gives "/a"; "/a" is cut at 0. Without this test
    // it would give "", the answer for a path with no parent.
    if (cut == 0) return "/";
    return std::string(TrimTrailing(p.substr(0, cut)));
}

std::string NameOf(std::string_view path) {
    std::string_view p = TrimTrailing(path);
    if (p == "/") return "";
    size_t cut = p.rfind('/');
    return std::string(cut == std::string_view::npos ? p : p.substr(cut + 1));
}

bool HasWildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching resumes just after
            // it. With "a*c" and "abcc" the star first takes nothing, then "b", then "bc", and the
            // final "c" matches. Only the last star is ever retried, so no recursion is needed.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool StatPath(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat st;
    return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

bool IsReadOnly(const struct stat& st) {
    return (st.st_mode & S_IWUSR) == 0;
}

bool ListFolder(const std::string& path, std::vector<std::string>& names, int& err) {
    DIR* d = ::opendir(path.c_str());
    if (!d) {
        err = errno;
        return false;
    }
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(d);
    // readdir gives no useful order; sorting by bytes makes results repeatable, with "B" before
    // "a".
    std::sort(names.begin(), names.end());
    return true;
}

int CopyFileContents(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat st;
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(in);
        return err;
    }
    std::string dir = ParentOf(to);
    if (dir.empty()) dir = ".";
    std::string temp;
    int out = -1;
    std::random_device seed;
    // O_EXCL refuses a name that is already taken, so a clash draws another random name, up to 16
    // times. Any other error ends the loop at once and is returned.
    for (int attempt = 0; attempt < 16 && out < 0; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "/.copy%08x.tmp", unsigned(seed()));
        temp = dir + name;
        out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
        if (out < 0 && errno != EEXIST) break;
    }
    if (out < 0) {
        int err = errno;
        ::close(in);
        return err;
    }
    int err = 0;
    char buf[64 * 1024];
    for (;;) {
        ssize_t got = ::read(in, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            err = errno;
            break;
        }
        if (got == 0) break;
        // write may take only part of the buffer, so the rest is offered again from where it
        // stopped.
        for (ssize_t done = 0; done < got;) {
            ssize_t w = ::write(out, buf + done, size_t(got - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                err = errno;
                break;
            }
            done += w;
        }
        if (err) break;
    }
    ::close(in);
    // a copy keeps the original's time of last change, as copying does on Windows
    const timespec times[2] = {st.st_atim, st.st_mtim};
    // The times are set after the last write, which would otherwise change them again, and before
    // the rename, so the target never appears with the wrong ones.
    if (!err && ::futimens(out, times) != 0) err = errno;
    // close can report a write error that came late, so it is checked before the rename puts the
    // copy in place.
    if (::close(out) != 0 && !err) err = errno;
    if (!err && ::rename(temp.c_str(), to.c_str()) != 0) err = errno;
    if (err) ::unlink(temp.c_str());
    return err;
}

int RemoveTree(const std::string& path) {
    struct stat st;
    // lstat describes a link itself, so a link to a folder goes to unlink below and the folder's
    // contents stay.
    if (::lstat(path.c_str(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) {
        std::vector<std::string> names;
        int err = 0;
        if (!ListFolder(path, names, err)) return err;
        // Children go first because rmdir takes only an empty folder. After a failure, what was
        // already removed stays removed.
        for (const std::string& n : names)
            if (int e = RemoveTree(path + "/" + n)) return e;
        return ::rmdir(path.c_str()) == 0 ? 0 : errno;
    }
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

double TreeSize(const std::string& path) {
    double total = 0;
    std::vector<std::string> names;
    int err = 0;
    // A folder that cannot be read counts as 0 instead of failing the whole sum.
    if (!ListFolder(path, names, err)) return 0;
    for (const std::string& n : names) {
        std::string p = path == "/" ? "/" + n : path + "/" + n;
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            total += TreeSize(p);
        else if (S_ISREG(st.st_mode))
            total += double(st.st_size);
    }
    return total;
}

namespace {

// /proc/self/mounts writes blanks and backslashes in names as octal escapes.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Takes a backslash and three octal digits as one byte: "my\040disk" becomes "my disk",
        // since octal 040 is 32, a blank.
        if (s[i] == '\\' && i + 3 < s.size() + 0 && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
            out.push_back(char(std::stoi(s.substr(i + 1, 3), nullptr, 8)));
            i += 3;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

bool Virtual(const std::string& type) {
    static const char* const kinds[] = {
        "proc",    "sysfs",       "cgroup", "cgroup2",    "devpts",   "mqueue",    "debugfs",
        "tracefs", "securityfs",  "pstore", "bpf",        "configfs", "fusectl",   "hugetlbfs",
        "autofs",  "binfmt_misc", "nsfs",   "rpc_pipefs", "efivarfs", "selinuxfs", "devtmpfs"};
    for (const char* k : kinds)
        if (type == k) return true;
    return false;
}

} // namespace

std::vector<Mount> Mounts() {
    std::vector<Mount> out;
    std::ifstream in("/proc/self/mounts");
    std::string device, path, type, rest;
    while (in >> device >> path >> type && std::getline(in, rest)) {
        if (Virtual(type)) continue;
        Mount m{Unescape(device), Unescape(path), type};
        auto same = std::find_if(out.begin(), out.end(), [&](const Mount& o) { return o.path == m.path; });
        if (same != out.end())
            *same = m; // the later mount hides the earlier one
        else
            out.push_back(m);
    }
    std::sort(out.begin(), out.end(), [](const Mount& a, const Mount& b) { return a.path < b.path; });
    if (out.empty()) out.push_back({"", "/", ""});
    return out;
}

Mount MountOf(const std::string& absolute) {
    Mount best{"", "/", ""};
    size_t bestLength = 0;
    std::ifstream in("/proc/self/mounts");
    std::string device, path, type, rest;
    while (in >> device >> path >> type && std::getline(in, rest)) {
        std::string p = Unescape(path);
        // The character after the prefix must be '/', or "/home2/x" would seem to lie inside a
        // mount at "/home".
        bool inside = p == "/" || absolute == p ||
                      (absolute.size() > p.size() && absolute.compare(0, p.size(), p) == 0 &&
                       absolute[p.size()] == '/');
        // The longest mount path wins, and >= lets a later mount on the same path replace the one
        // it hides.
        if (inside && p.size() >= bestLength) {
            best = {Unescape(device), p, type};
            bestLength = p.size();
        }
    }
    return best;
}

} // namespace vbscript::objects
