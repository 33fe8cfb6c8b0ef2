// TextStream over a file descriptor. Input is read in large blocks and decoded into a UTF-16
// buffer; output is encoded into a byte buffer written when it fills, on Close and when the object
// goes. The standard streams flush at once when they are a terminal, so prompts show.
#include "vbscript/objects/TextStream.h"

#include "vbscript/objects/Support.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace vbscript::objects {

namespace {

constexpr size_t kBlock = 64 * 1024;

enum Id : DispId {
    kClose = 1,
    kRead,
    kReadLine,
    kReadAll,
    kSkip,
    kSkipLine,
    kWrite,
    kWriteLine,
    kWriteBlankLines,
    kAtEndOfStream,
    kAtEndOfLine,
    kLine,
    kColumn,
};

constexpr Member kMembers[] = {
    {u"Close", kClose},
    {u"Read", kRead},
    {u"ReadLine", kReadLine},
    {u"ReadAll", kReadAll},
    {u"Skip", kSkip},
    {u"SkipLine", kSkipLine},
    {u"Write", kWrite},
    {u"WriteLine", kWriteLine},
    {u"WriteBlankLines", kWriteBlankLines},
    {u"AtEndOfStream", kAtEndOfStream},
    {u"AtEndOfLine", kAtEndOfLine},
    {u"Line", kLine},
    {u"Column", kColumn},
};

StandardWriteFailure gFailure = nullptr;
LostWrite gLostWrite = nullptr;

// Where a UTF-8 text may be cut without splitting a character: the length of its complete part.
size_t CompleteUtf8(std::string_view s) {
    size_t n = s.size();
    for (size_t back = 1; back <= 4 && back <= n; ++back) {
        unsigned char b = static_cast<unsigned char>(s[n - back]);
        if ((b & 0xC0) == 0x80) continue; // a continuation byte: look further back
        size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return back < need ? n - back : n;
    }
    return n;
}

// Writing to a pipe nobody reads any more (a child that ended, "| head") must fail as a write, with
// EPIPE, not end the process: SIGPIPE is held back during the write and a pending one taken away.
class HoldBrokenPipe {
public:
    HoldBrokenPipe() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~HoldBrokenPipe() {
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) && !sigismember(&old_, SIGPIPE)) {
            timespec none{0, 0};
            sigtimedwait(&pipe_, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }

private:
    sigset_t pipe_, old_;
};

bool WriteAll(int fd, const char* data, size_t size, int& err) {
    HoldBrokenPipe hold;
    while (size > 0) {
        ssize_t w = ::write(fd, data, size);
        if (w < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        data += w;
        size -= size_t(w);
    }
    return true;
}

} // namespace

TextStream::TextStream(int fd, StreamMode mode, TextFormat format, bool owned, std::u16string newline)
    : fd_(fd), mode_(mode), format_(format), owned_(owned), newline_(std::move(newline)) {}

TextStream::~TextStream() {
    if (pipes_) pipes_->streams[pipeSlot_] = nullptr;
    try {
        close();
    } catch (...) {
        // Close would have told the script; now only the host can hear of it
        if (gLostWrite && !name.empty()) gLostWrite(name);
    }
}

DispId TextStream::memberId(std::u16string_view name) {
    return FindMember(kMembers, name);
}

void TextStream::requireOpen() const {
    if (closed_) raise(Error::BadFileName);
}
void TextStream::requireReading() const {
    requireOpen();
    if (mode_ != StreamMode::Reading) raise(Error::BadFileMode);
}
void TextStream::requireWriting() const {
    requireOpen();
    if (mode_ == StreamMode::Reading) raise(Error::BadFileMode);
}

// ---- input

void TextStream::readBlock() {
    char block[kBlock];
    ssize_t got;
    do {
        got = ::read(fd_, block, sizeof block);
    } while (got < 0 && errno == EINTR);
    if (got < 0) raise(Error::DeviceIoError);
    if (got == 0) ended_ = true;
    raw_.append(block, size_t(got));
    if (!started_ && (raw_.size() >= 3 || ended_)) {
        started_ = true;
        auto b = [&](size_t i) { return i < raw_.size() ? static_cast<unsigned char>(raw_[i]) : 0; };
        if (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) {
            format_ = TextFormat::Utf8;
            raw_.erase(0, 3);
        } else if (b(0) == 0xFF && b(1) == 0xFE) {
            format_ = TextFormat::Utf16LE;
            raw_.erase(0, 2);
        } else if (b(0) == 0xFE && b(1) == 0xFF) {
            format_ = TextFormat::Utf16BE;
            raw_.erase(0, 2);
        }
    }
    if (!started_) return;
    if (format_ == TextFormat::Utf8) {
        size_t cut = ended_ ? raw_.size() : CompleteUtf8(raw_);
        buffer_ += fromUtf8(std::string_view(raw_).substr(0, cut));
        raw_.erase(0, cut);
        return;
    }
    bool little = format_ == TextFormat::Utf16LE;
    size_t pairs = raw_.size() / 2;
    size_t at = buffer_.size();
    buffer_.resize(at + pairs);
    for (size_t i = 0; i < pairs; ++i) {
        auto lo = static_cast<unsigned char>(raw_[2 * i + (little ? 0 : 1)]);
        auto hi = static_cast<unsigned char>(raw_[2 * i + (little ? 1 : 0)]);
        buffer_[at + i] = char16_t(lo | (hi << 8));
    }
    raw_.erase(0, pairs * 2);
    if (ended_ && !raw_.empty()) { // half a character at the end
        buffer_.push_back(u'\uFFFD');
        raw_.clear();
    }
}

// While this stream waits for its program, what the program writes to the other pipe is taken in
// too, so a program that fills one pipe while the script reads the other does not stall both.
void TextStream::waitDraining() {
    if (!pipes_) return;
    TextStream* other = pipes_->streams[1 - pipeSlot_];
    while (other && !other->ended_ && !other->closed_) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {other->fd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) other->readBlock();
        if (fds[0].revents) return;
    }
}

bool TextStream::fill() {
    if (ended_) return false;
    if (standard == 0) FlushStandardOutput(); // a prompt written before must show first
    if (pos_ > kBlock && pos_ * 2 > buffer_.size()) {
        buffer_.erase(0, pos_);
        pos_ = 0;
    }
    size_t before = buffer_.size();
    while (buffer_.size() == before && !ended_) {
        waitDraining();
        readBlock();
    }
    return buffer_.size() > before;
}

void TextStream::joinPipes(std::shared_ptr<PipePair> pair, int slot) {
    pipes_ = std::move(pair);
    pipeSlot_ = slot;
    pipes_->streams[slot] = this;
}

bool TextStream::available(size_t n) {
    while (buffer_.size() - pos_ < n)
        if (!fill()) return false;
    return true;
}

void TextStream::consume(size_t n) {
    // A CR counts as a line end at once; an LF right after it (perhaps read later) belongs to it.
    for (size_t i = pos_; i < pos_ + n; ++i) {
        char16_t c = buffer_[i];
        if (c == u'\r' || (c == u'\n' && !afterCR_)) {
            ++line_;
            column_ = 1;
        } else if (c != u'\n') {
            ++column_;
        }
        afterCR_ = c == u'\r';
    }
    pos_ += n;
}

bool TextStream::readLine(std::u16string& line) {
    size_t scanned = 0;
    for (;;) {
        const char16_t* data = buffer_.data();
        size_t end = buffer_.size();
        size_t j = pos_ + scanned;
        while (j < end && data[j] != u'\n' && data[j] != u'\r')
            ++j;
        if (j < end) {
            if (data[j] == u'\r' && j + 1 == end && !ended_) { // is an LF next? (fill may move the text)
                scanned = j - pos_;
                fill();
                continue;
            }
            line.assign(buffer_, pos_, j - pos_);
            size_t skip = (buffer_[j] == u'\r' && j + 1 < buffer_.size() && buffer_[j + 1] == u'\n') ? 2 : 1;
            pos_ = j + skip;
            ++line_;
            column_ = 1;
            afterCR_ = false; // an LF after the CR was looked for, and taken when there
            return true;
        }
        scanned = j - pos_;
        if (!fill()) {
            if (pos_ == buffer_.size()) return false;
            line.assign(buffer_, pos_, std::u16string::npos);
            column_ += int32_t(line.size());
            pos_ = buffer_.size();
            afterCR_ = false;
            return true;
        }
    }
}

std::u16string TextStream::readChars(size_t n) {
    if (!available(1)) raise(Error::InputPastEnd);
    available(n);
    size_t take = std::min(n, buffer_.size() - pos_);
    std::u16string out(buffer_, pos_, take);
    consume(take);
    return out;
}

std::u16string TextStream::readAll() {
    if (!available(1)) raise(Error::InputPastEnd);
    while (fill()) {
    }
    std::u16string out(buffer_, pos_, std::u16string::npos);
    consume(out.size());
    return out;
}

void TextStream::skipLine() {
    std::u16string ignored;
    if (!readLine(ignored)) raise(Error::InputPastEnd);
}

// ---- output

void TextStream::write(std::u16string_view text) {
    requireWriting();
    if (format_ == TextFormat::Utf8) {
        AppendUtf8(raw_, text);
    } else {
        bool little = format_ == TextFormat::Utf16LE;
        size_t at = raw_.size();
        raw_.resize(at + text.size() * 2);
        for (size_t i = 0; i < text.size(); ++i) {
            raw_[at + 2 * i + (little ? 0 : 1)] = char(text[i] & 0xFF);
            raw_[at + 2 * i + (little ? 1 : 0)] = char(text[i] >> 8);
        }
    }
    for (char16_t c : text) {
        if (c == u'\n') {
            ++line_;
            column_ = 1;
        } else if (c != u'\r') {
            ++column_;
        }
    }
    if (raw_.size() >= kBlock) flush();
}

void TextStream::writeLine(std::u16string_view text) {
    write(text);
    write(newline_);
}

void TextStream::writeFailed(int err) {
    raw_.clear();
    if (standard > 0 && gFailure) gFailure(standard, err);
    raise(err == ENOSPC ? Error::DiskFull : Error::DeviceIoError);
}

void TextStream::flush() {
    if (mode_ == StreamMode::Reading || raw_.empty() || closed_) return;
    if (standard == 2) FlushStandardOutput(); // keep the two streams in the order they were written
    int err = 0;
    if (!WriteAll(fd_, raw_.data(), raw_.size(), err)) writeFailed(err);
    raw_.clear();
}

void TextStream::flushIfShown() {
    if (shown_ < 0) shown_ = standard == 2 || (standard == 1 && isatty(fd_));
    if (shown_) flush();
}

void TextStream::close() {
    if (closed_) return;
    flush();
    closed_ = true;
    if (owned_ && ::close(fd_) != 0 && mode_ != StreamMode::Reading) raise(Error::DeviceIoError);
}

// ---- the script's view

Value TextStream::invoke(DispId id, Invoke kind, std::span<Value> a) {
    ReadOnly(kind);
    switch (id) {
    case kClose:
        ExpectArgs(a, 0);
        if (standard < 0)
            close();
        else
            flush(); // the process's own streams stay usable
        return Value();
    case kRead: {
        ExpectArgs(a, 1);
        requireReading();
        int32_t n = toLong(a[0]);
        if (n < 0) raise(Error::InvalidCall);
        return Value::string(n == 0 ? std::u16string() : readChars(size_t(n)));
    }
    case kReadLine: {
        ExpectArgs(a, 0);
        requireReading();
        std::u16string line;
        if (!readLine(line)) raise(Error::InputPastEnd);
        return Value::string(line);
    }
    case kReadAll:
        ExpectArgs(a, 0);
        requireReading();
        return Value::string(readAll());
    case kSkip: {
        ExpectArgs(a, 1);
        requireReading();
        int32_t n = toLong(a[0]);
        if (n < 0) raise(Error::InvalidCall);
        if (n > 0) readChars(size_t(n));
        return Value();
    }
    case kSkipLine:
        ExpectArgs(a, 0);
        requireReading();
        skipLine();
        return Value();
    case kWrite:
        ExpectArgs(a, 1);
        write(toString(a[0]));
        flushIfShown();
        return Value();
    case kWriteLine:
        ExpectArgs(a, 0, 1);
        writeLine(a.empty() ? std::u16string() : toString(a[0]));
        flushIfShown();
        return Value();
    case kWriteBlankLines: {
        ExpectArgs(a, 1);
        requireWriting();
        int32_t n = toLong(a[0]);
        if (n < 0) raise(Error::InvalidCall);
        for (int32_t i = 0; i < n; ++i)
            write(newline_);
        flushIfShown();
        return Value();
    }
    case kAtEndOfStream:
        ExpectArgs(a, 0);
        requireReading();
        return Value::boolean(!available(1));
    case kAtEndOfLine:
        ExpectArgs(a, 0);
        requireReading();
        return Value::boolean(!available(1) || buffer_[pos_] == u'\n' || buffer_[pos_] == u'\r');
    case kLine:
        ExpectArgs(a, 0);
        requireOpen();
        return Value::longValue(line_);
    case kColumn:
        ExpectArgs(a, 0);
        requireOpen();
        return Value::longValue(column_);
    default:
        raise(Error::NoSuchMember);
    }
}

// ---- the standard streams

TextStream& StandardStream(int which) {
    // Made once and never freed: the streams outlive every engine and every exit path.
    static TextStream* streams[3] = {
        new TextStream(0, StreamMode::Reading, TextFormat::Utf8, false, u"\n"),
        new TextStream(1, StreamMode::Writing, TextFormat::Utf8, false, u"\n"),
        new TextStream(2, StreamMode::Writing, TextFormat::Utf8, false, u"\n"),
    };
    static bool numbered = [] {
        for (int i = 0; i < 3; ++i) {
            streams[i]->standard = i;
            streams[i]->addRef();
        }
        return true;
    }();
    (void)numbered;
    return *streams[which];
}

void FlushStandardOutput() {
    StandardStream(1).flush();
}

void SetStandardWriteFailure(StandardWriteFailure handler) {
    gFailure = handler;
}

void SetLostWrite(LostWrite handler) {
    gLostWrite = handler;
}

} // namespace vbscript::objects
