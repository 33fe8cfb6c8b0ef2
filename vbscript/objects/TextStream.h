// TextStream: a text file or a standard stream read by lines and characters or written as text,
// in UTF-8 or UTF-16, with buffering of its own (so a million ReadLine calls cost a few hundred
// reads) and the line and column counts scripts ask for.
#pragma once

#include "vbscript/Value.h"

#include <memory>
#include <string>

namespace vbscript::objects {

enum class StreamMode { Reading = 1, Writing = 2, Appending = 8 };
enum class TextFormat { Utf8, Utf16LE, Utf16BE };

class TextStream;

// The output and error pipes of one program: each stream, while it waits, drains the other.
struct PipePair {
    TextStream* streams[2] = {nullptr, nullptr};
};

class TextStream final : public Object {
public:
    // Takes over fd when owned; a stream for reading honours a byte-order mark at the start.
    // newline is what WriteLine ends a line with.
    TextStream(int fd, StreamMode mode, TextFormat format, bool owned, std::u16string newline);
    ~TextStream() override;

    std::u16string typeName() const override { return u"TextStream"; }
    DispId memberId(std::u16string_view name) override;
    Value invoke(DispId id, Invoke kind, std::span<Value> args) override;

    void write(std::u16string_view text);
    void writeLine(std::u16string_view text);
    bool readLine(std::u16string& line); // false at the end
    void flush();                        // raises (or calls the failure handler) when the write fails
    void close();
    // Standard error, and standard output on a terminal, show what was written at once.
    void flushIfShown();

    // Which standard stream this is (0, 1, 2), or -1 for a file.
    int standard = -1;
    // The file's path, for the host's report of a write that failed when nobody could be told.
    std::string name;
    void joinPipes(std::shared_ptr<PipePair> pair, int slot);

private:
    void requireOpen() const;
    void requireReading() const;
    void requireWriting() const;
    bool fill();            // decodes more input into the buffer; false at the end
    void readBlock();       // one read, decoded
    void waitDraining();    // waits for input, taking in the partner pipe's meanwhile
    bool available(size_t); // at least n characters buffered (or the end reached)
    void consume(size_t n); // moves past n buffered characters, counting lines and columns
    void writeFailed(int err);
    std::u16string readChars(size_t n);
    std::u16string readAll();
    void skipLine();

    int fd_;
    StreamMode mode_;
    TextFormat format_;
    bool owned_;
    bool closed_ = false;
    bool started_ = false; // the byte-order mark has been looked for
    bool ended_ = false;   // the input has no more bytes
    int shown_ = -1;       // flushIfShown's answer, found on first use (-1: not yet)
    bool afterCR_ = false; // the last character read was a CR
    std::u16string newline_;
    std::u16string buffer_; // decoded input from pos_ on
    size_t pos_ = 0;
    std::string raw_; // input bytes not yet decoded, or output not yet written
    int32_t line_ = 1;
    int32_t column_ = 1;
    std::shared_ptr<PipePair> pipes_;
    int pipeSlot_ = 0;
};

// The process's standard streams (0 input, 1 output, 2 error), one object each.
TextStream& StandardStream(int which);
// Writes what the standard output and error streams hold; called before input is read and at exit.
void FlushStandardOutput();

// What happens when writing to standard output or error fails. Unset, the write raises 57.
// The command-line host ends the script instead.
using StandardWriteFailure = void (*)(int which, int err);
void SetStandardWriteFailure(StandardWriteFailure handler);

// Called when a file the script did not close could not be written when its stream went; the
// host reports it (unset, the loss goes unreported: there is no script left to raise it in).
using LostWrite = void (*)(const std::string& path);
void SetLostWrite(LostWrite handler);

} // namespace vbscript::objects
