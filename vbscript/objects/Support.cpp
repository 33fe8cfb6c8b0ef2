// The shared helpers of the system objects: errno to VBScript errors, UTF-8 output and paths.
#include "vbscript/objects/Support.h"

#include <cerrno>

namespace vbscript::objects {

// Every case ends in a raise, so none falls through to the next and control does not come back to
// the caller. The fileError flag matters for ENOENT alone; the other path errors raise
// PathNotFound whatever it is.
void RaiseErrno(int err, bool fileError) {
    switch (err) {
    case ENOENT:
        raise(fileError ? Error::FileNotFound : Error::PathNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        raise(Error::PathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case ENOTEMPTY:
        raise(Error::PermissionDenied);
    case EEXIST:
        raise(Error::FileAlreadyExists);
    case ENOSPC:
    case EDQUOT:
        raise(Error::DiskFull);
    case EMFILE:
    case ENFILE:
        raise(Error::TooManyFiles);
    case EXDEV:
        raise(Error::RenameAcrossDrives);
    case ENOMEM:
        raise(Error::OutOfMemory);
    default:
        raise(Error::DeviceIoError);
    }
}

void AppendUtf8(std::string& out, std::u16string_view text) {
    // One byte per UTF-16 unit is the least the text can need; longer forms make the string grow
    // further.
    out.reserve(out.size() + text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp < 0x80) {
            out.push_back(char(cp));
            continue;
        }
        if (cp >= 0xD800 && cp < 0xE000) {
            if (cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                // The extra step of i keeps the low half from being read again as a lone one.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            } else {
                cp = 0xFFFD; // half a pair has no UTF-8 form
            }
        }
        if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        }
        // The low six bits end all multi-byte forms; ASCII has already left by continue. U+20AC
        // becomes E2 82 AC.
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8(std::u16string_view text) {
    std::string out;
    AppendUtf8(out, text);
    return out;
}

// Replacing bytes after encoding cannot damage a character, since multi-byte UTF-8 has no byte
// below 0x80.
std::string NativePath(std::u16string_view path) {
    std::string p = Utf8(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// Slashes stay as they are, so a\b sent through NativePath and back reads a/b.
std::u16string ScriptPath(std::string_view native) {
    return fromUtf8(native);
}

} // namespace vbscript::objects
