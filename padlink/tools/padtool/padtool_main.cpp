// padtool: dispatches to the registered subcommands.
#include <algorithm>
#include <cstdio>
#include <string>

#include "padtool_registry.h"

namespace padtool {

namespace {

// A function-local static is built on first use, so PADTOOL_COMMAND registrars in other source
// files can call registerCommand during static initialization whatever the order in which files
// are initialized.
std::vector<Command> &registry()
{
    static std::vector<Command> commands;
    return commands;
}

int printUsage(std::FILE *out)
{
    std::fprintf(out, "usage: padtool COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const Command &command : registeredCommands())
        std::fprintf(out, "  padtool %.*s\n", int(command.usage.size()), command.usage.data());
    return 0;
}

} // namespace

void registerCommand(const Command &command)
{
    std::vector<Command> &commands = registry();
    // Names are compared exactly; a later command with a name already present is dropped, so the
    // first registration wins.
    const bool known = std::any_of(commands.begin(), commands.end(), [&](const Command &c) { return c.name == command.name; });
    if (!known)
        commands.push_back(command);
}

std::vector<Command> registeredCommands()
{
    // Sorts a copy, so the stored vector keeps registration order and each caller gets a
    // name-sorted snapshot.
    std::vector<Command> commands = registry();
    std::sort(commands.begin(), commands.end(), [](const Command &a, const Command &b) { return a.name < b.name; });
    return commands;
}

} // namespace padtool

int main(int argc, char **argv)
{
    // With no subcommand the usage goes to stderr with exit code 2, while an explicit help request
    // prints to stdout and returns 0.
    if (argc < 2) {
        padtool::printUsage(stderr);
        return 2;
    }
    const std::string_view name = argv[1];
    if (name == "help" || name == "--help" || name == "-h")
        return padtool::printUsage(stdout);
    // argv is shifted by one, so the subcommand sees its own name as argv[0].
    for (const padtool::Command &command : padtool::registeredCommands()) {
        if (command.name == name)
            return command.run(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "padtool: unknown command '%s'\n", argv[1]);
    padtool::printUsage(stderr);
    return 2;
}
