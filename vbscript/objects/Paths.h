// Paths and file operations the file-system objects build on: absolute forms, names and
// extensions, wildcards, mount points, and copying and removing trees without a shell.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace vbscript::objects {

std::string AbsolutePath(std::string_view path); // lexically normal, without a trailing '/'
std::string ParentOf(std::string_view path);     // "" for a bare name and for "/"
std::string NameOf(std::string_view path);       // the last part, trailing separators ignored
bool HasWildcards(std::string_view name);
bool MatchesWildcard(std::string_view pattern, std::string_view name); // * and ?

bool StatPath(const std::string& path, struct stat& st); // follows links
bool IsDirectory(const std::string& path);
bool IsFile(const std::string& path); // anything that exists and is not a directory
bool IsReadOnly(const struct stat& st);

// The entries of a folder (without . and ..), sorted by name; false when it cannot be read.
bool ListFolder(const std::string& path, std::vector<std::string>& names, int& err);

// Copies a regular file's contents, mode and times through a temporary file beside the target, so
// that an existing target is replaced whole or not at all. Returns 0 or an errno.
int CopyFileContents(const std::string& from, const std::string& to);
// Removes a tree without following links; 0 or the first errno.
int RemoveTree(const std::string& path);
// The total size of the regular files below a folder (links are not followed).
double TreeSize(const std::string& path);

struct Mount {
    std::string device, path, type;
};
std::vector<Mount> Mounts();                // the mounted file systems a user would call drives
Mount MountOf(const std::string& absolute); // the one that holds the path

} // namespace vbscript::objects
