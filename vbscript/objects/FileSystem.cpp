// The file-system objects. Every operation checks what could make it fail before it changes
// anything (a missing source, a target that exists, a read-only file), so a call that raises leaves
// the files as they were. Paths take '\' as a separator; results are Linux paths.
#include "vbscript/objects/FileSystem.h"

#include "vbscript/lib/DateMath.h"
#include "vbscript/objects/Paths.h"
#include "vbscript/objects/Support.h"
#include "vbscript/objects/TextStream.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vbscript::objects {

namespace {

// Bits that add up in the Attributes value: a read-only folder whose name starts with a dot reads
// 1 + 2 + 16 = 19. Item::attributes builds the sum; setAttributes acts on kReadOnly alone.
enum Attribute : int32_t { kReadOnly = 1, kHidden = 2, kDirectoryAttr = 16, kAlias = 1024 };

// Converts a path argument to native form. The result may still be relative or end in '/', and
// Targets and Item's Move read that last '/' as "put it into this folder", so it must not be
// trimmed here.
std::string PathArg(std::span<Value> a, size_t i) {
    return NativePath(toString(a[i]));
}

// Lets an omitted optional argument take its default, so each caller states the default beside the
// call: overwrite is true for copies, force is false for deletes.
bool BoolArgOr(std::span<Value> a, size_t i, bool fallback) {
    return Given(a, i) ? toBool(a[i]) : fallback;
}

// 53 or 76 for a path that is not there, after whether its folder is.
[[noreturn]] void RaiseMissing(const std::string& path, bool file) {
    // The path is made absolute first so that a bare name such as "x.txt" is judged by the current
    // folder. If "/a/b" is missing, "/a/b/x.txt" gives 76 even when a file was wanted; if "/a/b"
    // is there, a file gives 53.
    std::string parent = ParentOf(AbsolutePath(path));
    if (!parent.empty() && !IsDirectory(parent)) raise(Error::PathNotFound);
    raise(file ? Error::FileNotFound : Error::PathNotFound);
}

// Converts to the local time zone, as scripts expect from file dates, and drops the fraction of a
// second. struct tm counts years from 1900 and months from 0, hence the two offsets.
double DateOf(const struct timespec& t) {
    struct tm local;
    time_t secs = t.tv_sec;
    localtime_r(&secs, &local);
    int64_t day = lib::DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return lib::MakeSerial(day, local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec);
}

// Asks statx for the creation time, which plain stat does not report on Linux. The caller passes
// the status it already has, so the fallback costs no further call.
struct timespec BirthTime(const std::string& path, const struct stat& st) {
    struct statx sx;
    // A zero return is not enough: statx succeeds on file systems that lack a birth time and then
    // leaves STATX_BTIME out of the returned mask.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        return {sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec};
    return st.st_mtim; // the file system keeps no creation time; the last change is the closest
}

// Declared ahead because the object classes create one another: an Item returns its parent folder
// and its drive, and a Drive returns its root folder.
Value MakeFile(const std::string& path);
Value MakeFolder(const std::string& path);
Value MakeDrive(const Mount& m);

// The format argument of OpenTextFile and OpenAsTextStream: 0 ASCII (UTF-8 here), -1 Unicode,
// -2 the default (UTF-8).
TextFormat FormatArg(std::span<Value> a, size_t i) {
    // An omitted format and an explicit -2 both give UTF-8, but callers also pass Given() to
    // OpenText, where the difference matters for appending.
    if (!Given(a, i)) return TextFormat::Utf8;
    switch (toLong(a[i])) {
    case 0:
    case -2:
        return TextFormat::Utf8;
    case -1:
        return TextFormat::Utf16LE;
    default:
        raise(Error::InvalidCall);
    }
}

// Puts an open descriptor into a stream object that remembers its absolute path. The callers ask
// for bom only with UTF-16LE, where U+FEFF is written as the bytes FF FE and marks the file for
// later readers.
Value WrapStream(const std::string& path, int fd, StreamMode mode, TextFormat format, bool bom) {
    auto* s = new TextStream(fd, mode, format, true, u"\r\n");
    s->name = AbsolutePath(path);
    Value v = Value::object(s);
    if (bom) s->write(u"\uFEFF");
    return v;
}

// Opens for reading (1), writing from empty (2) or appending (8). All refusals come before the
// open, because opening with O_TRUNC already destroys the old contents. explicitFormat tells
// whether the script named a format, which turns off the detection used for appending.
Value OpenText(const std::string& path, int32_t mode, bool create, TextFormat format, bool explicitFormat) {
    if (mode != 1 && mode != 2 && mode != 8) raise(Error::InvalidCall);
    struct stat existing;
    bool exists = StatPath(path, existing);
    // Tested here because open() would accept a folder for reading and the failure would only show
    // at the first read.
    if (exists && S_ISDIR(existing.st_mode)) raise(Error::PermissionDenied);
    // the read-only attribute holds even for a user the system would let write
    if (exists && mode != 1 && IsReadOnly(existing)) raise(Error::PermissionDenied);
    // Only appending to a file with contents needs this look: reading keeps the format given, and
    // writing starts from nothing. Without it, UTF-8 text would be added to the end of a UTF-16
    // file.
    if (mode == 8 && exists && existing.st_size > 0 &&
        !explicitFormat) { // continue a Unicode file in its form
        // A separate read-only descriptor, since the one opened below for appending cannot be
        // read. If the probe fails, the format stays as it was and the real open reports the
        // error.
        int probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        unsigned char mark[2] = {0, 0};
        if (probe >= 0 && ::read(probe, mark, 2) == 2 && mark[0] == 0xFF && mark[1] == 0xFE)
            format = TextFormat::Utf16LE;
        if (probe >= 0) ::close(probe);
    }
    // O_APPEND makes the system place each write at the end of the file, even if another process
    // has lengthened it meanwhile.
    int flags = O_CLOEXEC | (mode == 1 ? O_RDONLY : mode == 2 ? O_WRONLY | O_TRUNC : O_WRONLY | O_APPEND);
    // Applies to reading too: with create set, mode 1 on a missing file makes an empty one and
    // opens it.
    if (create) flags |= O_CREAT;
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        // With O_CREAT this normally means that the folder is missing, without it the file or the
        // folder may be; RaiseMissing tells them apart.
        if (errno == ENOENT) RaiseMissing(path, true);
        RaiseErrno(errno);
    }
    if (mode == 1) return WrapStream(path, fd, StreamMode::Reading, format, false);
    // Asked of the open descriptor, after any truncation, so mode 2 counts as empty whatever the
    // file held before. The mark belongs only at the very start: appending to a UTF-16 file with
    // text in it must not put a second one in the middle.
    struct stat st;
    bool empty = ::fstat(fd, &st) != 0 || st.st_size == 0;
    bool bom = format == TextFormat::Utf16LE && empty;
    return WrapStream(path, fd, mode == 2 ? StreamMode::Writing : StreamMode::Appending, format, bom);
}

// Creates a text file for writing. An existing file is replaced only when overwrite is set, and a
// folder or a read-only file is refused even then.
Value CreateText(const std::string& path, bool overwrite, bool unicode) {
    struct stat existing;
    if (StatPath(path, existing)) {
        if (!overwrite) raise(Error::FileAlreadyExists);
        if (S_ISDIR(existing.st_mode) || IsReadOnly(existing)) raise(Error::PermissionDenied);
    }
    // Without overwrite, O_EXCL makes the open itself fail if another process created the file
    // after the check above, so its contents are never truncated. With overwrite, O_TRUNC empties
    // the old file.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL), 0666);
    if (fd < 0) {
        // O_CREAT supplies a missing file, so what is absent here is a folder on the way to it.
        if (errno == ENOENT) raise(Error::PathNotFound);
        RaiseErrno(errno);
    }
    return WrapStream(path, fd, StreamMode::Writing, unicode ? TextFormat::Utf16LE : TextFormat::Utf8,
                      unicode);
}

// ---- copying, moving and deleting, with wildcards in the last part of the source

struct Pair {
    // One source and its full destination name. Targets makes both absolute, which the text
    // comparison in Within relies on.
    std::string from, to;
};

// What a source names: the one path, or the matches of its last part's wildcards.
std::vector<std::string> Sources(const std::string& source, bool folders) {
    // Only the last part is treated as a pattern; wildcards in a folder part are not expanded.
    std::string name = NameOf(source);
    if (!HasWildcards(name)) {
        bool there = folders ? IsDirectory(source) : IsFile(source);
        if (!there) RaiseMissing(source, !folders);
        return {source};
    }
    // A bare pattern such as "*.txt" has no parent and is looked up in the current folder.
    std::string dir = ParentOf(source);
    if (dir.empty()) dir = ".";
    std::vector<std::string> names, out;
    int err = 0;
    if (!ListFolder(dir, names, err)) raise(Error::PathNotFound);
    for (const std::string& n : names) {
        std::string p = dir + "/" + n;
        if (MatchesWildcard(name, n) && (folders ? IsDirectory(p) : IsFile(p))) out.push_back(p);
    }
    // A pattern without a match is an error, not an empty success, so callers receive at least one
    // source.
    if (out.empty()) raise(folders ? Error::PathNotFound : Error::FileNotFound);
    return out;
}

// Where each source goes: into dest when dest ends with a separator or the source has wildcards
// (dest must then be a folder), else to dest itself.
std::vector<Pair> Targets(const std::string& source, const std::string& dest, bool folders) {
    std::vector<std::string> sources = Sources(source, folders);
    bool into = HasWildcards(NameOf(source)) || (!dest.empty() && dest.back() == '/');
    // For files, an existing folder as destination receives the file even without a final
    // separator. For folders it does not: copying "/a" to an existing "/b" merges the contents of
    // "/a" into "/b" and makes no "/b/a".
    if (!folders && !into && IsDirectory(dest)) into = true;
    std::vector<Pair> out;
    for (const std::string& s : sources) {
        if (into && !IsDirectory(dest)) raise(Error::PathNotFound);
        std::string target = into ? AbsolutePath(dest) + "/" + NameOf(s) : AbsolutePath(dest);
        // Copying and moving create no intermediate folders, so the target's parent must exist
        // already.
        std::string parent = ParentOf(target);
        if (!parent.empty() && !IsDirectory(parent)) raise(Error::PathNotFound);
        out.push_back({AbsolutePath(s), target});
    }
    return out;
}

// Whether an absolute path is the folder or below it (everything is below the root).
bool Within(const std::string& path, const std::string& folder) {
    return folder == "/" || path == folder || path.compare(0, folder.size() + 1, folder + "/") == 0;
}

// Compares device and inode, so one file reached by two spellings or by a hard link is recognised.
// If either path cannot be read, the answer is false.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat x, y;
    return StatPath(a, x) && StatPath(b, y) && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// Decides whether one file may be written at its target. Overwrite does not permit replacing a
// folder, a read-only file or the source itself under another name.
void CheckFileTarget(const Pair& p, bool overwrite) {
    struct stat st;
    if (!StatPath(p.to, st)) return;
    if (!overwrite) raise(Error::FileAlreadyExists);
    if (S_ISDIR(st.st_mode) || IsReadOnly(st) || SameFile(p.from, p.to)) raise(Error::PermissionDenied);
}

// The checks run over the whole list before the first copy, so one target in the way stops a
// wildcard copy with nothing written. Merging the two loops would lose that.
void CopyFiles(const std::string& source, const std::string& dest, bool overwrite) {
    std::vector<Pair> pairs = Targets(source, dest, false);
    for (const Pair& p : pairs)
        CheckFileTarget(p, overwrite);
    for (const Pair& p : pairs)
        if (int err = CopyFileContents(p.from, p.to)) RaiseErrno(err);
}

// Checks a folder copy before it starts: no file in the way unless overwriting, never a folder
// into itself.
// A folder itself, not a link to one: trees are walked without following links, so a link back up
// the tree cannot make a walk endless.
bool IsRealFolder(const std::string& path) {
    // lstat reports on the link where stat would report on what it points to.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A link inside a copied tree is copied as the link.
void CopyLink(const std::string& from, const std::string& to) {
    // 4096 bytes hold the longest link target Linux allows. readlink adds no terminating zero and
    // returns the length, hence the resize.
    std::string target(4096, '\0');
    ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
    if (n < 0) RaiseErrno(errno);
    target.resize(size_t(n));
    ::unlink(to.c_str()); // an existing file in the way was allowed by the overwrite check
    // symlink never replaces an existing name, so the unlink has to come first.
    if (::symlink(target.c_str(), to.c_str()) != 0) RaiseErrno(errno);
}

// Walks source and target side by side, and goes only as deep as both exist. It must run before
// CopyTree, which makes none of these tests.
void CheckTree(const std::string& from, const std::string& to, bool overwrite) {
    // Copying "/a" to "/a/b" would make CopyTree meet its own output while walking. Equal paths
    // are refused here too.
    if (Within(to, from)) raise(Error::PermissionDenied);
    struct stat st;
    // Nothing exists at the target, so nothing below it can be in the way and the source need not
    // be walked.
    if (!StatPath(to, st)) return;
    // A file where a folder has to go is an error even when overwriting.
    if (!S_ISDIR(st.st_mode)) raise(Error::FileAlreadyExists);
    std::vector<std::string> names;
    int err = 0;
    if (!ListFolder(from, names, err)) RaiseErrno(err, false);
    for (const std::string& n : names) {
        std::string f = from + "/" + n, t = to + "/" + n;
        if (IsRealFolder(f)) {
            CheckTree(f, t, overwrite);
        } else if (::lstat(t.c_str(), &st) == 0) {
            // Folders that exist on both sides merge without overwrite; it is a name already taken
            // by something in the target folder that needs it.
            if (!overwrite) raise(Error::FileAlreadyExists);
            // Reached only when overwriting: a file or link does not replace a folder, nor a
            // read-only entry.
            if (S_ISDIR(st.st_mode) || IsReadOnly(st)) raise(Error::PermissionDenied);
        }
    }
}

// Copies the contents of one folder into another, creating the target or merging into it. It
// expects CheckTree to have passed for the same pair, and it raises at the first entry that fails.
void CopyTree(const std::string& from, const std::string& to) {
    if (!IsDirectory(to) && ::mkdir(to.c_str(), 0777) != 0) RaiseErrno(errno, false);
    std::vector<std::string> names;
    int err = 0;
    if (!ListFolder(from, names, err)) RaiseErrno(err, false);
    for (const std::string& n : names) {
        std::string f = from + "/" + n, t = to + "/" + n;
        struct stat st;
        if (::lstat(f.c_str(), &st) != 0) continue; // gone meanwhile
        // The status comes from lstat, so a link to a folder lands here and is copied as a link,
        // not entered.
        if (S_ISLNK(st.st_mode)) {
            CopyLink(f, t);
        } else if (S_ISDIR(st.st_mode)) {
            CopyTree(f, t);
        } else if (int e = CopyFileContents(f, t)) {
            RaiseErrno(e);
        }
    }
}

// As with CopyFiles, all the trees are checked before the first one is written.
void CopyFolders(const std::string& source, const std::string& dest, bool overwrite) {
    std::vector<Pair> pairs = Targets(source, dest, true);
    for (const Pair& p : pairs)
        CheckTree(p.from, p.to, overwrite);
    for (const Pair& p : pairs)
        CopyTree(p.from, p.to);
}

// Tries a rename, which moves a whole tree in one step but works only within one file system.
// rename() can silently replace an existing file, so the caller must have made sure that the
// target is free, as Move does.
void MoveOne(const Pair& p, bool folder) {
    if (::rename(p.from.c_str(), p.to.c_str()) == 0) return;
    // Errors other than "different file system" are final; copying instead could leave a partial
    // result where the move was refused.
    if (errno != EXDEV) RaiseErrno(errno, !folder);
    // another file system: copy, then remove the source only once the copy is whole
    if (folder)
        CopyTree(p.from, p.to);
    else if (int err = CopyFileContents(p.from, p.to))
        RaiseErrno(err);
    // An error while copying raises before this line, so the source is still there in full.
    if (int err = RemoveTree(p.from)) RaiseErrno(err);
}

// Moves have no overwrite option: any existing target stops the call before the first item is
// moved.
void Move(const std::string& source, const std::string& dest, bool folders) {
    std::vector<Pair> pairs = Targets(source, dest, folders);
    for (const Pair& p : pairs) {
        struct stat st;
        // lstat also finds a link whose target is gone; that name is taken too.
        if (::lstat(p.to.c_str(), &st) == 0) raise(Error::FileAlreadyExists);
        // A folder cannot go below itself. It is checked here because the copying path in MoveOne
        // does not test it.
        if (folders && Within(p.to, p.from)) raise(Error::PermissionDenied);
    }
    for (const Pair& p : pairs)
        MoveOne(p, folders);
}

// What stops a folder's delete before anything goes: a read-only file below it unless forced, and
// always another file system mounted inside it (the delete stays on the folder's own).
bool TreeRefusesDelete(const std::string& path, dev_t device, bool force) {
    std::vector<std::string> names;
    int err = 0;
    // A folder that cannot be listed is not counted as a refusal; the delete that follows meets
    // the problem and reports it.
    if (!ListFolder(path, names, err)) return false;
    for (const std::string& n : names) {
        std::string p = path + "/" + n;
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // device is that of the folder being deleted and is passed down unchanged. A subfolder
            // with another device number is a mount point, and this stops the delete even with
            // force.
            if (st.st_dev != device || TreeRefusesDelete(p, device, force)) return true;
        } else if (!force && S_ISREG(st.st_mode) && IsReadOnly(st)) {
            return true;
        }
    }
    return false;
}

void Delete(const std::string& source, bool force, bool folders) {
    std::vector<std::string> targets = Sources(source, folders);
    for (const std::string& t : targets) {
        struct stat st;
        if (::lstat(t.c_str(), &st) != 0) continue;
        if (folders && AbsolutePath(t) == "/") raise(Error::PermissionDenied); // never the whole system
        if (!force && IsReadOnly(st)) raise(Error::PermissionDenied);
        // The status comes from lstat, so a link to a folder is not walked; the contents of the
        // folder it points to play no part in the test.
        if (folders && S_ISDIR(st.st_mode) && TreeRefusesDelete(t, st.st_dev, force))
            raise(Error::PermissionDenied);
    }
    for (const std::string& t : targets)
        if (int err = RemoveTree(t)) RaiseErrno(err, !folders);
}

// ---- File and Folder

enum ItemId : DispId {
    kPath = kDefaultMember,
    kName = 1,
    kShortName,
    kShortPath,
    kSize,
    kType,
    kAttributes,
    kDateCreated,
    kDateLastModified,
    kDateLastAccessed,
    kParentFolder,
    kDrive,
    kCopy,
    kMove,
    kDelete,
    kOpenAsTextStream,
    kFiles,
    kSubFolders,
    kIsRootFolder,
    kCreateTextFile,
};

// Maps script names to ids. A new member needs an entry here and a case in Item::invoke, and a
// test in memberId if it belongs to one kind only.
constexpr Member kItemMembers[] = {
    {u"Path", kPath},
    {u"Name", kName},
    {u"ShortName", kShortName},
    {u"ShortPath", kShortPath},
    {u"Size", kSize},
    {u"Type", kType},
    {u"Attributes", kAttributes},
    {u"DateCreated", kDateCreated},
    {u"DateLastModified", kDateLastModified},
    {u"DateLastAccessed", kDateLastAccessed},
    {u"ParentFolder", kParentFolder},
    {u"Drive", kDrive},
    {u"Copy", kCopy},
    {u"Move", kMove},
    {u"Delete", kDelete},
    {u"OpenAsTextStream", kOpenAsTextStream},
    {u"Files", kFiles},
    {u"SubFolders", kSubFolders},
    {u"IsRootFolder", kIsRootFolder},
    {u"CreateTextFile", kCreateTextFile},
};

// A File or a Folder. It holds only the absolute path and the kind, and looks at the disk each
// time a member is used, so sizes, dates and attributes are current. Move and a new Name update
// the path, so the object follows its file.
class Item final : public Object {
public:
    Item(std::string path, bool folder) : path_(std::move(path)), folder_(folder) {}
    std::u16string typeName() const override { return folder_ ? u"Folder" : u"File"; }
    // Members of the other kind are reported as unknown, so that asking a File for SubFolders
    // fails like a misspelt name.
    DispId memberId(std::u16string_view name) override {
        DispId id = FindMember(kItemMembers, name);
        if (!folder_ && (id == kFiles || id == kSubFolders || id == kIsRootFolder || id == kCreateTextFile))
            return kUnknownMember;
        if (folder_ && id == kOpenAsTextStream) return kUnknownMember;
        return id;
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        // Name and Attributes are the two members that accept assignment, so they are handled
        // before ReadOnly. The assigned value is the last argument.
        if (id == kName && IsAssign(kind)) {
            rename(toString(a.back()));
            return Value();
        }
        if (id == kAttributes && IsAssign(kind)) {
            setAttributes(toLong(a.back()));
            return Value();
        }
        ReadOnly(kind);
        switch (id) {
        case kPath:
        // There are no separate short names here, so ShortPath and ShortName give the full ones.
        case kShortPath:
            ExpectArgs(a, 0);
            return Value::string(ScriptPath(path_));
        case kName:
        case kShortName:
            ExpectArgs(a, 0);
            return Value::string(ScriptPath(NameOf(path_)));
        case kSize: {
            ExpectArgs(a, 0);
            struct stat st = status();
            // A folder's size is summed over its tree at every call, which can be slow for a large
            // one, and is a Double even when small. A file's size is a Long where it fits.
            return folder_ ? Value::doubleValue(TreeSize(path_)) : sizeValue(double(st.st_size));
        }
        case kType:
            ExpectArgs(a, 0);
            return Value::string(typeText());
        case kAttributes:
            ExpectArgs(a, 0);
            return Value::longValue(attributes());
        case kDateCreated: {
            ExpectArgs(a, 0);
            // Besides giving BirthTime its fallback, this raises if the item is gone.
            struct stat st = status();
            return Value::date(DateOf(BirthTime(path_, st)));
        }
        case kDateLastModified:
            ExpectArgs(a, 0);
            return Value::date(DateOf(status().st_mtim));
        case kDateLastAccessed:
            ExpectArgs(a, 0);
            return Value::date(DateOf(status().st_atim));
        case kParentFolder: {
            ExpectArgs(a, 0);
            std::string parent = ParentOf(path_);
            // The root has no parent and gives Nothing, so a script climbing the tree can test for
            // the end.
            return parent.empty() ? Value::nothing() : MakeFolder(parent);
        }
        case kDrive:
            ExpectArgs(a, 0);
            // Called only for its error: the mount lookup works from the path and is not meant to
            // answer for an item that is gone.
            status();
            return MakeDrive(MountOf(path_));
        case kCopy:
            ExpectArgs(a, 1, 2);
            // Reports a vanished item before the arguments are looked at. The object keeps
            // pointing at the original after a copy.
            status();
            if (folder_)
                CopyFolders(path_, PathArg(a, 0), BoolArgOr(a, 1, true));
            else
                CopyFiles(path_, PathArg(a, 0), BoolArgOr(a, 1, true));
            return Value();
        case kMove: {
            ExpectArgs(a, 1);
            status();
            std::string dest = PathArg(a, 0);
            // Works out the final name by the rules of Targets, since Move does not return it. A
            // file "/a/x.txt" moved to "/b/" becomes "/b/x.txt"; a folder moved to "/b" becomes
            // "/b" itself.
            bool into = (!dest.empty() && dest.back() == '/') || (!folder_ && IsDirectory(dest));
            std::string target = into ? AbsolutePath(dest) + "/" + NameOf(path_) : AbsolutePath(dest);
            Move(path_, dest, folder_);
            // Set only after Move returns: if it raises, the object still names the old place.
            path_ = target;
            return Value();
        }
        case kDelete:
            ExpectArgs(a, 0, 1);
            status();
            // The object remains usable after this, but members that look at the disk then raise,
            // as status() no longer finds the item.
            Delete(path_, BoolArgOr(a, 0, false), folder_);
            return Value();
        case kOpenAsTextStream: {
            ExpectArgs(a, 0, 2);
            status();
            int32_t mode = Given(a, 0) ? toLong(a[0]) : 1;
            // The file must exist, so create is false. The last argument tells OpenText whether
            // the script chose the format or left it open.
            return OpenText(path_, mode, false, FormatArg(a, 1), Given(a, 1));
        }
        case kFiles:
        case kSubFolders:
            status();
            return Indexed(makeCollection(id == kFiles), a);
        case kIsRootFolder:
            ExpectArgs(a, 0);
            return Value::boolean(path_ == "/");
        case kCreateTextFile: {
            ExpectArgs(a, 1, 3);
            std::string name = PathArg(a, 0);
            // A plain name is taken relative to this folder, not to the current one; a name
            // starting with '/' is used as it stands.
            std::string full = name.starts_with("/") ? name : path_ + "/" + name;
            return CreateText(full, BoolArgOr(a, 1, true), BoolArgOr(a, 2, false));
        }
        default:
            raise(Error::NoSuchMember);
        }
    }

private:
    // The item's status; it may have gone since the object was made.
    struct stat status() const {
        struct stat st;
        // The kind must match as well: if a file was deleted and a folder now has its name, the
        // File object reports that its file is missing.
        if (!StatPath(path_, st) || bool(S_ISDIR(st.st_mode)) != folder_)
            raise(folder_ ? Error::PathNotFound : Error::FileNotFound);
        return st;
    }
    // A Long ends at 2147483647, so a file one byte larger is returned as a Double instead of
    // overflowing.
    static Value sizeValue(double size) {
        return size <= 2147483647.0 ? Value::longValue(int32_t(size)) : Value::doubleValue(size);
    }
    // Builds the value from several sources: the permissions give read-only, a leading dot gives
    // hidden, and the kind gives the directory bit.
    int32_t attributes() const {
        struct stat st = status();
        int32_t a = 0;
        if (IsReadOnly(st)) a |= kReadOnly;
        if (NameOf(path_).starts_with(".")) a |= kHidden;
        if (folder_) a |= kDirectoryAttr;
        struct stat ls;
        // lstat is needed to see the link itself, so that an item reached through one gets the
        // alias bit.
        if (::lstat(path_.c_str(), &ls) == 0 && S_ISLNK(ls.st_mode)) a |= kAlias;
        return a;
    }
    // Only the read-only bit has a meaning here: it is the owner's write permission.
    void setAttributes(int32_t a) {
        struct stat st = status();
        // Keeps the permission and special bits and drops the file type, which chmod does not
        // take.
        mode_t mode = st.st_mode & 07777;
        // Setting read-only removes write permission for everyone; clearing it gives it back to
        // the owner only. So 0664 becomes 0444 and then 0644, not 0664 again.
        mode = (a & kReadOnly) ? mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
        if (::chmod(path_.c_str(), mode) != 0) RaiseErrno(errno);
    }
    std::u16string typeText() const {
        if (folder_) return u"File folder";
        std::string name = NameOf(path_);
        size_t dot = name.rfind('.');
        // A name without a dot, with its only dot in front (".profile") or with a dot at the end
        // has no usable extension. "notes.txt" goes on to give "TXT File".
        if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return u"File";
        return UpperAscii(ScriptPath(name.substr(dot + 1))) + u" File";
    }
    // Changes a to z only, independent of the locale; other letters stay as they are.
    static std::u16string UpperAscii(std::u16string s) {
        for (char16_t& c : s)
            if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
        return s;
    }
    // Gives the item a new name in the same folder; moving elsewhere is left to Move.
    void rename(const std::u16string& name) {
        status();
        std::string n = NativePath(name);
        // The check follows NativePath, so a name containing '\' is refused as well as one
        // containing '/'.
        if (n.empty() || n.find('/') != std::string::npos) raise(Error::InvalidCall);
        std::string parent = ParentOf(path_);
        // For an item directly below the root the parent is "/", which would otherwise produce
        // "//name".
        std::string target = (parent == "/" ? "" : parent) + "/" + n;
        // Must come before the existence check, which would find the item itself and raise.
        if (target == path_) return;
        struct stat st;
        // rename() would silently replace an existing file, so a taken name is refused first.
        if (::lstat(target.c_str(), &st) == 0) raise(Error::FileAlreadyExists);
        if (::rename(path_.c_str(), target.c_str()) != 0) RaiseErrno(errno, !folder_);
        path_ = target;
    }
    // Defined after Collection, because it creates one and needs the complete class.
    Value makeCollection(bool files) const;

    std::string path_;
    bool folder_;
};

// Does not check that the file exists; callers do, or leave it to the first use. Making the path
// absolute keeps the object on the same file if the current folder changes later.
Value MakeFile(const std::string& path) {
    return Value::object(new Item(AbsolutePath(path), false));
}
Value MakeFolder(const std::string& path) {
    return Value::object(new Item(AbsolutePath(path), true));
}

// ---- Files and SubFolders

class Collection final : public Object {
public:
    // Stores the folder, not its entries: Count, Item and each enumeration list the folder again
    // and so see later changes.
    Collection(std::string folder, bool files) : folder_(std::move(folder)), files_(files) {}
    std::u16string typeName() const override { return files_ ? u"Files" : u"Folders"; }
    DispId memberId(std::u16string_view name) override {
        static constexpr Member members[] = {{u"Item", kDefaultMember}, {u"Count", 1}, {u"Add", 2}};
        DispId id = FindMember(members, name);
        // Add creates a folder, so it exists for SubFolders and is unknown for Files.
        return files_ && id == 2 ? kUnknownMember : id;
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        ReadOnly(kind);
        switch (id) {
        case kDefaultMember: {
            ExpectArgs(a, 1);
            std::string p = child(PathArg(a, 0));
            // The entry must be of the collection's kind: Files("sub") raises "file not found"
            // when "sub" is a folder.
            if (files_ ? !IsFile(p) : !IsDirectory(p))
                raise(files_ ? Error::FileNotFound : Error::PathNotFound);
            return files_ ? MakeFile(p) : MakeFolder(p);
        }
        case 1:
            ExpectArgs(a, 0);
            return Value::longValue(int32_t(entries().size()));
        case 2: {
            ExpectArgs(a, 1);
            std::string p = child(PathArg(a, 0));
            // mkdir fails if the name is taken, so no separate check is needed.
            if (::mkdir(p.c_str(), 0777) != 0) RaiseErrno(errno, false);
            return MakeFolder(p);
        }
        default:
            raise(Error::NoSuchMember);
        }
    }
    std::unique_ptr<Enumerator> enumerate() override {
        // All items are made before the loop starts, so a script may delete or add files inside
        // For Each without disturbing the enumeration.
        std::vector<Value> items;
        for (const std::string& p : entries())
            items.push_back(files_ ? MakeFile(p) : MakeFolder(p));
        return std::make_unique<ValuesEnumerator>(std::move(items));
    }

private:
    // Accepts a single name only, so a lookup cannot be given a path with separators. The root is
    // left out of the join to avoid "//name".
    std::string child(const std::string& name) const {
        if (name.empty() || name.find('/') != std::string::npos) raise(Error::InvalidCall);
        return (folder_ == "/" ? "" : folder_) + "/" + name;
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names, out;
        int err = 0;
        if (!ListFolder(folder_, names, err)) RaiseErrno(err, false);
        for (const std::string& n : names) {
            std::string p = (folder_ == "/" ? "" : folder_) + "/" + n;
            // Entries that are neither a file nor a folder, such as sockets, appear in neither
            // collection.
            if (files_ ? IsFile(p) : IsDirectory(p)) out.push_back(p);
        }
        return out;
    }
    std::string folder_;
    bool files_;
};

Value Item::makeCollection(bool files) const {
    return Value::object(new Collection(path_, files));
}

// ---- Drive and Drives

class Drive final : public Object {
public:
    // Keeps the mount's path, type and device as they were when the object was made; space and
    // readiness are asked for at each call.
    explicit Drive(Mount m) : m_(std::move(m)) {}
    std::u16string typeName() const override { return u"Drive"; }
    DispId memberId(std::u16string_view name) override {
        static constexpr Member members[] = {
            {u"Path", kDefaultMember}, {u"DriveLetter", 1},  {u"RootFolder", 2},  {u"AvailableSpace", 3},
            {u"FreeSpace", 4},         {u"TotalSize", 5},    {u"FileSystem", 6},  {u"IsReady", 7},
            {u"DriveType", 8},         {u"SerialNumber", 9}, {u"VolumeName", 10}, {u"ShareName", 11},
        };
        return FindMember(members, name);
    }
    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        ReadOnly(kind);
        ExpectArgs(a, 0);
        struct statvfs fs {};
        // A failure here is not an error yet: IsReady must be able to answer False, and members
        // such as Path work without it. Only the space members raise.
        bool ready = ::statvfs(m_.path.c_str(), &fs) == 0;
        auto space = [&](unsigned long long blocks) {
            if (!ready) raise(Error::DiskNotReady);
            // statvfs counts blocks in units of f_frsize. 1000000 blocks of 4096 bytes are
            // 4096000000, more than a Long holds, hence the Double.
            return Value::doubleValue(double(blocks) * double(fs.f_frsize));
        };
        switch (id) {
        case kDefaultMember:
            return Value::string(ScriptPath(m_.path));
        case 1:
            // Mount points have no letters, so this is empty rather than an error.
            return Value::string(u"");
        case 2:
            return MakeFolder(m_.path);
        case 3:
            // AvailableSpace leaves out the blocks reserved for the superuser, FreeSpace below
            // includes them, so the first can be smaller.
            return space(fs.f_bavail);
        case 4:
            return space(fs.f_bfree);
        case 5:
            return space(fs.f_blocks);
        case 6:
            return Value::string(ScriptPath(m_.type));
        case 7:
            return Value::boolean(ready);
        case 8:
            return Value::longValue(driveType());
        case 9:
            // Only the low 32 bits of the id are kept, and the result may be negative as a Long. A
            // drive that is not ready gives 0.
            return Value::longValue(ready ? int32_t(uint32_t(fs.f_fsid)) : 0);
        case 10:
            return Value::string(ScriptPath(NameOf(m_.path)));
        case 11:
            // Only network types have a share name, which is the device they were mounted from;
            // others give an empty string.
            return Value::string(driveType() == 3 ? ScriptPath(m_.device) : u"");
        default:
            raise(Error::NoSuchMember);
        }
    }

private:
    // 1 removable, 2 fixed, 3 network, 4 optical, 5 memory
    int32_t driveType() const {
        // Decided from the file system's type alone. vfat and exfat count as removable because
        // they are common on such media, and any type not listed counts as fixed.
        const std::string& t = m_.type;
        if (t == "nfs" || t == "nfs4" || t == "cifs" || t == "smb3" || t == "sshfs" || t == "fuse.sshfs")
            return 3;
        if (t == "iso9660" || t == "udf") return 4;
        if (t == "tmpfs" || t == "ramfs") return 5;
        if (t == "vfat" || t == "exfat") return 1;
        return 2;
    }
    Mount m_;
};

Value MakeDrive(const Mount& m) {
    return Value::object(new Drive(m));
}

// The drive a source names: a mount point, or any existing path on one.
Value DriveFor(const std::string& source) {
    std::string full = AbsolutePath(source);
    struct stat st;
    // The path must exist, unlike in GetDriveName, which works on the text alone.
    if (!StatPath(full, st)) raise(Error::DeviceUnavailable);
    return MakeDrive(MountOf(full));
}

// The mounted file systems. The mount list is read anew for each count, lookup and enumeration, so
// it may differ between two calls.
class Drives final : public ItemCollection {
public:
    std::u16string typeName() const override { return u"Drives"; }
    std::unique_ptr<Enumerator> enumerate() override {
        std::vector<Value> items;
        for (const Mount& m : Mounts())
            items.push_back(MakeDrive(m));
        return std::make_unique<ValuesEnumerator>(std::move(items));
    }

private:
    size_t count() override { return Mounts().size(); }
    Value item(const Value& which) override {
        // Only an exact mount point matches: with "/home" mounted, Drives("/home") works and
        // "/home/x" raises, while GetDrive accepts both if they exist.
        std::string want = AbsolutePath(NativePath(toString(which)));
        for (const Mount& m : Mounts())
            if (m.path == want) return MakeDrive(m);
        raise(Error::DeviceUnavailable);
    }
};

// ---- FileSystemObject

enum FsoId : DispId {
    kBuildPath = 1,
    kCopyFile,
    kCopyFolder,
    kCreateFolder,
    kFsoCreateTextFile,
    kDeleteFile,
    kDeleteFolder,
    kDriveExists,
    kFileExists,
    kFolderExists,
    kGetAbsolutePathName,
    kGetBaseName,
    kGetDrive,
    kGetDriveName,
    kGetExtensionName,
    kGetFile,
    kGetFileName,
    kGetFolder,
    kGetParentFolderName,
    kGetSpecialFolder,
    kGetTempName,
    kMoveFile,
    kMoveFolder,
    kOpenTextFile,
    kGetStandardStream,
    kDrives,
    kGetFileVersion,
};

// Maps script names to ids; a new method needs an entry here and a case in
// FileSystemObject::invoke.
constexpr Member kFsoMembers[] = {
    {u"BuildPath", kBuildPath},
    {u"CopyFile", kCopyFile},
    {u"CopyFolder", kCopyFolder},
    {u"CreateFolder", kCreateFolder},
    {u"CreateTextFile", kFsoCreateTextFile},
    {u"DeleteFile", kDeleteFile},
    {u"DeleteFolder", kDeleteFolder},
    {u"DriveExists", kDriveExists},
    {u"FileExists", kFileExists},
    {u"FolderExists", kFolderExists},
    {u"GetAbsolutePathName", kGetAbsolutePathName},
    {u"GetBaseName", kGetBaseName},
    {u"GetDrive", kGetDrive},
    {u"GetDriveName", kGetDriveName},
    {u"GetExtensionName", kGetExtensionName},
    {u"GetFile", kGetFile},
    {u"GetFileName", kGetFileName},
    {u"GetFolder", kGetFolder},
    {u"GetParentFolderName", kGetParentFolderName},
    {u"GetSpecialFolder", kGetSpecialFolder},
    {u"GetTempName", kGetTempName},
    {u"MoveFile", kMoveFile},
    {u"MoveFolder", kMoveFolder},
    {u"OpenTextFile", kOpenTextFile},
    {u"GetStandardStream", kGetStandardStream},
    {u"Drives", kDrives},
    {u"GetFileVersion", kGetFileVersion},
};

// Front removes all leading separators; the other form removes trailing ones but keeps one
// character, so the root stays "/" and does not become empty.
std::string TrimSeparators(std::string s, bool front) {
    if (front) {
        size_t k = s.find_first_not_of('/');
        return k == std::string::npos ? "" : s.substr(k);
    }
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// The extension is what follows the last dot of the name; a name without one has none.
std::pair<std::string, std::string> SplitExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {name, ""};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// The entry point for scripts. It has no data of its own: each method converts its arguments and
// passes them to the functions above, which File and Folder objects use as well.
class FileSystemObject final : public Object {
public:
    std::u16string typeName() const override { return u"FileSystemObject"; }
    DispId memberId(std::u16string_view name) override { return FindMember(kFsoMembers, name); }

    Value invoke(DispId id, Invoke kind, std::span<Value> a) override {
        ReadOnly(kind);
        switch (id) {
        case kBuildPath: {
            ExpectArgs(a, 2);
            std::string base = TrimSeparators(PathArg(a, 0), false),
                        name = TrimSeparators(PathArg(a, 1), true);
            // An empty part adds no separator, and a base of "/" already ends in one. "/a/" with
            // "/b" gives "/a/b", "/" with "b" gives "/b".
            if (base.empty()) return text(name);
            if (name.empty()) return text(base);
            return text(base == "/" ? "/" + name : base + "/" + name);
        }
        case kCopyFile:
            ExpectArgs(a, 2, 3);
            CopyFiles(PathArg(a, 0), PathArg(a, 1), BoolArgOr(a, 2, true));
            return Value();
        case kCopyFolder:
            ExpectArgs(a, 2, 3);
            CopyFolders(PathArg(a, 0), PathArg(a, 1), BoolArgOr(a, 2, true));
            return Value();
        case kCreateFolder: {
            ExpectArgs(a, 1);
            std::string p = PathArg(a, 0);
            struct stat st;
            // Anything under that name counts, including a file or a link whose target is gone.
            if (::lstat(p.c_str(), &st) == 0) raise(Error::FileAlreadyExists);
            if (::mkdir(p.c_str(), 0777) != 0) RaiseErrno(errno, false);
            return MakeFolder(p);
        }
        case kFsoCreateTextFile:
            ExpectArgs(a, 1, 3);
            return CreateText(PathArg(a, 0), BoolArgOr(a, 1, true), BoolArgOr(a, 2, false));
        case kDeleteFile:
            ExpectArgs(a, 1, 2);
            Delete(PathArg(a, 0), BoolArgOr(a, 1, false), false);
            return Value();
        case kDeleteFolder:
            ExpectArgs(a, 1, 2);
            Delete(PathArg(a, 0), BoolArgOr(a, 1, false), true);
            return Value();
        case kDriveExists: {
            ExpectArgs(a, 1);
            std::string want = AbsolutePath(PathArg(a, 0));
            // Tests for exact mount points, so an ordinary folder gives False even though it lies
            // on a drive.
            for (const Mount& m : Mounts())
                if (m.path == want) return Value::boolean(true);
            return Value::boolean(false);
        }
        case kFileExists:
            ExpectArgs(a, 1);
            return Value::boolean(IsFile(PathArg(a, 0)));
        case kFolderExists:
            ExpectArgs(a, 1);
            return Value::boolean(IsDirectory(PathArg(a, 0)));
        case kGetAbsolutePathName:
            ExpectArgs(a, 1);
            return text(AbsolutePath(PathArg(a, 0)));
        case kGetBaseName:
            ExpectArgs(a, 1);
            return text(SplitExtension(NameOf(PathArg(a, 0))).first);
        case kGetDrive:
            ExpectArgs(a, 1);
            return DriveFor(PathArg(a, 0));
        case kGetDriveName: {
            ExpectArgs(a, 1);
            std::string p = PathArg(a, 0);
            // A relative path names no drive, so the result is empty rather than the drive of the
            // current folder.
            if (p.empty() || p[0] != '/') return text("");
            return text(MountOf(AbsolutePath(p)).path);
        }
        case kGetExtensionName:
            ExpectArgs(a, 1);
            return text(SplitExtension(NameOf(PathArg(a, 0))).second);
        case kGetFile: {
            ExpectArgs(a, 1);
            std::string p = PathArg(a, 0);
            if (!IsFile(p)) RaiseMissing(p, true);
            return MakeFile(p);
        }
        case kGetFileName:
            ExpectArgs(a, 1);
            return text(NameOf(PathArg(a, 0)));
        case kGetFolder: {
            ExpectArgs(a, 1);
            std::string p = PathArg(a, 0);
            // No choice between two errors is needed as for GetFile: a missing folder is 76
            // wherever the path breaks off.
            if (!IsDirectory(p)) raise(Error::PathNotFound);
            return MakeFolder(p);
        }
        case kGetParentFolderName:
            ExpectArgs(a, 1);
            return text(ParentOf(PathArg(a, 0)));
        case kGetSpecialFolder:
            ExpectArgs(a, 1);
            return MakeFolder(specialFolder(toLong(a[0])));
        case kGetTempName: {
            ExpectArgs(a, 0);
            // Seeded once for each process, so successive calls continue one sequence.
            static std::mt19937 random{std::random_device{}()};
            char name[16];
            // The mask leaves 20 bits, exactly five hexadecimal digits. A name like "rad0A3F1.tmp"
            // has 12 characters and fits the buffer with its zero. Only a name is returned: no
            // file is created, nor is it checked whether one exists.
            std::snprintf(name, sizeof name, "rad%05X.tmp", unsigned(random() & 0xFFFFF));
            return text(name);
        }
        case kMoveFile:
            ExpectArgs(a, 2);
            Move(PathArg(a, 0), PathArg(a, 1), false);
            return Value();
        case kMoveFolder:
            ExpectArgs(a, 2);
            Move(PathArg(a, 0), PathArg(a, 1), true);
            return Value();
        case kOpenTextFile: {
            ExpectArgs(a, 1, 4);
            int32_t mode = Given(a, 1) ? toLong(a[1]) : 1;
            // Defaults are reading, no creation and UTF-8. Whether a format was given is passed
            // separately, so that appending can detect a UTF-16 file.
            return OpenText(PathArg(a, 0), mode, BoolArgOr(a, 2, false), FormatArg(a, 3), Given(a, 3));
        }
        case kGetStandardStream: {
            ExpectArgs(a, 1, 2);
            int32_t which = toLong(a[0]);
            if (which < 0 || which > 2) raise(Error::InvalidCall);
            // Checked to be 0 to 2 first, as StandardStream returns a reference to an existing
            // stream; no new one is made here.
            return Value::object(&StandardStream(which));
        }
        case kDrives:
            return Indexed(Value::object(new Drives()), a);
        case kGetFileVersion:
            ExpectArgs(a, 1);
            // Files carry no version here, so an existing one gives an empty string, but a missing
            // one is still an error.
            if (!IsFile(PathArg(a, 0))) RaiseMissing(PathArg(a, 0), true);
            return text("");
        default:
            raise(Error::NoSuchMember);
        }
    }

private:
    // Converts a native path to the form scripts see; the methods that return names and paths as
    // strings go through it.
    static Value text(const std::string& s) { return Value::string(ScriptPath(s)); }
    static std::string specialFolder(int32_t which) {
        switch (which) {
        case 0:
            return "/usr";
        case 1:
            return "/usr/bin";
        case 2: {
            const char* t = std::getenv("TMPDIR");
            // TMPDIR counts only if it is set, not empty and names an existing folder; otherwise
            // "/tmp" is used. The tests must stay in this order, since getenv returns null for an
            // unset variable.
            return t && *t && IsDirectory(t) ? AbsolutePath(t) : "/tmp";
        }
        default:
            raise(Error::InvalidCall);
        }
    }
};

} // namespace

// Makes a new object at each call; as it keeps no state, several of them behave alike.
Value CreateFileSystemObject() {
    return Value::object(new FileSystemObject());
}

} // namespace vbscript::objects
