// libFuzzer entry that mutates well-formed programs a line at a time: it inserts, replaces, moves
// and wraps whole statements, most of them taken from the script corpus, and swaps numbers for
// boundary values, so that most inputs still compile and the mutations reach the interpreter
// (loops that build deep structures, large sizes, errors inside handlers) rather than the parser.
#include "fuzz/vbscript/FuzzRun.h"

#include "vbscript/Compiler.h"
#include "vbscript/Engine.h"
#include "vbscript/Errors.h"
#include "vbscript/Machine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// Statements from the corpus (FUZZ_STATEMENTS names the folders, ':' between them; the source
// tree's corpus when unset), one a line as written, each one that compiles on its own.
std::vector<std::string>& statements() {
    static std::vector<std::string> pool;
    return pool;
}

// Whether the text compiles as a program (nothing runs).
bool compiles(const std::string& text) {
    static vbscript::Engine* checker = new vbscript::Engine();
    try {
        vbscript::compile(checker->machine(), vbscript::fromUtf8(text), vbscript::CompileMode::Program,
                          nullptr);
        return true;
    } catch (const vbscript::ScriptError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::string joined(const std::vector<std::string>& lines, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i)
        text += lines[i] + "\n";
    return text;
}

void loadStatements() {
    std::string roots = std::getenv("FUZZ_STATEMENTS") ? std::getenv("FUZZ_STATEMENTS") : KV_FUZZ_CORPUS;
    std::stringstream list(roots);
    std::string root;
    while (std::getline(list, root, ':')) {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().extension() != ".vbs") continue;
            std::ifstream in(it->path());
            std::string line;
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.find_first_not_of(" \t") != std::string::npos && line.size() < 200 && compiles(line))
                    statements().push_back(line);
            }
        }
    }
    if (statements().empty()) statements().push_back("x = 1");
}

std::vector<std::string> splitLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

size_t joinLines(const std::vector<std::string>& lines, uint8_t* data, size_t maxSize) {
    std::string text;
    for (const std::string& l : lines) {
        if (text.size() + l.size() + 1 > maxSize) break;
        text += l;
        text += '\n';
    }
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

// The blocks a run of statements can be wrapped in where it stands; each opens and closes on lines
// of its own.
struct Wrapper {
    const char* open;
    const char* close;
};
constexpr Wrapper kWrappers[] = {
    {"For i = 1 To 3000", "Next"},
    {"For Each e In Array(1, \"a\", Nothing, Array(2))", "Next"},
    {"Do While n < 3 : n = n + 1", "Loop"},
    {"If x Then", "End If"},
    {"On Error Resume Next", "On Error GoTo 0"},
    {"With CreateObject(\"Scripting.Dictionary\")", "End With"},
};
// The same for a copy of the run added at the end, as a procedure or a class that is then used.
constexpr Wrapper kDefinitions[] = {
    {"Sub Q(a, ByVal b)", "End Sub : Q 1, 2"},
    {"Function F(a) : F = a", "End Function : x = F(F(1))"},
    {"Class K : Public nx, v : Private Sub Class_Terminate()",
     "End Sub : End Class : Set k = New K : Set k.nx = New K"},
    {"Class K2 : Public nx : Private Sub Class_Initialize()", "End Sub : End Class : Set k2 = New K2"},
};

constexpr const char* kNumbers[] = {"0",     "-1",       "1",     "255",        "32767",      "32768",
                                    "65535", "65536",    "50000", "2147483647", "2147483648", "-2147483648",
                                    "1E308", "4.9E-324", "0.5",   "&HFFFF",     "&H7FFFFFFF"};

// Puts a boundary value in place of the n-th number of the line.
void swapNumber(std::string& line, std::mt19937& rng) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < line.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(line[i])) &&
            (i == 0 || !std::isalnum(static_cast<unsigned char>(line[i - 1]))))
            starts.push_back(i);
    if (starts.empty()) return;
    size_t at = starts[rng() % starts.size()];
    size_t end = at;
    while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '.'))
        ++end;
    line.replace(at, end - at, kNumbers[rng() % std::size(kNumbers)]);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    loadStatements();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunScript(data, size);
    return 0;
}

namespace {

// One mutation of the program's lines; answers false for one meant to break the text (bytes).
bool mutateOnce(std::vector<std::string>& lines, std::mt19937& rng) {
    const std::vector<std::string>& pool = statements();
    auto anyLine = [&] { return size_t(rng() % (lines.size() + 1)); };
    auto someLine = [&] { return size_t(rng() % lines.size()); };
    switch (lines.empty() ? 0 : rng() % 9) {
    case 0: // a statement of the corpus, inserted
        lines.insert(lines.begin() + ptrdiff_t(anyLine()), pool[rng() % pool.size()]);
        break;
    case 1: // a statement replaced by one of the corpus
        lines[someLine()] = pool[rng() % pool.size()];
        break;
    case 2: { // a statement gone (not a block's own line)
        size_t at = someLine();
        if (compiles(lines[at])) lines.erase(lines.begin() + ptrdiff_t(at));
        break;
    }
    case 3: { // one repeated elsewhere
        std::string copy = lines[someLine()];
        lines.insert(lines.begin() + ptrdiff_t(anyLine()), copy);
        break;
    }
    case 4: { // a run of statements inside a block
        size_t from = someLine();
        size_t to = from + 1 + rng() % std::min<size_t>(lines.size() - from, 4);
        if (!compiles(joined(lines, from, to))) break;
        const Wrapper& w = kWrappers[rng() % std::size(kWrappers)];
        lines.insert(lines.begin() + ptrdiff_t(to), w.close);
        lines.insert(lines.begin() + ptrdiff_t(from), w.open);
        break;
    }
    case 8: { // a copy of a run of statements as a procedure or class body, at the end
        size_t from = someLine();
        size_t to = from + 1 + rng() % std::min<size_t>(lines.size() - from, 6);
        if (!compiles(joined(lines, from, to))) break;
        const Wrapper& w = kDefinitions[rng() % std::size(kDefinitions)];
        std::vector<std::string> body(lines.begin() + ptrdiff_t(from), lines.begin() + ptrdiff_t(to));
        lines.push_back(w.open);
        lines.insert(lines.end(), body.begin(), body.end());
        lines.push_back(w.close);
        break;
    }
    case 5: // a number at its boundaries
        swapNumber(lines[someLine()], rng);
        break;
    case 6: { // libFuzzer's byte mutations, on one line only
        std::string& line = lines[someLine()];
        size_t room = std::max<size_t>(line.size() * 2, 16);
        size_t used = line.size();
        line.resize(room);
        size_t n = LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(line.data()), used, room);
        line.resize(std::min(n, room));
        line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
        return false;
    }
    default: { // two lines change places
        std::swap(lines[someLine()], lines[someLine()]);
        break;
    }
    }
    return true;
}

} // namespace

// A few tries at a mutation that still compiles; a program that did not compile to begin with, or a
// byte mutation, goes through as it comes.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::mt19937 rng(seed);
    const std::vector<std::string> original = splitLines(data, size);
    const bool compiled = compiles(joined(original, 0, original.size()));
    std::vector<std::string> lines;
    for (int attempt = 0; attempt < 8; ++attempt) {
        lines = original;
        if (!mutateOnce(lines, rng) || !compiled) break;
        std::string text = joined(lines, 0, lines.size());
        if (text.size() <= maxSize && compiles(text)) break;
    }
    return joinLines(lines, data, maxSize);
}

// Crossing two programs: a run of statements of the second put into the first, where the result
// still compiles (a few tries; the first program as it was otherwise).
extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data1, size_t size1, const uint8_t* data2,
                                            size_t size2, uint8_t* out, size_t maxOutSize,
                                            unsigned int seed) {
    std::mt19937 rng(seed);
    const std::vector<std::string> a = splitLines(data1, size1);
    const std::vector<std::string> b = splitLines(data2, size2);
    std::vector<std::string> lines = a;
    for (int attempt = 0; attempt < 8 && !b.empty(); ++attempt) {
        size_t from = rng() % b.size();
        size_t to = from + 1 + rng() % std::min<size_t>(b.size() - from, 8);
        std::vector<std::string> tried = a;
        tried.insert(tried.begin() + ptrdiff_t(rng() % (a.size() + 1)), b.begin() + ptrdiff_t(from),
                     b.begin() + ptrdiff_t(to));
        std::string text = joined(tried, 0, tried.size());
        if (text.size() <= maxOutSize && compiles(text)) {
            lines = std::move(tried);
            break;
        }
    }
    return joinLines(lines, out, maxOutSize);
}
