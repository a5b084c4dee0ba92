// Subcommand registry of padtool, the keypad diagnostics tool.
//
// A module adds its subcommands from any source file linked into padtool:
//
//     static int runWiredDecode(int argc, char** argv);
//     PADTOOL_COMMAND(wiredDecode, "wired-decode", "wired-decode BYTES", runWiredDecode);
//
// argv[0] is the subcommand's name, argv[1..argc-1] its arguments. The
// function returns the process exit code (0 success, 1 failure, 2 usage).
#pragma once

#include <string_view>
#include <vector>

namespace padtool {

using CommandFunction = int (*)(int argc, char **argv);

struct Command
{
    std::string_view name;
    std::string_view usage;
    CommandFunction run;
};

// Registers a subcommand; the first registration of a name wins.
void registerCommand(const Command &command);

// Registered subcommands, sorted by name.
std::vector<Command> registeredCommands();

struct CommandRegistrar
{
    CommandRegistrar(std::string_view name, std::string_view usage, CommandFunction run) { registerCommand({name, usage, run}); }
};

} // namespace padtool

#define PADTOOL_COMMAND(id, name, usage, function)                                                                               \
    static const ::padtool::CommandRegistrar padtoolCommand_##id((name), (usage), (function))
