// Rebuilding the Windows-style command line from the argument vector.
#include "platform/win/CommandLine.h"

#include "platform/win/CodePage.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace win {
namespace {

std::optional<std::string> gCommandLine;
std::optional<std::vector<std::string>> gArguments;

void Record(std::span<const std::string_view> arguments) {
    gCommandLine = BuildCommandLine(arguments);
    gArguments.emplace();
    for (std::size_t i = 1; i < arguments.size(); ++i)
        gArguments->emplace_back(arguments[i]);
}

bool NeedsQuotes(std::string_view argument) {
    if (argument.empty()) return true;
    for (char c : argument)
        if (static_cast<unsigned char>(c) <= 32) return true;
    return false;
}

void FromProcess() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string_view> arguments;
    std::size_t start = 0;
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (raw[i] == '\0') {
            arguments.emplace_back(raw.data() + start, i - start);
            start = i + 1;
        }
    Record(arguments);
}

} // namespace

std::string BuildCommandLine(std::span<const std::string_view> arguments) {
    std::string line;
    for (std::string_view argument : arguments) {
        if (!line.empty()) line += ' ';
        const std::string text = Utf8ToAnsi(argument);
        if (NeedsQuotes(text))
            line += '"' + text + '"';
        else
            line += text;
    }
    return line;
}

void SetCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> arguments(argv, argv + argc);
    Record(arguments);
}

const std::string& GetCommandLine() {
    if (!gCommandLine) FromProcess();
    return *gCommandLine;
}

const std::vector<std::string>& GetArguments() {
    if (!gArguments) FromProcess();
    return *gArguments;
}

} // namespace win
