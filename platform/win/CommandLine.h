// The process command line as one 8-bit text, the way a Windows program receives it. It is
// rebuilt from argv: an argument that is empty or holds a blank or control character is put in
// double quotes, every other one stands as it is; arguments are joined by one space and
// converted from UTF-8 to the code page.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// The command line that these arguments (UTF-8) make.
std::string BuildCommandLine(std::span<const std::string_view> arguments);

// Records the process's arguments; call it first thing in main.
void SetCommandLine(int argc, const char* const* argv);

// The recorded command line. Before SetCommandLine it is rebuilt once from /proc/self/cmdline.
const std::string& GetCommandLine();

// The recorded arguments after the program's name, as they came (UTF-8), for hosts that hand them
// on one by one and so need no splitting.
const std::vector<std::string>& GetArguments();

} // namespace win
